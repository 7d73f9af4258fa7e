// CTask::SetupDCons and CTask::SetupDObj: the constraint and objective
// settings of the study's inputs and responses become the new task's
// constraint table (CDCons) and objective table (CDObj).
//
// Both walk the study in transfer order, inputs first, and name each subject
// by its subject type and its index within its kind, the numbering of the
// design-variable and response tables: an element advances its kind's index
// whether or not it gets an entry.
#include <algorithm>
#include <cmath>
#include <map>
#include <valarray>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CResp.h"
#include "tables/CDCons.h"
#include "tables/CDObj.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

using tasksetup::Size;
using tasksetup::Values;

namespace {

// The scale a constraint gets when the user gave none: the size of its bound,
// but never below 1.
double AutoScale(double bound) { return std::max(1.0, std::fabs(bound)); }

// The subject type of a response of the given type (a pass/fail response is
// an independent one); 0 for a type outside the four.
int RespSubject(long type) {
  switch (type) {
  case CResp::kIndependent:
  case CResp::kPassFail: return kIndResp;
  case CResp::kLinked: return kLinkResp;
  case CResp::kSynthetic: return kSynResp;
  default: return 0;
  }
}

[[noreturn]] void InvalidResp() {
  LError("Invalid Resp object type!\n");
  throw CInvalidType(__FILE__, __LINE__);
}

[[noreturn]] void InvalidInput(long type) {
  LError("Invalid Input object type (code = %d)!\n", static_cast<int>(type));
  throw CInvalidType(__FILE__, __LINE__);
}

} // namespace

void CTask::SetupDCons(int nCons, const std::vector<int>& inputIDs,
                       const std::vector<int>& respIDs) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    const std::size_t n = Size(nCons);
    std::vector<int> subj(n), subjType(n), mult(n);
    std::vector<double> bound(n), scale(n);
    tasksetup::Slots slots(n, "constraints");
    std::map<int, int> next; // the running index of each subject type
    auto add = [&](const std::string& owner, int subjectType, int side, double limit,
                   double factor) {
      const std::size_t k = slots.Take(owner);
      subj[k] = next[subjectType];
      subjType[k] = subjectType;
      mult[k] = side;
      bound[k] = limit;
      scale[k] = factor;
    };

    tasksetup::ForEachObject<CInput>(pod, inputIDs, [&](const CInput& in) {
      int subjectType = 0;
      switch (long(in.Type)) {
      case CInput::kLinked: subjectType = kLinkDVar; break;
      case CInput::kSynthetic: subjectType = kSynDVar; break;
      case CInput::kIndependent:
      case CInput::kConstant:
      case CInput::kDiscrete:
      case CInput::kInteger:
      case CInput::kCombinatorial: return; // their bounds are the design-variable table's
      default: InvalidInput(in.Type);
      }
      // Only the exact no-bound values mean "no bound"; any other value,
      // however large, is a constraint.
      const double lower = in.LowerBound, upper = in.UpperBound;
      const std::string owner = "Input " + in.Name;
      for (unsigned long e = 0; e < static_cast<unsigned long>(in.Length); ++e) {
        if (lower != -kNoBound)
          add(owner, subjectType, kLowerSide, lower, AutoScale(lower));
        if (upper != kNoBound)
          add(owner, subjectType, kUpperSide, upper, AutoScale(upper));
        ++next[subjectType];
      }
    });

    tasksetup::ForEachObject<CResp>(pod, respIDs, [&](const CResp& r) {
      const int subjectType = RespSubject(r.Type);
      if (subjectType == 0)
        InvalidResp();
      if (long(r.ConsFlag) == 0) {
        next[subjectType] += static_cast<int>(static_cast<unsigned long>(r.Length));
        return;
      }
      const std::string owner = "Response " + r.Name;
      const double lowerScale =
          long(r.LowerBoundScaleFlag) != 0 ? double(r.LowerBoundScale) : AutoScale(r.LowerBound);
      const double upperScale =
          long(r.UpperBoundScaleFlag) != 0 ? double(r.UpperBoundScale) : AutoScale(r.UpperBound);
      for (unsigned long e = 0; e < static_cast<unsigned long>(r.Length); ++e) {
        if (long(r.LowerBoundFlag) != 0)
          add(owner, subjectType, kLowerSide, r.LowerBound, lowerScale);
        if (long(r.UpperBoundFlag) != 0)
          add(owner, subjectType, kUpperSide, r.UpperBound, upperScale);
        ++next[subjectType];
      }
    });

    CDCons table(pod);
    table.TaskID = TaskID;
    table.SetSubj(subj);
    table.SetSubjType(subjType);
    table.SetBound(bound);
    table.SetMult(mult);
    table.SetScale(scale);
    table.PutObject();
  });
}

void CTask::SetupDObj(int nObj, const std::vector<int>& inputIDs,
                      const std::vector<int>& respIDs) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    const std::size_t n = Size(nObj);
    std::vector<int> subj(n), subjType(n), goal(n), flag(n);
    std::vector<double> worst(n), weight(n), target(n);
    tasksetup::Slots slots(n, "objectives");
    std::map<int, int> next; // the running index of each subject type
    // One objective entry per element of an objective object.
    auto add = [&](const std::string& owner, const CStudyEntry& s, int subjectType) {
      for (unsigned long e = 0; e < static_cast<unsigned long>(s.Length); ++e) {
        const std::size_t k = slots.Take(owner);
        goal[k] = s.Goal;
        flag[k] = s.WorstFlag;
        worst[k] = s.Worst;
        weight[k] = s.Weight;
        target[k] = s.Target;
        subj[k] = next[subjectType]++;
        subjType[k] = subjectType;
      }
    };
    auto skip = [&](const CStudyEntry& s, int subjectType) {
      next[subjectType] += static_cast<int>(static_cast<unsigned long>(s.Length));
    };

    tasksetup::ForEachObject<CInput>(pod, inputIDs, [&](const CInput& in) {
      int subjectType = 0;
      switch (long(in.Type)) {
      case CInput::kIndependent:
      case CInput::kDiscrete:
      case CInput::kInteger: subjectType = kIndDVar; break;
      case CInput::kLinked: subjectType = kLinkDVar; break;
      case CInput::kSynthetic: subjectType = kSynDVar; break;
      default: break;
      }
      if (long(in.ObjFlag) == 0) {
        if (subjectType != 0)
          skip(in, subjectType);
        return;
      }
      if (subjectType == 0) {
        if (long(in.Type) == CInput::kConstant || long(in.Type) == CInput::kCombinatorial) {
          LError(long(in.Type) == CInput::kConstant
                     ? "A constant design variable cannot be part\n"
                     : "A combinatorial design variable cannot be part\n");
          LPrint("     of the objective function\n");
          throw CInvalidType(__FILE__, __LINE__);
        }
        InvalidInput(in.Type);
      }
      add("Input " + in.Name, in, subjectType);
    });

    tasksetup::ForEachObject<CResp>(pod, respIDs, [&](const CResp& r) {
      const int subjectType = RespSubject(r.Type);
      if (long(r.ObjFlag) == 0) {
        if (subjectType != 0)
          skip(r, subjectType);
        return;
      }
      if (subjectType == 0)
        InvalidResp();
      add("Response " + r.Name, r, subjectType);
    });

    CDObj table(pod);
    table.TaskID = TaskID;
    table.SetSubj(subj);
    table.SetSubjType(subjType);
    table.SetGoal(Values(goal));
    table.SetFlag(Values(flag));
    table.SetWorst(Values(worst));
    table.SetWeight(Values(weight));
    table.SetTarget(Values(target));
    table.PutObject();

    // A single objective tells the method which way to go; with several the
    // controls keep what the design control gave them.
    if (nObj != 1)
      return;
    const int minimize = goal[0] == kGoalMaximize ? 0 : 1;
    switch (long(TaskType)) {
    case kDGOTask: m_DGOControl.Minimize = minimize; break;
    case kRSATask: m_RSAControl.Minimize = minimize; break;
    case kNGOTask: m_NGOControl.Minimize = minimize; break;
    case kDOETask:
    case kANLTask: break;
    default:
      LError("Invalid functional module type!\n");
      throw CInvalidType(__FILE__, __LINE__);
    }
  });
}
