/*
 * Turns a design's values into constraint distances and objective figures, and ranks designs by
 * them. The evaluators gather the value arrays into one DesignValues, look up each subject by type
 * and index, and build results locally before replacing the caller's array. SetWorstObj has to run
 * before EvalObj, which takes its normalisers from worst. The worst constraint and the objective
 * are the kind of figures IsBetterPoint compares, whereas PassFailPoint checks single responses
 * against their own bounds straight from the problem copy.
 */
#include "evalkit/Measures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "evalkit/DesignValues.h"
#include "results/ConstraintMark.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "tables/CDResp.h"
#include "tables/CDObj.h"

using evalkit::DesignValues;
using evalkit::Measured;

namespace {


// Throws when at least one list is shorter than n. Longer lists pass, since the callers read only
// the first n entries.
template <class... A> void RequireLength(std::size_t n, const A&... lists) {
  if (((lists.size() < n) || ...))
    throw CInvalidArgument(__FILE__, __LINE__);
}

// The report calls side 0 or more an upper bound.
double SideValue(double x, double bound, double scale, int side) {
  return results::ConstraintValue(x, bound, scale, side >= 0);
}

} // namespace

double EvalConstr(std::valarray<double>& ind, std::valarray<double>& link,
                  std::valarray<double>& syn, std::valarray<double>& iresp,
                  std::valarray<double>& lresp, std::valarray<double>& sresp,
                  std::valarray<double>& bound, std::valarray<double>& scale,
                  std::valarray<int>& side, std::valarray<double>& values,
                  std::valarray<int>& subj, std::valarray<int>& subjType) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CTimedStretch timing(consTime);
    const std::size_t n = bound.size();
    RequireLength(n, scale, side, subj, subjType);
    const DesignValues v = Measured(ind, link, syn, iresp, lresp, sresp);
    std::valarray<double> out(n);
    // Lowest finite double, so the first finite constraint value replaces it and an empty list
    // returns it unchanged.
    double worst = -DBL_MAX;
    for (std::size_t j = 0; j < n; ++j) {
      out[j] = SideValue(v.Value(subjType[j], subj[j]), bound[j], scale[j], side[j]);
      worst = std::max(worst, out[j]);
    }
    // The values are stored only after the whole loop has succeeded, so a bad subject leaves the
    // caller's array as it was.
    values.resize(n);
    values = out;
    return worst;
  });
}

int EvalConstrDV(std::valarray<double>& ind, std::valarray<double>& link,
                 std::valarray<double>& syn, std::valarray<double>& bound,
                 std::valarray<double>& scale, std::valarray<int>& side,
                 std::valarray<double>& values, std::valarray<int>& subj,
                 std::valarray<int>& subjType) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CTimedStretch timing(consTime);
    const std::size_t n = bound.size();
    RequireLength(n, scale, side, subj, subjType);
    // Only the three design-variable kinds are filled in, as no responses exist to hand over at
    // this stage. The type test in the loop therefore has to come before Value is asked.
    evalkit::DesignValues v;
    v.kinds[kIndDVar - kFirstDVarType] = &ind;
    v.kinds[kLinkDVar - kFirstDVarType] = &link;
    v.kinds[kSynDVar - kFirstDVarType] = &syn;
    std::vector<double> out;
    // The output is packed, so its index is not the constraint number. For subjects of type
    // independent variable, response and linked variable, values gets two entries, and values[1]
    // belongs to constraint 2.
    for (std::size_t j = 0; j < n; ++j)
      if (subjType[j] == kIndDVar || subjType[j] == kLinkDVar || subjType[j] == kSynDVar)
        out.push_back(SideValue(v.Value(subjType[j], subj[j]), bound[j], scale[j], side[j]));
    values.resize(out.size());
    for (std::size_t k = 0; k < out.size(); ++k)
      values[k] = out[k];
    return int(out.size());
  });
}

double EvalObj(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& iresp,
               std::valarray<double>& lresp, std::valarray<double>& sresp,
               std::valarray<int>& worstDefined, std::valarray<int>& subj,
               std::valarray<int>& subjType, std::valarray<double>& worst,
               std::valarray<int>& goal, std::valarray<double>& target,
               std::valarray<double>& weight) {
  (void)worstDefined;
  return morv::Relog(__FILE__, __LINE__, [&] {
    CTimedStretch timing(objTime);
    const std::size_t n = subj.size();
    RequireLength(n, subjType, worst, goal, target, weight);
    // The objective table's own formula, on the problem copy's lists.
    CDObj table(static_cast<POD*>(nullptr));
    // The table is created without a database, so the subjects, goals, normalisers, weights and
    // targets have to be handed to it before Eval is called.
    table.SetSubj(std::vector<int>(std::begin(subj), std::end(subj)));
    table.SetGoal(goal);
    table.SetWorst(worst);
    table.SetWeight(weight);
    table.SetTarget(target);
    const DesignValues v = Measured(ind, link, syn, iresp, lresp, sresp);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      sum += table.Eval(int(i), v.Value(subjType[i], subj[i]));
    // Testing n first keeps goal[0] from being read for an empty list, which yields 0. A single
    // maximized objective that Eval returns as -5 comes back as 5, while a sum over several
    // objectives keeps the sign Eval gave it.
    return n == 1 && goal[0] == kGoalMaximize ? -sum : sum;
  });
}

void EvalMultiObj(std::valarray<double>& ind, std::valarray<double>& link,
                  std::valarray<double>& syn, std::valarray<double>& iresp,
                  std::valarray<double>& lresp, std::valarray<double>& sresp,
                  std::valarray<int>& subj, std::valarray<int>& subjType,
                  std::valarray<int>& goal, std::valarray<double>& target,
                  std::valarray<double>& weight, std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CTimedStretch timing(objTime);
    const std::size_t n = subj.size();
    RequireLength(n, subjType, goal, target, weight);
    const DesignValues v = Measured(ind, link, syn, iresp, lresp, sresp);
    std::valarray<double> values(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double x = v.Value(subjType[i], subj[i]);
      // Unlike EvalObj, this uses no worst-value normaliser. With weight 2, x = 3 and target 5,
      // the three goals give 6, -6 and 4.
      switch (goal[i]) {
      case kGoalMinimize: values[i] = weight[i] * x; break;
      case kGoalMaximize: values[i] = -weight[i] * x; break;
      case kGoalTarget: values[i] = weight[i] * std::fabs(x - target[i]); break;
      default: values[i] = std::numeric_limits<double>::quiet_NaN(); break;
      }
    }
    out.resize(n);
    out = values;
  });
}

void SetWorstObj(std::valarray<double>& ind, std::valarray<double>& link,
                 std::valarray<double>& syn, std::valarray<double>& iresp,
                 std::valarray<double>& lresp, std::valarray<double>& sresp,
                 std::valarray<int>& worstDefined, std::valarray<int>& subj,
                 std::valarray<int>& subjType, std::valarray<double>& worst) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const std::size_t n = subj.size();
    RequireLength(n, subjType, worstDefined, worst);
    const DesignValues v = Measured(ind, link, syn, iresp, lresp, sresp);
    // Starting from a copy keeps the user's own normalisers, and worst is replaced only once every
    // subject has been read. The flags are not changed, so a second call would normalise by its
    // own design instead of the first.
    std::valarray<double> result = worst;
    for (std::size_t i = 0; i < n; ++i) {
      if (worstDefined[i] != 0)
        continue;
      const double magnitude = std::fabs(v.Value(subjType[i], subj[i]));
      // A subject at -250 gives 250. The comparison is also false for NaN, so that case falls back
      // to 1 as well.
      result[i] = magnitude > 0.0 ? magnitude : 1.0;
    }
    worst = result;
  });
}

int IsBetterPoint(int nCon, int minmax, double ctmin, double obj, double bestObj, double con,
                  double bestCon) {
  // Any minmax other than 1 minimizes. The comparison is strict, so an equal objective does not
  // displace the best point.
  const bool objBetter = minmax == 1 ? obj > bestObj : obj < bestObj;
  if (nCon <= 0)
    return objBetter ? 1 : 0;
  // With ctmin = 0.003, a candidate at 0.002 beats a best point at 0.01 whatever their objectives
  // are.
  const bool feasible = con <= ctmin, bestFeasible = bestCon <= ctmin;
  if (feasible != bestFeasible)
    return feasible ? 1 : 0;
  if (feasible)
    return objBetter ? 1 : 0;
  // Both points are infeasible here, so the objective plays no part and only the smaller violation
  // wins.
  return con < bestCon ? 1 : 0;
}

void PassFailPoint(CDB* db, std::valarray<int>& passFail, bool* failed) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db || !failed)
      throw CNullPtr(__FILE__, __LINE__);
    constexpr int kSidesLooked = 2; // a response has at most a lower and an upper bound
    // A parameter list too short to hold CTMIN gives a tolerance of 0.
    const double ctmin = db->m_vdRPRM.size() > 1 ? db->m_vdRPRM[1] : 0.0;
    const std::size_t ncon = db->m_valdConsBound.size();
    RequireLength(ncon, db->m_valdConsScale, db->m_valnConsMult, db->m_valnConsSubj,
                  db->m_valnConsSubjType);
    // Stopping at the shorter of the two lists means responses without a flag are not checked.
    for (std::size_t i = 0; i < passFail.size() && i < db->m_valdIResp.size(); ++i) {
      if (passFail[i] != 1)
        continue;
      // Starting value for the maximum below. A response with no constraint on it keeps -1.
      double g = -1.0;
      int seen = 0;
      for (std::size_t j = 0; j < ncon && seen < kSidesLooked; ++j) {
        if (db->m_valnConsSubjType[j] != kIndResp || db->m_valnConsSubj[j] != int(i))
          continue;
        ++seen;
        // A response of 12 with upper bound 10, scale 10 and lower bound 5, scale 5 gives 0.2 and
        // -1.4, so g becomes 0.2.
        g = std::max(g, SideValue(db->m_valdIResp[i], db->m_valdConsBound[j],
                                        db->m_valdConsScale[j], db->m_valnConsMult[j]));
      }
      // One failing response settles the answer, so the search ends here. Since only true is ever
      // written, the caller must set *failed to false beforehand.
      if (g > ctmin) {
        *failed = true;
        return;
      }
    }
  });
}

std::valarray<int> ReadPassFailFlags(const CDB& db) {
  POD* pod = RunDatabase();
  // The lock is a local object, so it is held until the function returns and covers both the table
  // read and the extraction of the flags.
  CLock lock(pod, 0);
  CDResp resp(pod);
  // The task ID has to be set before GetObject, which takes no argument to say whose table is
  // wanted.
  resp.TaskID = db.m_Task.TaskID;
  {
    // The enclosing block ends the timed stretch before the flags are extracted, so only the table
    // read counts as database time.
    CTimedStretch reading(dbReadTime);
    if (!resp.GetObject())
      throw CGetObject(__FILE__, __LINE__);
  }
  std::valarray<int> passFail;
  resp.IsPassFail(passFail);
  return passFail;
}
