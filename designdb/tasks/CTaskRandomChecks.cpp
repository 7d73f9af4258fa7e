// The checks of a new task's random design variables and random responses:
// each random variable complete and in order (mean and standard deviation,
// or its first two or three parameters), parameters that can be valid for its
// distribution, the system probability of failure first among the responses,
// and random responses as mean, standard deviation and probability of
// failure. Every check runs and reports; the tables are only read.
//
// Entry numbers in the messages are 0-based positions in transfer order.
#include <string>
#include <valarray>
#include <vector>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "results/CDPoint.h"
#include "session/CLock.h"
#include "tables/CDCons.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

namespace {

// Distribution codes of a random design variable (RBODists).
enum Distribution { kNormal = 0, kUniform = 1, kLogNormal = 2, kWeibull = 3 };

// What is not above this is taken as not above 0.
constexpr double kPositive = 1e-12;

// The transfer-ordered lists of one table that the checks read. An entry
// past the end of the table is neither random nor of any type.
struct Entries {
  // Parallel lists, one position per entry. A type and a seq together locate the entry within its
  // own kind, as GetName and GetDVLowerBnd expect. An rboIndices value of 0 or more marks the
  // entry as random and, for a design variable, is its position in the distribution list.
  // rboParams holds the role code, such as kRandMean or kRandParam2.
  std::vector<int> seq, type, rboIndices, rboParams;

  // Serves both CDVar and CDResp, which offer the same four getters, so that variables and
  // responses go through the same tests.
  template <class Table> explicit Entries(const Table& t) {
    t.GetSeq(seq);
    t.GetType(type);
    t.GetRBOIndices(rboIndices);
    t.GetRBOParams(rboParams);
  }
  long Size() const { return static_cast<long>(type.size()); }
  bool Exists(long i) const { return i >= 0 && i < Size(); }
  // Existence is tested first, so callers may ask about i + 1 or i + 2 without a range check of
  // their own. The fallback of -1 counts as not random.
  bool Random(long i) const { return Exists(i) && tables::At(rboIndices, i, -1) >= 0; }
  int Param(long i) const { return tables::At(rboParams, i, 0); }
  // The fallback 0 cannot be told from a stored code 0, so test Exists or Random before relying on
  // Type or Seq.
  int Type(long i) const { return tables::At(type, i, 0); }
  int Seq(long i) const { return tables::At(seq, i, 0); }
  bool RandomWith(long i, int param) const { return Random(i) && Param(i) == param; }
};

// Under these methods CheckRandDVarResp refuses a constant mean and certain constant distribution
// parameters; other methods accept them.
bool ApproximateMethod(long method) {
  return method == CANLControl::kMeanValue || method == CANLControl::kApproxMonteCarlo ||
         method == CANLControl::kApproxLatinHypercube;
}

// The text in see is used as a format and must take an integer and then a string. The header and
// the tail lines go through "%s", so a percent sign in them is printed as it stands.
void ChildMessage(const char* header, const char* see, int i, const std::string& name,
                  std::initializer_list<const char*> tail) {
  LError("%s", header);
  LPrint(see, i, name.c_str());
  for (const char* line : tail)
    LPrint("%s", line);
}

const char* const kDVarChild = "(Make Task) : Invalid random dvar child object found\n";
const char* const kRespChild = "(Make Task) : Invalid random response child object found\n";

// One failing lower-bound test: the header line, the line naming the
// variable, then the value lines.
void BoundMessage(const char* header, const char* named, int entry, const std::string& name,
                  std::initializer_list<const char*> lines, double value) {
  LError("%s", header);
  LPrint(named, entry, name.c_str());
  // Each line is itself a format that receives value; a line without a conversion, such as the one
  // stating the allowed range, simply leaves it unused.
  for (const char* line : lines)
    LPrint(line, value);
}

} // namespace

// Tests the lower bounds of one random variable. With meanForm, bound1 is the mean and bound2 the
// standard deviation, and bound3 is not read; otherwise the three are the distribution's
// parameters in order. The entry number and name serve the messages alone. A bad bound is reported
// and gives false.
bool CTask::CheckRandDVarLB(bool meanForm, std::string& name, int entry, int dist,
                            double bound1, double bound2, double bound3) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // An unknown distribution throws instead of returning false, so neither switch below needs a
    // default. The caller passes -1 when it finds no distribution for the entry, and that ends
    // here too.
    if (dist < kNormal || dist > kWeibull) {
      LError("(Make Task) : Invalid distribution type of the random variable.\n");
      throw CInvalidType(__FILE__, __LINE__);
    }
    const char* const kSupplied = "     The supplied value = %g\n";
    const char* const kPositiveAllowed = "     The allowed value should be > 0\n";
    bool ok = true;
    // Reports and clears ok but does not leave the method, so a Weibull variable with two bad
    // parameters gets both messages. A value of 0 or 1e-13 fails, 1e-12 passes.
    auto positive = [&](double value, const char* header, const char* named) {
      if (value >= kPositive)
        return;
      BoundMessage(header, named, entry, name, {kSupplied, kPositiveAllowed}, value);
      ok = false;
    };
    if (!meanForm) {
      switch (dist) {
      case kNormal:
        positive(bound2, "(Make Task) : Invalid standard deviation lower bound value\n",
                 "     (2nd parameter) for the Normal distribution of dvar %d (%s).\n");
        break;
      case kUniform:
        // Equal bounds pass. With a first parameter of 3 and a second of 1 the message ends in (1
        // < 3).
        if (bound2 < bound1) {
          LError("(Make Task) : Invalid lower bound bounds specification for the\n");
          LPrint("     Uniform distribution of dvar %d (%s).\n", entry, name.c_str());
          LPrint("     Upper bound (2nd parameter) is < Lower bound (1st parameter)\n");
          LPrint("     (%g < %g)\n", bound2, bound1);
          ok = false;
        }
        break;
      case kLogNormal:
        if (bound1 < kPositive) {
          LError("(Make Task) : Invalid lower bound natural logarithm value of the\n");
          LPrint("     mean value (1st parameter, lambda) for the Lognormal distribution\n");
          LPrint("     of dvar %d (%s).\n", entry, name.c_str());
          LPrint(kSupplied, bound1);
          LPrint("%s", kPositiveAllowed);
          ok = false;
        }
        if (bound2 < kPositive) {
          LError("(Make Task) : Invalid lower bound natural logarithm value of the standard\n");
          LPrint("     deviation (2nd parameter, epsilon) for the Lognormal distribution\n");
          LPrint("     of dvar %d (%s).\n", entry, name.c_str());
          LPrint(kSupplied, bound2);
          LPrint("%s", kPositiveAllowed);
          ok = false;
        }
        break;
      // The first Weibull parameter is not tested here. This is the one case that reads bound3.
      case kWeibull:
        positive(bound2, "(Make Task) : Invalid lower bound scale parameter (2nd parameter, eta)\n",
                 "     value for the Weibull distribution of dvar %d (%s).\n");
        positive(bound3,
                 "(Make Task) : Invalid lower bound shape parameter or slope (3rd parameter,\n",
                 "     beta) value for the Weibull distribution of dvar %d (%s).\n");
        break;
      }
      return ok;
    }
    const char* const kStdDev = "(Make Task) : Invalid lower bound standard deviation value for\n";
    switch (dist) {
    case kNormal:
      positive(bound2, kStdDev, "     the Normal distribution of dvar %d (%s).\n");
      break;
    case kUniform:
      positive(bound2, kStdDev, "     the Uniform distribution of dvar %d (%s).\n");
      break;
    case kLogNormal:
      positive(bound2, kStdDev, "     the Log Normal distribution of dvar %d (%s).\n");
      // The natural logarithm of 1 is 0, so the mean has to lie above 1 for its logarithm to be
      // positive; a bound of exactly 1 fails.
      if (bound1 < 1.0 + kPositive) {
        BoundMessage("(Make Task) : Invalid lower bound mean value for the Log Normal\n",
                     "     distribution of dvar %d (%s).\n", entry, name,
                     {kSupplied, "     The allowed value should be > 1\n"}, bound1);
        ok = false;
      }
      break;
    case kWeibull:
      positive(bound2, kStdDev, "     the Weibull distribution of dvar %d (%s).\n");
      if (bound1 < kPositive) {
        BoundMessage("(Make Task) : Invalid lower bound mean value for the Weibull\n",
                     "     distribution of dvar %d (%s).\n", entry, name,
                     {kSupplied, "     The allowed mean value should be > 0\n"}, bound1);
        ok = false;
      }
      break;
    }
    return ok;
  });
}

// Finds a bound by kind and by position within that kind, not by transfer position. The variable
// table and point 0 of this task must already be stored; either is required whatever the kind
// asked for. An unknown kind or a position past the end gives 0.0, which the positive-value tests
// then refuse.
double CTask::GetDVLowerBnd(POD* pod, int subjectType, int index) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!pod)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    CLock lock(pod, 0);
    const CDVar vars = tasksetup::RequireTable<CDVar>(pod, TaskID);
    CDPoint start(pod);
    start.TaskID = TaskID;
    start.PointID = 0;
    if (!start.GetObject())
      throw CObjectNotFound(__FILE__, __LINE__);
    // A negative index becomes the largest size_t, so the one comparison in at() covers both ends
    // of the range.
    const std::size_t i = index >= 0 ? static_cast<std::size_t>(index) : ~std::size_t{0};
    auto at = [i](const std::valarray<double>& v) { return i < v.size() ? v[i] : 0.0; };
    std::valarray<double> values;
    switch (subjectType) {
    case kIndDVar: vars.GetLowerUser(values); break;
    case kLinkDVar: vars.GetLinkLower(values); break;
    case kSynDVar: vars.GetSynLower(values); break;
    // A constant is judged by its value in design point 0, which stands in for a lower bound.
    case kConstDVar: start.GetConstDV(values); break;
    default: return 0.0;
    }
    return at(values);
  });
}

// Scans the stored constraint table, so SetupDCons has to run before it, as StoreTables does.
// Position and kind must both match, because independent, linked and synthetic responses are each
// numbered on their own.
bool CTask::IsRespConstrained(POD* pod, int taskID, int index, int subjectType) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    const CDCons cons = tasksetup::RequireTable<CDCons>(pod, taskID);
    std::vector<int> subj, type;
    cons.GetSubj(subj);
    cons.GetSubjType(type);
    for (std::size_t k = 0; k < subj.size() && k < type.size(); ++k)
      if (subj[k] == index && type[k] == subjectType)
        return true;
    return false;
  });
}

// Each task type keeps its probabilistic settings in its own control; for an analysis task the
// control is itself the settings object. The reference points into this task and must not outlive
// it.
const CANLControl& CTask::RBOSettings() const {
  switch (long(TaskType)) {
  case kDGOTask: return m_DGOControl.RBO;
  case kRSATask: return m_RSAControl.RBO;
  case kDOETask: return m_DOEControl.RBO;
  case kNGOTask: return m_NGOControl.RBO;
  case kANLTask: return m_ANLControl;
  default: throw CInvalidType(__FILE__, __LINE__);
  }
}

// Reads the variable, response and constraint tables stored under TaskID, so it belongs after
// their set-ups. One pass covers the variables, a second the responses, and failures gather in ok.
// On false, StoreTables stops and MakeFromStudy removes the task.
bool CTask::CheckRandDVarResp(POD* pod, int nRandomDV, int nRandomResp) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!pod)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    // A task with nothing random leaves before the method lookup and the table reads, and is not
    // asked for a system probability of failure.
    if (nRandomDV == 0 && nRandomResp == 0)
      return true;
    const long method = RBOSettings().RBOMethod;
    const bool approximate = ApproximateMethod(method);
    bool ok = true;
    // Compares presence, not numbers: 3 variables with 2 responses pass, 3 with 0 fail. The
    // remaining checks still run after a failure.
    if ((nRandomDV > 0) != (nRandomResp > 0)) {
      LError("(Make Task) : Cannot have random design variables\n");
      LPrint("     without random responses or random responses\n");
      LPrint("     without random design variables.  The current\n");
      LPrint("     task has (%d) random design variables\n", nRandomDV);
      LPrint("     and (%d) random responses defined.\n", nRandomResp);
      ok = false;
    }

    CLock lock(pod, 0);
    const CDVar vars = tasksetup::RequireTable<CDVar>(pod, TaskID);
    const CDResp resps = tasksetup::RequireTable<CDResp>(pod, TaskID);
    const Entries dv(vars);
    std::vector<int> dists;
    vars.GetRBODists(dists);
    auto dvName = [&](long i) { return dv.Exists(i) ? vars.GetName(dv.Type(i), dv.Seq(i)) : ""; };
    // A bound of an entry past the end: the check has already failed there.
    auto lowerBound = [&](long i) {
      return dv.Exists(i) ? GetDVLowerBnd(pod, dv.Type(i), dv.Seq(i)) : 0.0;
    };
    auto constant = [&](long i) { return dv.Exists(i) && dv.Type(i) == kConstDVar; };

    for (long i = 0; i < dv.Size(); ++i) {
      const int code = dv.Param(i);
      // Stops only at the head of each group, a mean or a first parameter. The followers are
      // examined from their head: a Weibull variable headed at entry 4 needs its second parameter
      // at 5 and its third at 6.
      if (!dv.Random(i) || (code != kRandMean && code != kRandParam1))
        continue;
      const int entry = static_cast<int>(i);
      std::string name = dvName(i);
      // Two lookups: the entry gives a position in dists, and dists gives the distribution code. A
      // miss in either yields -1, which CheckRandDVarLB answers with an exception.
      const int dist = tables::At(dists, long(tables::At(dv.rboIndices, i, -1)), -1);
      if (code == kRandMean) {
        // A missing follower does not end the checks of this variable. If the mean is the last
        // entry, the bound of i + 1 is taken as 0.0 and a standard deviation message follows this
        // one.
        if (!dv.RandomWith(i + 1, kRandStdDev)) {
          ChildMessage(kDVarChild, "     (see dvar %d - %s).  This should be a\n", entry,
                       dvName(i + 1), {"     standard deviation random child object."});
          ok = false;
        }
        if (!CheckRandDVarLB(true, name, entry, dist, lowerBound(i), lowerBound(i + 1), 0.0))
          ok = false;
        if (constant(i) && approximate) {
          LError("(Make Task) : Cannot have a constant mean specification when\n");
          LPrint("     using one of the approximate probabilistic\n");
          LPrint("     methods (see dvar %d - %s).", entry, name.c_str());
          ok = false;
        }
        continue;
      }
      if (!dv.RandomWith(i + 1, kRandParam2)) {
        ChildMessage(kDVarChild, "     (see dvar %d - %s).  This should be \n", entry,
                     dvName(i + 1), {"     a parameter 2 random child object."});
        ok = false;
      }
      // Stays 0.0 for distributions other than Weibull, where CheckRandDVarLB does not look at it.
      double third = 0.0;
      if (dist == kWeibull) {
        if (!dv.RandomWith(i + 2, kRandParam3)) {
          ChildMessage(kDVarChild, "     (see dvar %d - %s).  This should be\n", entry,
                       dvName(i + 2), {"     a parameter 3 random child object."});
          ok = false;
        }
        third = lowerBound(i + 2);
      }
      if (!CheckRandDVarLB(false, name, entry, dist, lowerBound(i), lowerBound(i + 1), third))
        ok = false;
      if (constant(i) && approximate) {
        // The enclosing test has already found the first parameter constant, so only the others
        // are asked about. A Weibull variable with constants at i and i + 1 but a non-constant
        // third parameter passes; a Normal one is refused for its constant first parameter alone.
        const bool allConstant =
            ((dist == kUniform || dist == kLogNormal) && constant(i + 1)) ||
            (dist == kWeibull && constant(i + 1) && constant(i + 2));
        if (dist == kNormal) {
          LError("(Make Task) : Cannot have a Normal distribution with constant Param1\n");
          LPrint("     specification when using one of the approximate probabilistic\n");
        } else if (allConstant) {
          LError("(Make Task) : Cannot have a distribution with all constant Parameter\n");
          LPrint("     specifications when using one of the approximate probabilistic\n");
        }
        // Closes the sentence begun by either message above, so it must print exactly when one of
        // them did.
        if (dist == kNormal || allConstant) {
          LPrint("     methods (see dvar %d - %s).", entry, name.c_str());
          ok = false;
        }
      }
    }

    const Entries rs(resps);
    std::vector<int> passFail;
    resps.IsPassFail(passFail);
    auto respName = [&](long r) {
      return rs.Exists(r) ? resps.GetName(rs.Type(r), rs.Seq(r)) : std::string();
    };
    // Position 0 is reserved for the system probability of failure, which is why the loop over the
    // responses below starts at 1.
    const bool systemPOF = rs.Random(0) &&
                           (rs.Param(0) == kRandSeriesPOF || rs.Param(0) == kRandParallelPOF) &&
                           rs.Type(0) == kIndResp;
    if (!systemPOF) {
      ChildMessage(kRespChild, "     (see resp %d - %s).  This should be the\n", 0, respName(0),
                   {"     system POF and must be an independent response.\n"});
      ok = false;
    }
    // The existence test matters when a mean is among the last two responses, since r + 1 or r + 2
    // then lies past the end.
    auto independentWith = [&](long r, int param) {
      return rs.Exists(r) && rs.Param(r) == param && rs.Type(r) == kIndResp;
    };
    auto constrained = [&](long r) {
      return rs.Exists(r) && IsRespConstrained(pod, TaskID, rs.Seq(r), rs.Type(r));
    };
    // Each mean heads a group of three: with the mean at 1, the standard deviation is expected at
    // 2 and the probability of failure at 3. Responses without the mean role are passed over.
    for (long r = 1; r < rs.Size(); ++r) {
      if (!rs.RandomWith(r, kRandMean))
        continue;
      const int entry = static_cast<int>(r);
      // The pass/fail list is indexed by position among the independent responses, so the kind has
      // to be tested before Seq is used on it.
      if (rs.Type(r) == kIndResp && tables::At(passFail, long(rs.Seq(r)), 0) == 1) {
        ChildMessage("(Make Task) : Invalid random response parent object found\n",
                     "     (see resp %d - %s).  Response random parent\n", entry, respName(r),
                     {"     objects cannot be pass/fail responses.\n"});
        ok = false;
      }
      if (!independentWith(r + 1, kRandStdDev)) {
        ChildMessage(kRespChild, "     (see resp %d - %s).  This should be a \n", entry,
                     respName(r + 1),
                     {"     standard deviation random response child object and\n",
                      "     must be an independent response.\n"});
        ok = false;
      }
      if (!independentWith(r + 2, kRandPOF)) {
        ChildMessage(kRespChild, "     (see resp %d - %s).  This should be a \n", entry,
                     respName(r + 2),
                     {"     probability of failure random response child object and\n",
                      "     must be an independent response.\n"});
        ok = false;
      }
      // The rule works one way: a constrained mean with an unconstrained probability of failure
      // passes, the reverse is refused.
      if (!constrained(r) && constrained(r + 2)) {
        LError("(Make Task) : Cannot constrain the POF child random\n");
        LPrint("     response object (see resp %d - %s) without also constaining the\n", entry,
               respName(r + 2).c_str());
        LPrint("     corresponding parent random response object (see resp %d - %s).\n", entry,
               respName(r).c_str());
        ok = false;
      }
    }
    lock.UnLock();
    return ok;
  });
}
