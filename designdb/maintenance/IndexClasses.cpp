// The run of every record class's index rebuild or check, in slot order:
// one table of the classes and their RebuildIndex.
#include <iterator>

#include "maintenance/RebuildParts.h"
#include "results/CApproxModels.h"
#include "results/CDPoint.h"
#include "results/CGPoint.h"
#include "results/CIter.h"
#include "results/CRApproxMod.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/CResult.h"
#include "session/CAuxiliary.h"
#include "session/CDBCtrl.h"
#include "session/CInput.h"
#include "session/CMessage.h"
#include "session/CResp.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"

namespace maintdetail {

namespace {

// The record classes of the index, in the order in which it is checked or
// rebuilt: the slot order.
struct IndexClass {
  const vbRecordClass* cls;
  int (*rebuild)(POD*, bool);
};

constexpr IndexClass kIndexClasses[] = {
    {&registry::CInput, &CInput::RebuildIndex},
    {&registry::CAuxiliary, &CAuxiliary::RebuildIndex},
    {&registry::CTask, &CTask::RebuildIndex},
    {&registry::CDVar, &CDVar::RebuildIndex},
    {&registry::CDResp, &CDResp::RebuildIndex},
    {&registry::CDCons, &CDCons::RebuildIndex},
    {&registry::CDObj, &CDObj::RebuildIndex},
    {&registry::CDLink, &CDLink::RebuildIndex},
    {&registry::CDEqn, &CDEqn::RebuildIndex},
    {&registry::CApproxModels, &CApproxModels::RebuildIndex},
    {&registry::CResult, &CResult::RebuildIndex},
    {&registry::CDPoint, &CDPoint::RebuildIndex},
    {&registry::CIter, &CIter::RebuildIndex},
    {&registry::CDSet, &CDSet::RebuildIndex},
    {&registry::CGPoint, &CGPoint::RebuildIndex},
    {&registry::CDBCtrl, &CDBCtrl::RebuildIndex},
    {&registry::CRDOE, &CRDOE::RebuildIndex},
    {&registry::CDesignControl, &CDesignControl::RebuildIndex},
    {&registry::CResp, &CResp::RebuildIndex},
    {&registry::CResidual, &CResidual::RebuildIndex},
    {&registry::CMessage, &CMessage::RebuildIndex},
    {&registry::CRApproxMod, &CRApproxMod::RebuildIndex},
};

// Every registered class is rebuilt, and in the registry's (slot) order.
constexpr bool InRegistryOrder() {
  if (std::size(kIndexClasses) != std::size(registry::kAll))
    return false;
  for (std::size_t i = 0; i < std::size(kIndexClasses); ++i)
    if (kIndexClasses[i].cls != registry::kAll[i] || kIndexClasses[i].cls->slot != int(i))
      return false;
  return true;
}
static_assert(InRegistryOrder(), "one index class per registry row, in slot order");

} // namespace

void EachIndexClass(POD& pod, bool rebuild,
                    const std::function<void(const vbRecordClass&, int)>& each) {
  for (const IndexClass& c : kIndexClasses)
    each(*c.cls, c.rebuild(&pod, rebuild));
}

} // namespace maintdetail
