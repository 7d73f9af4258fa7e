// Responses from a stored task: one CResp per response object of the task's
// response table, with the constraint sides of its constraint table, and the
// objective settings of its objective table.
#include "session/CResp.h"

#include <cmath>

#include "MorvCodes.h"
#include "session/StudyLoad.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"

using tables::At;

namespace {

// Bounds and scales of one side of every response of one kind; a scale
// below 0.0 marks a side without a constraint.
struct SideLists {
  std::vector<double> bound, scale;
};
struct KindBounds {
  SideLists lower, upper;
};

// One constraint side onto the response: a side with a scale of 0.0 or more
// is constrained. The scale counts as user-given unless it merely repeats
// the bound's magnitude, or is the 1.0 that stands in for a bound of 0.0.
void SetSide(const SideLists& side, int s, vbINT32& consFlag, vbINT32& flag, vbFLOAT64& bound,
             vbINT32& scaleFlag, vbFLOAT64& scale) {
  const double sc = At(side.scale, s, -1.0);
  if (sc < 0.0)
    return;
  const double b = At(side.bound, s, 0.0);
  consFlag = 1;
  flag = 1;
  bound = b;
  scale = sc;
  scaleFlag = (sc == std::fabs(b) || (sc == 1.0 && b == 0.0)) ? 0 : 1;
}

} // namespace

void CResp::CreateAuxInfo(CDVar& vars, CDResp& resps, const std::vector<int>& subjects,
                          const std::vector<int>& types, const std::vector<int>& lengths) {
  morv::Relog(__FILE__, __LINE__, [&] {
    study::ArgumentsFromRow(*this, vars, &resps, subjects, types, lengths);
  });
}

void CResp::LoadResps(int task, POD* pod) {
  morv::Relog(__FILE__, __LINE__, [&] {
    study::CheckDatabase(pod);
    CLock lock(pod, 0);
    study::CheckTaskSource(pod, task);
    CDResp resps = tables::Fetch<CDResp>(pod, task);
    CDVar vars = tables::Fetch<CDVar>(pod, task);
    std::vector<int> last, count, seq, type, param;
    resps.IDRespObjects(last, count, seq, type, param);
    std::vector<int> indIDs, linkIDs, synIDs, linkRef, synRef, passFail, rboIndices;
    resps.GetIndIDs(indIDs), resps.GetLinkIDs(linkIDs), resps.GetSynIDs(synIDs);
    resps.GetLinkRef(linkRef), resps.GetSynRef(synRef);
    resps.IsPassFail(passFail), resps.GetRBOIndices(rboIndices);
    KindBounds bounds[3]; // independent, linked, synthetic
    resps.GetConstrBounds(bounds[0].lower.bound, bounds[0].lower.scale, bounds[0].upper.bound,
                          bounds[0].upper.scale, bounds[1].lower.bound, bounds[1].lower.scale,
                          bounds[1].upper.bound, bounds[1].upper.scale, bounds[2].lower.bound,
                          bounds[2].lower.scale, bounds[2].upper.bound, bounds[2].upper.scale);

    std::vector<CResp> built;
    for (const study::GroupedObject& g :
         study::GroupObjects(last, count, seq, type, param, rboIndices)) {
      const int s = g.seq;
      const int kind = g.kind;
      CResp r(pod);
      study::SetCommon(r, g);
      switch (kind) {
      case kIndResp:
        r.DB_ID = study::IdAt(indIDs, s);
        r.Type = At(passFail, s, 0) == 1 ? kPassFail : kIndependent;
        r.AuxDB_ID = 0;
        break;
      case kLinkResp:
      case kSynResp: {
        const bool linked = kind == kLinkResp;
        r.DB_ID = study::IdAt(linked ? linkIDs : synIDs, s);
        r.Type = linked ? kLinked : kSynthetic;
        r.AuxDB_ID = At(linked ? linkRef : synRef, s, 0);
        if (long(r.AuxDB_ID) > 0) {
          std::vector<int> subjects, types, lengths;
          if (linked) {
            resps.GetLinkSubj(s, subjects), resps.GetLinkSubjType(s, types);
          } else {
            resps.GetSynSubj(s, subjects), resps.GetSynSubjType(s, types);
            resps.GetSynSubjLength(s, lengths);
          }
          r.CreateAuxInfo(vars, resps, subjects, types, lengths);
        }
        break;
      }
      default: throw CInvalidType(__FILE__, __LINE__);
      }
      r.Name = study::ObjectName(resps.GetName(kind, s), g.count);
      const KindBounds& b = bounds[kind - kIndResp];
      r.ConsFlag = 0;
      r.LowerBoundFlag = 0;
      r.UpperBoundFlag = 0;
      SetSide(b.lower, s, r.ConsFlag, r.LowerBoundFlag, r.LowerBound, r.LowerBoundScaleFlag,
              r.LowerBoundScale);
      SetSide(b.upper, s, r.ConsFlag, r.UpperBoundFlag, r.UpperBound, r.UpperBoundScaleFlag,
              r.UpperBoundScale);
      built.push_back(r);
    }
    study::PutAll(built);
    lock.UnLock();
  });
}

void CResp::UpdateObj(int task, POD* pod) {
  study::UpdateObjectives<CResp>(pod, task, kFirstRespType, kLastRespType);
}
