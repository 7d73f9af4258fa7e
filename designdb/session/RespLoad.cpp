// Responses from a stored task: one CResp per response object of the task's
// response table, with the constraint sides of its constraint table, and the
// objective settings of its objective table.
#include "session/CResp.h"

#include <cmath>
#include <map>
#include <utility>

#include "MorvCodes.h"
#include "session/StudyLoad.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"

using tables::At;

namespace {

// The constraint sides of the task's constraint table, by response kind and
// sequence number. They are read side by side rather than from the bound
// lists, whose mark for a free side is a negative scale: a side the user
// constrained with a negative scale (the C interface takes any scale) must
// come back constrained, so that Make Task builds the same constraint again.
struct Side {
  bool set = false;
  double bound = 0.0, scale = 0.0;
};
using KindSides = std::map<std::size_t, std::pair<Side, Side>>; // lower, upper

// One constraint side onto the response. The scale counts as user-given
// unless it merely repeats the bound's magnitude, or is the 1.0 that stands
// in for a bound of 0.0.
void SetSide(const Side& side, vbINT32& consFlag, vbINT32& flag, vbFLOAT64& bound,
             vbINT32& scaleFlag, vbFLOAT64& scale) {
  if (!side.set)
    return;
  const double b = side.bound, sc = side.scale;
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
    KindSides sides[3]; // independent, linked, synthetic
    resps.ForEachConstrSide([&](const CDResp::ConstrSide& c) {
      std::pair<Side, Side>& both = sides[c.kind - kFirstRespType][c.s];
      (c.lower ? both.first : both.second) = Side{true, c.bound, c.scale};
    });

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
      const std::pair<Side, Side> b = sides[kind - kFirstRespType][static_cast<std::size_t>(s)];
      r.ConsFlag = 0;
      r.LowerBoundFlag = 0;
      r.UpperBoundFlag = 0;
      SetSide(b.first, r.ConsFlag, r.LowerBoundFlag, r.LowerBound, r.LowerBoundScaleFlag,
              r.LowerBoundScale);
      SetSide(b.second, r.ConsFlag, r.UpperBoundFlag, r.UpperBound, r.UpperBoundScaleFlag,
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
