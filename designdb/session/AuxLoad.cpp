// Auxiliary objects from a stored task: the links, equations and discrete
// sets of its link, equation and discrete-set tables, under the ids they had
// when the task was made.
#include "session/CAuxiliary.h"

#include "session/StudyLoad.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDSet.h"
#include "tables/TableSupport.h"

void CAuxiliary::LoadAuxillaries(int task, POD* pod) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    study::CheckTaskSource(pod, task);
    const CDLink links = tables::Fetch<CDLink>(pod, task);
    const CDEqn eqns = tables::Fetch<CDEqn>(pod, task);
    const CDSet sets = tables::Fetch<CDSet>(pod, task);
    std::vector<CAuxiliary> built;
    // Index: the entry's 1-based position within its kind.
    const auto start = [&](int id, int kind, std::size_t i) -> CAuxiliary& {
      built.emplace_back(pod);
      CAuxiliary& a = built.back();
      a.DB_ID = id;
      a.Type = kind;
      a.Index = static_cast<long>(i + 1);
      return a;
    };

    std::vector<int> ids;
    links.GetAuxID(ids);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CAuxiliary& a = start(ids[i], kLink, i);
      a.Name = tables::NameAt(links.Name, static_cast<long>(i));
      std::vector<double> coef;
      links.GetCoef(static_cast<int>(i), coef);
      // One label per coefficient, "Arg__1", "Arg__2", ...: "Arg_" and "_%d".
      std::vector<std::string> desc;
      for (std::size_t k = 1; k <= coef.size(); ++k)
        desc.push_back("Arg__" + std::to_string(k));
      a.SetLink(coef);
      a.SetDesc(desc);
    }

    eqns.GetAuxID(ids);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CAuxiliary& a = start(ids[i], kEquation, i);
      a.Name = tables::NameAt(eqns.Name, static_cast<long>(i));
      a.ArgsString = tables::NameAt(eqns.Args, static_cast<long>(i));
      a.Body = tables::NameAt(eqns.Expr, static_cast<long>(i));
    }

    sets.GetAuxID(ids);
    std::vector<std::vector<double>> members;
    sets.GetSets(members);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      CAuxiliary& a = start(ids[i], kDiscreteSet, i);
      a.Name = tables::NameAt(sets.Name, static_cast<long>(i));
      a.SetDiscreteSet(i < members.size() ? members[i] : std::vector<double>());
    }

    study::PutAll(built);
    lock.UnLock();
  });
}
