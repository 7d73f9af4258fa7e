// CTask::SetupDResp: the study's responses become the new task's response
// table (CDResp). It runs after the design-variable table is stored, because
// the arguments of linked and synthetic responses are named by their
// positions in that table.
#include <algorithm>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CResp.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

using tasksetup::Role;
using tasksetup::Size;

namespace {

bool SystemPOF(long p) { return p == kRandSeriesPOF || p == kRandParallelPOF; }

Role RoleOf(const CResp& r) {
  if (long(r.IsRandomFlag) == 0)
    return Role::Alone;
  const long p = r.RandParam;
  if (p == kRandParam1 || p == kRandMean)
    return Role::Parent;
  return SystemPOF(p) ? Role::Alone : Role::Child;
}

} // namespace

void CTask::SetupDResp(int nInd, int nLink, int nSyn, int nRandom,
                       const std::vector<int>& respIDs) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    tasksetup::TransferOrder order(Size(nInd) + Size(nLink) + Size(nSyn), nRandom, -1,
                                   "responses", "random responses");
    tasksetup::KindLists ind(nInd, kIndResp), link(nLink, kLinkResp), syn(nSyn, kSynResp);
    std::vector<int> passFail(Size(nInd)), linkRef(Size(nLink)), synRef(Size(nSyn));

    // Each element of a parent is a random response of its own, which the
    // same element of its children shares.
    tasksetup::ForEachEntry<CResp>(
        pod, respIDs, RoleOf, "Response",
        [&](const CResp& r, unsigned long e, const std::string& owner) {
          const std::size_t q = order.Add(r, RoleOf(r) != Role::Child, owner);
          switch (long(r.Type)) {
          case CResp::kIndependent:
          case CResp::kPassFail:
            passFail[ind.Add(order, q, r, e, owner)] = long(r.Type) == CResp::kPassFail ? 1 : 0;
            break;
          case CResp::kLinked: linkRef[link.Add(order, q, r, e, owner)] = r.AuxDB_ID; break;
          case CResp::kSynthetic: synRef[syn.Add(order, q, r, e, owner)] = r.AuxDB_ID; break;
          default:
            LError("Invalid Resp object type!\n");
            throw CInvalidType(__FILE__, __LINE__);
          }
        });

    CDVar dvar(pod);
    dvar.TaskID = TaskID;
    if (!dvar.GetObject())
      throw CObjectNotFound(__FILE__, __LINE__);
    std::vector<int> dvInd, dvLink, dvSyn, dvConst;
    dvar.GetIndIDs(dvInd);
    dvar.GetLinkIDs(dvLink);
    dvar.GetSynIDs(dvSyn);
    dvar.GetConstIDs(dvConst);
    // A link takes design variables of every kind and independent
    // responses; an equation also linked responses.
    const std::vector<tasksetup::Lookup> linkLookups = {
        {&dvInd, CInput::kIndependent, kIndDVar},   {&dvInd, CInput::kDiscrete, kIndDVar},
        {&dvInd, CInput::kInteger, kIndDVar},       {&dvLink, CInput::kLinked, kLinkDVar},
        {&dvSyn, CInput::kSynthetic, kSynDVar},     {&dvConst, CInput::kConstant, kConstDVar},
        {&dvConst, CInput::kCombinatorial, kConstDVar}, {&ind.ids, CResp::kIndependent, kIndResp}};
    std::vector<tasksetup::Lookup> synLookups = linkLookups;
    synLookups.push_back({&link.ids, CResp::kLinked, kLinkResp});
    const tasksetup::ArgumentRows rows = tasksetup::ResolveEntries<CResp>(
        *this, pod, link, kLinkResp, linkLookups, tasksetup::ArgLengths::None, syn, kSynResp,
        synLookups);

    CDResp table(pod);
    table.TaskID = TaskID;
    tasksetup::SetTransferLists(table, order, ind, link, syn, rows);
    table.IndName = ind.names;
    table.LinkName = link.names;
    table.SynName = syn.names;
    table.SetLinkRef(linkRef);
    table.SetSynRef(synRef);
    table.SetIsPassFail(passFail);
    table.PutObject();
  });
}
