/*
 * Holds the conversions for a task's objective lists, computes the weighted value of a single
 * objective, and prints the objectives as a table. Eval and the report both read the parallel
 * lists by position with a fallback for missing entries: Eval falls back to NaN, while the report
 * shows a word such as "Undefined" or "ERROR". Names in the report come from the task's variable
 * and response tables.
 */
#include "tables/CDObj.h"

#include <cfloat>
#include <limits>

#include "MorvCodes.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/SubjectName.h"
#include "tables/TableSupport.h"

using tables::CopyList;

void CDObj::GetGoal(std::valarray<int>& v) const { CopyList(v, m_vnGoal); }
void CDObj::SetGoal(const std::valarray<int>& v) { CopyList(m_vnGoal, v); }
void CDObj::GetFlag(std::valarray<int>& v) const { CopyList(v, m_vnFlag); }
void CDObj::SetFlag(const std::valarray<int>& v) { CopyList(m_vnFlag, v); }
void CDObj::GetWorst(std::valarray<double>& v) const { CopyList(v, m_vdWorst); }
void CDObj::SetWorst(const std::valarray<double>& v) { CopyList(m_vdWorst, v); }
void CDObj::GetWeight(std::valarray<double>& v) const { CopyList(v, m_vdWeight); }
void CDObj::SetWeight(const std::valarray<double>& v) { CopyList(m_vdWeight, v); }
void CDObj::GetTarget(std::valarray<double>& v) const { CopyList(v, m_vdTarget); }
void CDObj::SetTarget(const std::valarray<double>& v) { CopyList(m_vdTarget, v); }

// Goal 0 minimizes, goal 1 maximizes and goal 2 aims at a target; any other goal gives NaN.
// Missing weights, and worst values or targets that enter the formula, carry their NaN into the
// result.
double CDObj::Eval(int i, double value) const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const long k = i;
  // With one subject, goals 0 and 1 skip the division by the worst value, so a missing worst value
  // does no harm there.
  const bool several = m_vnSubj.size() > 1;
  // An entry the lists lack evaluates like a bad goal, never past a list.
  const double weight = tables::AtReal(m_vdWeight, k, nan), worst = tables::AtReal(m_vdWorst, k, nan);
  switch (tables::AtInt(m_vnGoal, k, -1)) {
  case 0: {
    const double r = weight * value;
    // Weight 2, value 3 and worst value 6 give 1 among several objectives, but 6 for a single one.
    // DBL_EPSILON keeps a worst value of exactly 0 from dividing by zero.
    return several ? r / (worst + DBL_EPSILON) : r;
  }
  case 1: {
    // The sign is turned so that a larger value gives a smaller result for a positive weight:
    // weight 2 and value 3 give -6 before any division.
    const double r = (weight * -1.0) * value;
    return several ? r / (worst + DBL_EPSILON) : r;
  }
  case 2: {
    const double target = tables::AtReal(m_vdTarget, k, nan);
    // Scaled even for a single objective: the result is 0 at the target and about the weight at
    // the worst value. With weight 1, target 10 and worst value 20, a value of 15 gives 0.5.
    return weight * (value - target) / ((worst - target) + DBL_EPSILON);
  }
  default:
    return nan;
  }
}

void CDObj::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDObj table(pod);
    table.TaskID = task;
    if (!table.GetObject() || table.m_vnSubj.empty())
      return;
    const CDVar vars = tables::Fetch<CDVar>(pod, task);
    const CDResp resp = tables::Fetch<CDResp>(pod, task);
    std::fprintf(out, "                          DESIGN OBJECTIVE INFORMATION\n");
    std::fprintf(out, "%s", kRuleEquals);
    std::fprintf(out, "    Subject     Subject  Subject      Worst          Weight\n");
    std::fprintf(out, "     Name        Index     Type       Value          Factor         Target\n");
    std::fprintf(out, "--------------  -------  -------  -------------  -------------  -------------\n");
    for (std::size_t i = 0; i < table.m_vnSubj.size(); ++i) {
      const long e = static_cast<long>(i);
      const int s = table.m_vnSubj[i];
      // Objectives are on any variable but a constant, or on a response.
      const tables::Subject subject = tables::SubjectOf(
          vars, resp, tables::AtInt(table.m_vnSubjType, e, -1), s,
          {kIndDVar, kLinkDVar, kSynDVar, kIndResp, kLinkResp, kSynResp});
      char worst[32] = "Undefined";
      // The flag decides whether the stored worst value is shown; a missing flag counts as 0. Eval
      // does not look at it.
      if (tables::AtInt(table.m_vnFlag, e, 0) != 0)
        std::snprintf(worst, sizeof worst, "%#13.6g", tables::AtReal(table.m_vdWorst, e));
      // A goal code outside 0..2 (or a goal the record lacks) shows "ERROR".
      char target[32] = "ERROR";
      // The Target column also carries the goal, so a number appears there only for goal 2.
      switch (tables::AtInt(table.m_vnGoal, e, -1)) {
      case 0: std::snprintf(target, sizeof target, "Minimize"); break;
      case 1: std::snprintf(target, sizeof target, "Maximize"); break;
      case 2:
        std::snprintf(target, sizeof target, "%#13.6g", tables::AtReal(table.m_vdTarget, e));
        break;
      default: break;
      }
      const auto name = tables::Pieces(subject.name, 14);
      // The 13-character columns hold even the longest %#13.6g result, such as -1.23457e+308,
      // without cutting it.
      std::fprintf(out, "%14.14s  %7d  %7.7s  %13.13s  %#13.6g  %13.13s\n", tables::First(name), s,
                   subject.typeText, worst, tables::AtReal(table.m_vdWeight, e), target);
      for (std::size_t q = 1; q < name.size(); ++q)
        std::fprintf(out, "%-14.14s\n", name[q].c_str());
    }
    std::fprintf(out, "%s\n", kRuleEquals);
  });
}
