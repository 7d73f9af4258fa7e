// Inputs from a stored task: one CInput per input object of the task's
// design-variable table, and the objective settings of its objective table.
#include "session/CInput.h"

#include <valarray>

#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "session/StudyLoad.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"

using tables::At;

namespace {

// What the design-variable table holds for rebuilding its inputs, copied out
// once.
struct VarLists {
  // Each list is indexed by an object's sequence number within its own kind: position s of indIDs,
  // discreteRef and lowerUser describes the same independent variable. rboDists is the exception,
  // indexed by random variable number.
  std::vector<int> indIDs, linkIDs, synIDs, constIDs;
  std::vector<int> discreteRef, linkRef, synRef, rboIndices, rboDists;
  std::valarray<int> constRef;
  std::vector<double> lowerUser, upperUser, scaleUser;
  std::valarray<double> linkLower, linkUpper, synLower, synUpper;

  explicit VarLists(const CDVar& v) {
    v.GetIndIDs(indIDs), v.GetLinkIDs(linkIDs), v.GetSynIDs(synIDs), v.GetConstIDs(constIDs);
    v.GetDiscreteRef(discreteRef), v.GetLinkRef(linkRef), v.GetSynRef(synRef);
    v.GetRBOIndices(rboIndices), v.GetRBODists(rboDists), v.GetConstRef(constRef);
    v.GetLowerUser(lowerUser), v.GetUpperUser(upperUser), v.GetScaleUser(scaleUser);
    v.GetLinkLower(linkLower), v.GetLinkUpper(linkUpper);
    v.GetSynLower(synLower), v.GetSynUpper(synUpper);
  }
};

} // namespace

void CInput::CreateAuxInfo(CDVar& vars, const std::vector<int>& subjects,
                           const std::vector<int>& types, const std::vector<int>& lengths) {
  morv::Relog(__FILE__, __LINE__, [&] {
    study::ArgumentsFromRow(*this, vars, nullptr, subjects, types, lengths);
  });
}

void CInput::LoadInputs(int task, POD* pod, int point) {
  morv::Relog(__FILE__, __LINE__, [&] {
    study::CheckDatabase(pod);
    CLock lock(pod, 0);
    CDPoint values(pod);
    values.TaskID = task;
    // Both parts of the key, task and point, must be set before GetObject.
    values.PointID = study::CheckTaskSource(pod, task, point);
    values.GetObject();
    CDVar vars = tables::Fetch<CDVar>(pod, task);
    const VarLists lists(vars);
    std::vector<int> last, count, seq, type, param;
    vars.IDInputObjects(last, count, seq, type, param);

    // The inputs are collected here and written together after the loop, so an unknown kind that
    // throws halfway leaves the stored inputs as they were.
    std::vector<CInput> built;
    for (const study::GroupedObject& g : study::GroupObjects(last, count, seq, type, param,
                                                             lists.rboIndices)) {
      const int s = g.seq;
      const int kind = g.kind;
      // A new object for each input keeps one input's settings from reaching the next. The bounds
      // it starts with also serve as fallbacks where a table list has no entry.
      CInput r(pod);
      study::SetCommon(r, g);
      if (g.randomVar >= 0)
        r.RandDist = At(lists.rboDists, g.randomVar, 0);
      double value = 0.0;
      // When the point has no value for this object, InitialValue keeps what it had.
      if (values.GetValue(kind, s, value))
        r.InitialValue = value;
      switch (kind) {
      case kIndDVar: {
        r.DB_ID = study::IdAt(lists.indIDs, s);
        const int disc = At(lists.discreteRef, s, 0);
        // One number encodes three kinds. 12 means discrete with set 12, which also becomes
        // AuxDB_ID; -1 means integer; 0 means plain independent. The last two get AuxDB_ID 0.
        r.Type = disc > 0 ? kDiscrete : disc == -1 ? kInteger : kIndependent;
        r.AuxDB_ID = disc > 0 ? disc : 0;
        r.LowerBound = At(lists.lowerUser, s, double(r.LowerBound));
        r.UpperBound = At(lists.upperUser, s, double(r.UpperBound));
        // A table without user scale factors scales nothing.
        const double scale = At(lists.scaleUser, s, 0.0);
        r.ScaleFactor = scale;
        r.ScaleFlag = scale > 0.0 ? 1 : 0;
        break;
      }
      case kLinkDVar:
      case kSynDVar: {
        const bool linked = kind == kLinkDVar;
        r.DB_ID = study::IdAt(linked ? lists.linkIDs : lists.synIDs, s);
        r.Type = linked ? kLinked : kSynthetic;
        r.AuxDB_ID = At(linked ? lists.linkRef : lists.synRef, s, 0);
        r.LowerBound = At(linked ? lists.linkLower : lists.synLower, s, double(r.LowerBound));
        r.UpperBound = At(linked ? lists.linkUpper : lists.synUpper, s, double(r.UpperBound));
        // Arguments are rebuilt only when there is a link or equation to use them. For a linked
        // input lengths stays empty, matching CheckDefinition, which counts one element per
        // argument.
        if (long(r.AuxDB_ID) > 0) {
          std::vector<int> subjects, types, lengths;
          if (linked) {
            vars.GetLinkSubj(s, subjects), vars.GetLinkSubjType(s, types);
          } else {
            vars.GetSynSubj(s, subjects), vars.GetSynSubjType(s, types);
            vars.GetSynSubjLength(s, lengths);
          }
          r.CreateAuxInfo(vars, subjects, types, lengths);
        }
        break;
      }
      case kConstDVar: {
        r.DB_ID = study::IdAt(lists.constIDs, s);
        // The task's table holds combinatorial inputs among its constants; a positive reference to
        // a discrete set tells them apart.
        const int ref = At(lists.constRef, s, 0);
        r.Type = ref > 0 ? kCombinatorial : kConstant;
        r.AuxDB_ID = ref > 0 ? ref : 0;
        break;
      }
      default: throw CInvalidType(__FILE__, __LINE__);
      }
      r.Name = study::ObjectName(vars.GetName(kind, s), g.count);
      built.push_back(r);
    }
    // The lock taken before the first read is released only after all inputs are written.
    study::PutAll(built);
    lock.UnLock();
  });
}

void CInput::UpdateObj(int task, POD* pod) {
  // The type range limits the work to design variables, since a task's objective table can name
  // responses as well.
  study::UpdateObjectives<CInput>(pod, task, kFirstDVarType, kLastDVarType);
}
