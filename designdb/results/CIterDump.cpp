// The iteration report: one iteration record of a task with the best and
// current design, the design variables with their bound marks, the
// objectives and the constrained responses; for NSGA-II tasks the Pareto
// front of the iteration instead, or the record's own point.
//
// Every value comes from the record's own design point (ThisPoint), the
// front table's from each front point. A row whose value the point lacks is
// not printed; a cell a damaged table lacks is left blank.
#include "results/CIter.h"

#include <algorithm>

#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "results/ConstraintMark.h"
#include "results/FetchRecord.h"
#include "results/ReportSupport.h"
#include "tables/CDCons.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"

namespace {

using tables::At;

// These two stand in for the name and type of an entry whose type number is not accepted. Such a
// row is still printed, with the value 0, so that a damaged table shows up in the report.
constexpr const char* kNoName = "ERROR!!!!";
constexpr const char* kNoType = "?????";

// The two limits handed to ConstraintMark, which chooses between blank, active and violated.
struct Tolerances {
  double active, violated;
};

// Takes the limits from the control block that belongs to the task type. Dump calls it before
// writing anything, so an unknown type throws without leaving a partial report.
Tolerances TaskTolerances(const CTask& task) {
  switch (long(task.TaskType)) {
  case kDGOTask: return {task.m_DGOControl.CT, task.m_DGOControl.CTMIN};
  case kRSATask: return {task.m_RSAControl.CT, task.m_RSAControl.CTMIN};
  case kNGOTask: return {0.0, task.m_NGOControl.VioConsTol};
  case kDOETask:
  case kANLTask: return {0.0, 0.0};
  default:
    LError("Invalid functional module type!\n");
    throw CInvalidType(__FILE__, __LINE__);
  }
}

// One side of a constraint of the task's constraint table.
struct Constraint {
  // subject is the position within the list that type names, the same pair that CDPoint::GetValue
  // takes.
  int subject, type;
  double bound, scale;
  bool upper;
};

// Joins the parallel lists of the constraint table into one entry per side. A subject bounded on
// both sides needs two entries, one for each sign of mult.
std::vector<Constraint> Constraints(const CDCons& cons) {
  std::vector<int> subj, type, mult;
  std::vector<double> bound, scale;
  cons.GetSubj(subj), cons.GetSubjType(type), cons.GetMult(mult);
  cons.GetBound(bound), cons.GetScale(scale);
  // Lists of unequal length are cut to the shortest, so no index runs past the end of any of them.
  const std::size_t n =
      std::min({subj.size(), type.size(), mult.size(), bound.size(), scale.size()});
  std::vector<Constraint> all;
  // A multiplier of 1 or 0 gives an upper bound, -1 a lower one.
  for (std::size_t c = 0; c < n; ++c)
    all.push_back({subj[c], type[c], bound[c], scale[c], mult[c] >= 0}); // negative: lower side
  return all;
}

// Everything the sections of one report read.
struct Report {
  // The reference members do not keep their objects alive: the task, iteration, point and
  // constraint list must outlast the Report. In Dump they are locals declared before it.
  FILE* out;
  POD* pod;
  const CTask& task;
  const CIter& iter;
  const CDPoint& point;
  const std::vector<Constraint>& constraints;
  Tolerances tol;
  bool single; // NSGA-II single-point mode
  // Goes by the count in the task, not by the length of the constraint list. With a count of 0 the
  // worst-constraint lines and the constraint section disappear even if the table has entries.
  bool HasConstraints() const { return static_cast<unsigned long>(task.NumConstraints) > 0; }
};

// Sub-iteration 0 prints the final title and the best design only. Sub-iteration 2 prints the
// numbered title with both the best and the current design. Single-point mode prints the numbered
// title and the current point without an objective value, whatever the sub-iteration.
void PrintHeader(const Report& r) {
  FILE* out = r.out;
  const int iteration = r.iter.Iteration, sub = r.iter.SubIteration;
  if (r.single || sub != 0)
    fprintf(out, "                    RESULTS FOR ITERATION %d, SUB-ITERATION %d\n", iteration,
            sub);
  else
    fprintf(out, "                         FINAL RESULTS FOR ITERATION %d\n", iteration);
  fputs(kRuleEquals, out);
  if (!r.single) {
    fprintf(out, "                      Best Design Point : % d\n", int(long(r.iter.BestPoint)));
    fprintf(out, "                         Best Objective : % .7g\n",
            double(r.iter.BestObjective));
    // The # flag keeps trailing zeros: a worst constraint of 2.5 prints as 2.500000, while the
    // same number as an objective prints as 2.5.
    if (r.HasConstraints())
      fprintf(out, "                       Worst Constraint : %# .7g\n",
              double(r.iter.BestWorstConstraint));
  }
  if (r.single || sub > 0) {
    fprintf(out, "                      This Design Point : % d\n", int(long(r.iter.ThisPoint)));
    if (!r.single)
      fprintf(out, "                         This Objective : % .7g\n",
              double(r.iter.ThisObjective));
    if (r.HasConstraints())
      fprintf(out, "                  This Worst Constraint : %# .7g\n",
              double(r.iter.ThisWorstConstraint));
  }
}

// The mark of a linked or synthetic variable against the task's constraint
// on it, blank without one.
char VariableMark(const Report& r, int kind, int index, double value, bool upper) {
  // The first entry that matches kind, index and side decides the mark; a later duplicate is not
  // looked at.
  for (const Constraint& c : r.constraints)
    if (c.type == kind && c.subject == index && c.upper == upper)
      return results::ConstraintMark(results::ConstraintValue(value, c.bound, c.scale, upper),
                                     r.tol.active, r.tol.violated);
  return ' ';
}

// A bound cell: the value, or blanks where the table lacks it.
std::string BoundCell(const std::vector<double>& bounds, int index) {
  char cell[64];
  // The blanks are as wide as the number format below, which keeps the following columns in place.
  // A value such as -1.234567e-100 fills exactly 14 characters.
  if (index < 0 || static_cast<std::size_t>(index) >= bounds.size())
    return std::string(14, ' ');
  snprintf(cell, sizeof cell, "%#14.7g", bounds[static_cast<std::size_t>(index)]);
  return cell;
}

// Prints one row per entry of the variable table's transfer order, with values from the point and
// bounds from the table. Bound marks come from a direct comparison for independent variables and
// from the constraint list for linked and synthetic ones.
void PrintDesignVariables(const Report& r, const CDVar& vars) {
  FILE* out = r.out;
  fputs(kRuleDashes, out);
  fputs("                                DESIGN VARIABLES\n", out);
  fputs("                                Lower                             Upper\n", out);
  fputs("         Name        Type       Bound            Value            Bound\n", out);
  fputs("    --------------  -----  --------------   --------------   --------------\n", out);
  std::vector<int> seq, type;
  vars.GetSeq(seq), vars.GetType(type);
  std::vector<double> indLower, indUpper;
  vars.GetLowerUser(indLower), vars.GetUpperUser(indUpper);
  // Shared buffer for the getters that fill a valarray. The lambda copies it into a vector of its
  // own before the next call overwrites it, and BoundCell needs the vector form.
  std::valarray<double> a;
  const auto list = [&](void (CDVar::*get)(std::valarray<double>&) const) {
    (vars.*get)(a);
    return std::vector<double>(std::begin(a), std::end(a));
  };
  const std::vector<double> linkLower = list(&CDVar::GetLinkLower),
                            linkUpper = list(&CDVar::GetLinkUpper),
                            synLower = list(&CDVar::GetSynLower),
                            synUpper = list(&CDVar::GetSynUpper);
  for (std::size_t i = 0; i < seq.size() && i < type.size(); ++i) {
    const int kind = type[i], s = seq[i];
    double value = 0.0;
    std::string name = kNoName, lower, upper;
    const char* typeText = results::SubjectTypeText(kind);
    char lowerMark = ' ', upperMark = ' ';
    char cell[64];
    // Only a known variable kind is looked up in the point, and without a value there the row is
    // skipped. Any other kind keeps the placeholder name and goes on to the default case.
    if (kind >= kFirstDVarType && kind <= kLastDVarType) {
      if (!r.point.GetValue(kind, s, value))
        continue;
      name = vars.GetName(kind, s);
    } else {
      // Must replace the looked-up text before printing, since SubjectTypeText can give null, as
      // the test in PrintObjectives shows.
      typeText = kNoType;
    }
    switch (kind) {
    // GetValue has succeeded by now, so s is not negative and the casts to size_t below keep its
    // value. The task's tolerances play no part here: with a lower bound of 0, even -1e-9 is
    // marked V.
    case kIndDVar:
      lower = BoundCell(indLower, s);
      upper = BoundCell(indUpper, s);
      // Independent variables have bounds, not constraints: outside is
      // violated, on the bound is not, and nothing is merely active.
      if (s < static_cast<int>(indLower.size()) && value < indLower[static_cast<std::size_t>(s)])
        lowerMark = 'V';
      if (s < static_cast<int>(indUpper.size()) && value > indUpper[static_cast<std::size_t>(s)])
        upperMark = 'V';
      break;
    case kLinkDVar:
    // The bound cells come from the variable table but the marks from the constraint list, so a
    // bound without a constraint entry prints unmarked.
    case kSynDVar: {
      const bool linked = kind == kLinkDVar;
      lower = BoundCell(linked ? linkLower : synLower, s);
      upper = BoundCell(linked ? linkUpper : synUpper, s);
      lowerMark = VariableMark(r, kind, s, value, false);
      upperMark = VariableMark(r, kind, s, value, true);
      break;
    }
    // A constant cannot move, so its value fills both bound columns.
    case kConstDVar:
      snprintf(cell, sizeof cell, "%#14.7g", value);
      lower = upper = cell;
      break;
    // An unknown kind shows 0 in both bound cells, in line with the value, which is still 0.
    default:
      snprintf(cell, sizeof cell, "%#14.7g", 0.0);
      lower = upper = cell;
      break;
    }
    // Names longer than 14 characters are split: the first piece shares the line with the numbers,
    // the rest follow on lines of their own.
    const auto pieces = tables::Pieces(name, 14);
    fprintf(out, "    %14.14s  %5.5s  %s %c %#14.7g   %s %c\n", tables::First(pieces), typeText,
            lower.c_str(), lowerMark, value, upper.c_str(), upperMark);
    results::PrintMorePieces(out, pieces, "    %-14.14s\n");
  }
}

// Prints one row per objective. Single-point mode has no column for the evaluated objective, so
// Eval is called only in the other layout.
void PrintObjectives(const Report& r, const CDVar& vars, const CDResp& resps, const CDObj& objs) {
  FILE* out = r.out;
  fputs(kRuleDashes, out);
  fputs("                             OBJECTIVE FUNCTION(S)\n", out);
  if (r.single) {
    fputs("                               Target           Worst        DVar/Response\n", out);
    fputs("         Name        Type      Value            Value            Value\n", out);
    fputs("    --------------  -----  --------------   --------------   --------------\n", out);
  } else {
    fputs("                          Target       Worst      DVar/Response     Objective\n", out);
    fputs("     Name        Type     Value        Value          Value           Value\n", out);
    fputs("--------------  -----  -----------  -----------  --------------  --------------\n",
          out);
  }
  std::vector<int> subj, type;
  std::valarray<int> goal;
  std::valarray<double> worst, target;
  objs.GetSubj(subj), objs.GetSubjType(type), objs.GetGoal(goal);
  objs.GetWorst(worst), objs.GetTarget(target);
  // As with the constraints, the shortest of the parallel lists limits the rows.
  const std::size_t n = std::min({subj.size(), type.size(), goal.size(), worst.size(),
                                  target.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const int kind = type[i];
    std::string name = kNoName;
    const char* typeText = kNoType;
    double value = 0.0;
    // A constant is handled like an unknown kind here: it gets the placeholders and the value 0.
    // For the other known kinds, a value missing from the point drops the row.
    if (kind != kConstDVar && results::SubjectTypeText(kind)) {
      if (!r.point.GetValue(kind, subj[i], value))
        continue;
      name = results::EntryName(vars, resps, kind, subj[i]);
      typeText = results::SubjectTypeText(kind);
    }
    // The goal words are padded to 11 characters, the width of a formatted target value, so each
    // case fills the same column.
    char targetText[64];
    switch (goal[i]) {
    case kGoalMinimize: snprintf(targetText, sizeof targetText, "  minimize "); break;
    case kGoalMaximize: snprintf(targetText, sizeof targetText, "  maximize "); break;
    case kGoalTarget: snprintf(targetText, sizeof targetText, "%#11.4g", target[i]); break;
    default: snprintf(targetText, sizeof targetText, "ERROR!!!!!"); break;
    }
    const auto pieces = tables::Pieces(name, 14);
    if (r.single) {
      fprintf(out, "    %14.14s  %5.5s  %11s     %#11.4g     %#14.7g\n", tables::First(pieces),
              typeText, targetText, worst[i], value);
      results::PrintMorePieces(out, pieces, "    %-14.14s\n");
    } else {
      // Eval takes the position in the objective table, not the subject index. With two or more
      // objectives its result is printed without a sign change, even for a maximized one.
      double objective = objs.Eval(static_cast<int>(i), value);
      // A single maximized objective is shown as the quantity maximized.
      if (subj.size() == 1 && goal[i] == kGoalMaximize)
        objective = -objective;
      fprintf(out, "%14.14s  %5.5s  %11s  %#11.4g  %#14.7g  %#14.7g\n", tables::First(pieces),
              typeText, targetText, worst[i], value, objective);
      results::PrintMorePieces(out, pieces, "%-14.14s\n");
    }
  }
}

void PrintConstraints(const Report& r, const CDVar& vars, const CDResp& resps, bool all) {
  FILE* out = r.out;
  // Without constraints this section still writes the closing rule, because the objective table
  // before it does not end with one.
  if (!r.HasConstraints()) {
    fputs(kRuleEquals, out);
    return;
  }
  fputs(kRuleDashes, out);
  fputs("                             CONSTRAINED RESPONSES\n", out);
  fputs("     Name        Type  U/L       Value       Scaled Value        Bound    \n", out);
  fputs("--------------  -----  ---  --------------  --------------  --------------\n", out);
  bool printed = false;
  for (const Constraint& c : r.constraints) {
    // Constraints on variables already show as marks beside the bounds in the design-variable
    // table.
    if (c.type >= kFirstDVarType && c.type <= kLastDVarType)
      continue;
    std::string name = kNoName;
    const char* typeText = kNoType;
    double value = 0.0;
    if (c.type >= kFirstRespType && c.type <= kLastRespType) {
      if (!r.point.GetValue(c.type, c.subject, value))
        continue;
      name = results::EntryName(vars, resps, c.type, c.subject);
      typeText = results::SubjectTypeText(c.type);
    }
    // An entry of unknown type arrives here with the value 0 and is marked by that value, so the
    // filter below may still hide it.
    const char mark = results::ConstraintMark(
        results::ConstraintValue(value, c.bound, c.scale, c.upper), r.tol.active, r.tol.violated);
    if (!all && mark == ' ')
      continue;
    printed = true;
    // A value of 250 with scale 100 shows as 2.5. A scale of 0 means the value is shown unscaled,
    // which also avoids dividing by zero. The bound column is never scaled.
    const double scaled = c.scale == 0.0 ? value : value / c.scale;
    const auto pieces = tables::Pieces(name, 14);
    fprintf(out, "%14.14s  %5.5s   %c  %#14.7g  %#14.7g  %#14.7g %c\n", tables::First(pieces),
            typeText, c.upper ? 'U' : 'L', value, scaled, c.bound, mark);
    results::PrintMorePieces(out, pieces, "%-14.14s\n");
  }
  // The message belongs to the filtered listing only; with all set, an empty table is printed
  // without remark.
  if (!all && !printed)
    fputs("There were no active or violated constraints for this iteration.\n", out);
  fputs(kRuleEquals, out);
}

// One column of the Pareto table: an entry of the transfer orders.
struct Column {
  std::string name;
  // Starts as an empty string rather than null, so it can be handed to a %s format even when the
  // point has no value.
  const char* type;
  // Tells a missing value apart from a real 0.
  bool has;
  double value;
};

// Builds one table row for a point. The number and order of columns follow from the two tables
// alone, so the rows of different points line up.
std::vector<Column> FrontColumns(const CDVar& vars, const CDResp& resps, const CDPoint& point) {
  std::vector<Column> columns;
  const auto add = [&](const tables::TransferLists& table, int first, int last) {
    std::vector<int> seq, type;
    table.GetSeq(seq), table.GetType(type);
    for (std::size_t t = 0; t < seq.size() && t < type.size(); ++t) {
      if (type[t] < first || type[t] > last)
        throw CInvalidType(__FILE__, __LINE__);
      Column c{"", "", false, 0.0};
      // A kind without values in the point shows an empty name, type and cell.
      c.has = point.GetValue(type[t], seq[t], c.value);
      if (c.has) {
        c.name = results::EntryName(vars, resps, type[t], seq[t]);
        c.type = results::SubjectTypeText(type[t]);
      }
      // Columns without a value are added as well; leaving one out would shift later cells under
      // the wrong heading.
      columns.push_back(c);
    }
  };
  add(vars, kFirstDVarType, kLastDVarType);
  add(resps, kFirstRespType, kLastRespType);
  return columns;
}

// Prints the front as one wide table with a row per point. Each point is loaded by its number from
// the same task, and the last column comes from the iteration record, not from the point.
void PrintParetoFront(FILE* out, POD* pod, const CIter& iter) {
  fprintf(out, "                         FINAL RESULTS FOR ITERATION %d\n",
          int(long(iter.Iteration)));
  fputs(kRuleEquals, out);
  fputs("                 Pareto Front Point/Best Design Point Information\n", out);
  fputs(kRuleDashes, out);
  std::valarray<int> front;
  std::valarray<double> viol;
  iter.GetParetoFront(front);
  iter.GetConsViol(viol);
  const int task = iter.TaskID;
  // Stops at the shorter list, so a front point without a stored violation gets no row.
  for (std::size_t k = 0; k < front.size() && k < viol.size(); ++k) {
    const CDPoint point = results::Require<CDPoint>(pod, {task, front[k], 0});
    const CDVar vars = tables::Fetch<CDVar>(pod, task);
    const CDResp resps = tables::Fetch<CDResp>(pod, task);
    const std::vector<Column> columns = FrontColumns(vars, resps, point);
    // The heading needs the columns, which are known only once a point is loaded, so it is written
    // on the first pass. An empty front prints no heading, and the names and types shown are those
    // found for the first point.
    if (k == 0) {
      fputs("  Design", out);
      for (const Column& c : columns) fprintf(out, "   %14.14s", c.name.c_str());
      fprintf(out, "   %14.14s\n", "Worst");
      fputs("Point ID", out);
      for (const Column& c : columns) fprintf(out, "   %14.14s", c.type);
      fprintf(out, "   %14.14s\n", "Constraint");
      fputs("--------", out);
      for (std::size_t c = 0; c < columns.size(); ++c) fputs("   --------------", out);
      fputs("   --------------\n", out);
    }
    fprintf(out, "%8d", front[k]);
    for (const Column& c : columns) {
      if (c.has)
        fprintf(out, "   %#14.7g", c.value);
      else
        fprintf(out, "   %14s", "");
    }
    fprintf(out, "   %#14.7g\n", viol[k]);
  }
  fputs(kRuleEquals, out);
}

} // namespace

// Loads and checks the records first, then takes one of two paths: the Pareto table for an NSGA-II
// task, or header, variables, objectives and constraints in that order.
void CIter::Dump(POD* pod, FILE* out, int task, bool allConstraints, int iteration,
                 int subIteration, bool singlePoint) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    using results::Require;
    const CIter iter = Require<CIter>(pod, {task, iteration, subIteration});
    const CTask t = Require<CTask>(pod, {task, 0, 0});
    const Tolerances tol = TaskTolerances(t);
    const CDPoint point = Require<CDPoint>(pod, {task, long(iter.ThisPoint), 0});
    // The result is dropped: this only demands that the task's point 0 exists before a report is
    // written.
    Require<CDPoint>(pod, {task, 0, 0});
    // Fetched ahead of the branch, so the Pareto report also needs the constraint table although
    // it prints nothing from it.
    const CDCons cons = tables::Fetch<CDCons>(pod, task);

    const bool nsga = long(t.TaskType) == kNGOTask && long(t.m_NGOControl.Method) == kNGOMethodNSGA;
    if (nsga && !singlePoint) {
      PrintParetoFront(out, pod, iter);
      return;
    }
    // Must be a named local, because the Report keeps only a reference to the list.
    const std::vector<Constraint> constraints = Constraints(cons);
    // For tasks other than NSGA-II the last member is false, so singlePoint has no effect on their
    // report.
    const Report r{out, pod, t, iter, point, constraints, tol, nsga && singlePoint};
    PrintHeader(r);
    const CDVar vars = tables::Fetch<CDVar>(pod, task);
    PrintDesignVariables(r, vars);
    const CDObj objs = tables::Fetch<CDObj>(pod, task);
    const CDResp resps = tables::Fetch<CDResp>(pod, task);
    PrintObjectives(r, vars, resps, objs);
    PrintConstraints(r, vars, resps, allConstraints);
    fputs("* - active bound    V - violated bound\n\n", out);
  });
}
