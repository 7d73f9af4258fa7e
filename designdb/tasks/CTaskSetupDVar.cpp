// CTask::SetupDVar: the study's inputs become the new task's design-variable
// table (CDVar) and its initial design point; CTask::ID2Index translates the
// argument lists of linked and synthetic entries into subject rows (shared
// with the response set-up).
//
// Every list is created at the size that Make Task counted; an entry is
// written only at a position that tasksetup::Slots handed out, so a study
// whose objects do not match the counts is refused before anything lands
// outside a list.
#include <algorithm>
#include <cmath>
#include <valarray>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "results/CDPoint.h"
#include "session/CAuxiliary.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

using tasksetup::Role;
using tasksetup::Size;
using tasksetup::Values;

namespace {

// Integer bounds are clipped a little inside the int32 range, so that every
// whole number between them converts to an int32.
constexpr double kIntegerLimit = 2147483600.0;

Role RoleOf(const CInput& in) {
  if (long(in.IsRandomFlag) == 0)
    return Role::Alone;
  const long p = in.RandParam;
  return p == kRandParam1 || p == kRandMean ? Role::Parent : Role::Child;
}

// The working bounds and initial value of one independent variable.
struct Working {
  double lower, upper, initial;
  int discreteRef = 0; // 0 continuous
};

// Discrete: the members of the set that the bounds enclose (the set is stored
// ascending). Bounds between two neighbouring members would leave the lower
// working bound above the upper one; such an input is refused.
void DiscreteBounds(POD* pod, const CInput& in, Working& w) {
  w.discreteRef = in.AuxDB_ID;
  CAuxiliary set = tasksetup::Load<CAuxiliary>(pod, in.AuxDB_ID);
  std::vector<double> members;
  set.GetDiscreteSet(members);
  const double lower = w.lower, upper = w.upper;
  bool any = false;
  for (double m : members) {
    if (m < lower || m > upper)
      continue;
    if (!any)
      w.lower = m;
    w.upper = m;
    any = true;
  }
  if (!any) {
    LError("(Make Task) : The bounds (%g, %g) of discrete design variable %s\n",
           double(in.LowerBound), double(in.UpperBound), in.Name.c_str());
    LPrint("     enclose no value of its discrete set.\n\n");
    throw CMakeTask(__FILE__, __LINE__);
  }
}

// Integer: whole-number bounds inside the limits; the initial value is kept
// inside them but not rounded.
void IntegerBounds(Working& w) {
  w.discreteRef = kIntegerDVar;
  w.lower = std::max(w.lower, -kIntegerLimit);
  w.upper = std::min(w.upper, kIntegerLimit);
  w.lower = std::ceil(w.lower);
  w.upper = std::floor(w.upper);
  if (w.upper < w.lower)
    w.upper = w.lower;
}

// A continuous variable keeps the user's bounds and initial value; a discrete
// or integer one starts inside its working bounds.
Working WorkingBounds(POD* pod, const CInput& in) {
  Working w{in.LowerBound, in.UpperBound, in.InitialValue};
  if (long(in.Type) == CInput::kDiscrete)
    DiscreteBounds(pod, in, w);
  else if (long(in.Type) == CInput::kInteger)
    IntegerBounds(w);
  else
    return w;
  if (w.initial < w.lower)
    w.initial = w.lower;
  else if (w.initial > w.upper)
    w.initial = w.upper;
  return w;
}

// The lists of a linked or synthetic kind besides IDs and names.
struct Dependent {
  explicit Dependent(std::size_t n) : lower(n), upper(n), ref(n) {}
  std::vector<double> lower, upper;
  std::vector<int> ref;
};

} // namespace

void CTask::SetupDVar(int nInd, int nLink, int nSyn, int nConst, int nRandomDV,
                      const std::vector<int>& inputIDs) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    tasksetup::TransferOrder order(Size(nInd) + Size(nLink) + Size(nSyn) + Size(nConst),
                                   nRandomDV, 0, "design variables", "random design variables");
    tasksetup::KindLists ind(nInd, kIndDVar), link(nLink, kLinkDVar), syn(nSyn, kSynDVar),
        cons(nConst, kConstDVar);
    const std::size_t nI = Size(nInd);
    std::vector<double> lowerUser(nI), upperUser(nI), scaleUser(nI), lower(nI), upper(nI),
        indStart(nI);
    std::vector<int> discreteRef(nI);
    Dependent linked(Size(nLink)), synthetic(Size(nSyn));
    std::vector<double> constLower(Size(nConst)), constUpper(Size(nConst)),
        constStart(Size(nConst));
    std::vector<int> constRef(Size(nConst)), rboDists;

    tasksetup::ForEachEntry<CInput>(
        pod, inputIDs, RoleOf, "Input",
        [&](const CInput& in, unsigned long e, const std::string& owner) {
          const bool opens = RoleOf(in) == Role::Parent;
          const std::size_t q = order.Add(in, opens, owner);
          if (opens)
            rboDists.push_back(in.RandDist);
          auto dependent = [&](tasksetup::KindLists& kind, Dependent& d) {
            const std::size_t k = kind.Add(order, q, in, e, owner);
            d.lower[k] = in.LowerBound;
            d.upper[k] = in.UpperBound;
            d.ref[k] = in.AuxDB_ID;
          };
          switch (long(in.Type)) {
          case CInput::kIndependent:
          case CInput::kDiscrete:
          case CInput::kInteger: {
            const std::size_t k = ind.Add(order, q, in, e, owner);
            lowerUser[k] = in.LowerBound;
            upperUser[k] = in.UpperBound;
            scaleUser[k] = long(in.ScaleFlag) != 0 ? double(in.ScaleFactor) : 0.0;
            const Working w = WorkingBounds(pod, in);
            lower[k] = w.lower;
            upper[k] = w.upper;
            indStart[k] = w.initial;
            discreteRef[k] = w.discreteRef;
            break;
          }
          case CInput::kLinked: dependent(link, linked); break;
          case CInput::kSynthetic: dependent(syn, synthetic); break;
          case CInput::kConstant:
          case CInput::kCombinatorial: {
            const std::size_t k = cons.Add(order, q, in, e, owner);
            constLower[k] = in.LowerBound;
            constUpper[k] = in.UpperBound;
            constStart[k] = in.InitialValue;
            // A combinatorial constant runs over its discrete set.
            constRef[k] = long(in.Type) == CInput::kCombinatorial ? int(long(in.AuxDB_ID)) : 0;
            break;
          }
          default:
            LError("Invalid Input object type!\n");
            throw CInvalidType(__FILE__, __LINE__);
          }
        });

    // Arguments are named by their positions in the lists just built.
    const std::vector<tasksetup::Lookup> varied = {{&ind.ids, CInput::kIndependent, kIndDVar},
                                                   {&ind.ids, CInput::kDiscrete, kIndDVar},
                                                   {&ind.ids, CInput::kInteger, kIndDVar}};
    std::vector<tasksetup::Lookup> linkLookups = varied, synLookups = varied;
    linkLookups.push_back({&cons.ids, CInput::kConstant, kConstDVar});
    synLookups.push_back({&link.ids, CInput::kLinked, kLinkDVar});
    synLookups.push_back({&cons.ids, CInput::kConstant, kConstDVar});
    const tasksetup::ArgumentRows rows = tasksetup::ResolveEntries<CInput>(
        *this, pod, link, kLinkDVar, linkLookups, tasksetup::ArgLengths::Zeros, syn, kSynDVar,
        synLookups);

    CDVar table(pod);
    table.TaskID = TaskID;
    tasksetup::SetTransferLists(table, order, ind, link, syn, rows);
    table.SetConstIDs(cons.ids);
    table.SetLowerUser(lowerUser);
    table.SetUpperUser(upperUser);
    table.SetScaleUser(scaleUser);
    table.SetLower(lower);
    table.SetUpper(upper);
    table.SetLinkLower(Values(linked.lower));
    table.SetLinkUpper(Values(linked.upper));
    table.SetSynLower(Values(synthetic.lower));
    table.SetSynUpper(Values(synthetic.upper));
    table.SetConstLower(Values(constLower));
    table.SetConstUpper(Values(constUpper));
    table.SetConstRef(Values(constRef));
    table.SetIndName(ind.names);
    table.SetConstName(cons.names);
    for (std::size_t k = 0; k < link.names.size(); ++k)
      table.SetLinkName(link.names[k], static_cast<int>(k));
    for (std::size_t k = 0; k < syn.names.size(); ++k)
      table.SetSynName(syn.names[k], static_cast<int>(k));
    table.SetLinkRef(Values(linked.ref));
    table.SetSynRef(Values(synthetic.ref));
    table.SetDiscreteRef(Values(discreteRef));
    table.SetRBODists(rboDists);
    table.PutObject();

    CDPoint start(pod);
    start.TaskID = TaskID;
    start.PointID = 0;
    start.SetIndDV(indStart);
    start.SetLinkDV(std::vector<double>(Size(nLink), 0.0));
    start.SetSynDV(std::vector<double>(Size(nSyn), 0.0));
    start.SetConstDV(constStart);
    start.PutObject();
  });
}

void CTask::ID2Index(int ownerType, std::string ownerName, std::vector<int>& kindIDs,
                     int inputType, int subjectType, std::vector<int>& args,
                     std::vector<int>& starts, std::vector<int>& lengths,
                     std::vector<int>& subjects, std::vector<int>& subjectTypes,
                     std::vector<int>& lengthsOut) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    for (std::size_t j = 0; j < args.size(); ++j) {
      const long id = args[j];
      if (id == 0)
        continue;
      // The argument object: its type decides whether this call handles it.
      std::string argName;
      unsigned long argLength = 0;
      int argSubject = 0;
      if (id < 0) {
        const CInput in = tasksetup::Load<CInput>(pod, -id);
        if (long(in.Type) != inputType)
          continue;
        argName = in.Name;
        argLength = in.Length;
        switch (inputType) {
        case CInput::kIndependent:
        case CInput::kDiscrete:
        case CInput::kInteger: argSubject = kIndDVar; break;
        case CInput::kLinked: argSubject = kLinkDVar; break;
        case CInput::kSynthetic: argSubject = kSynDVar; break;
        case CInput::kConstant:
        case CInput::kCombinatorial: argSubject = kConstDVar; break;
        default:
          LError("Invalid Input object type!\n");
          throw CInvalidType(__FILE__, __LINE__);
        }
      } else {
        const CResp resp = tasksetup::Load<CResp>(pod, id);
        // A pass/fail response is never an argument, whatever the lookup.
        if (long(resp.Type) != inputType || long(resp.Type) == CResp::kPassFail)
          continue;
        argName = resp.Name;
        argLength = resp.Length;
        switch (inputType) {
        case CResp::kIndependent: argSubject = kIndResp; break;
        case CResp::kLinked: argSubject = kLinkResp; break;
        case CResp::kSynthetic: argSubject = kSynResp; break;
        default:
          LError("Invalid Resp object type!\n");
          throw CInvalidType(__FILE__, __LINE__);
        }
      }
      const long start = tables::At(starts, static_cast<long>(j), 0L);
      const long length = tables::At(lengths, static_cast<long>(j), 0L);
      if (!lengths.empty() && start + length > static_cast<long>(argLength)) {
        LError("Invalid synthetic function argument starting index/length combination\n");
        if (ownerType == kSynDVar)
          LPrint("     Synthetic design variable %s\n", ownerName.c_str());
        else if (ownerType == kSynResp)
          LPrint("     Synthetic response variable %s\n", ownerName.c_str());
        LPrint("     Input argument %s has total length of %d\n", argName.c_str(),
               static_cast<int>(argLength));
        LPrint("     but is specified with starting index %d and length %d\n",
               static_cast<int>(start + 1), static_cast<int>(length));
        LPrint("     This starting index/length combination will exceed the total\n");
        LPrint("     length of the argument\n");
        throw CIndexError(__FILE__, __LINE__);
      }
      if (argSubject != subjectType)
        continue;
      const int argID = static_cast<int>(id < 0 ? -id : id);
      const auto found = std::find(kindIDs.begin(), kindIDs.end(), argID);
      if (found == kindIDs.end()) {
        LError("(Make Task) : Argument %s of %s %s\n", argName.c_str(),
               tasksetup::OwnerWords(ownerType), ownerName.c_str());
        LPrint("     is not among the task's %s.\n\n", tasksetup::SubjectWords(subjectType));
        throw CIndexError(__FILE__, __LINE__);
      }
      if (j < subjects.size())
        subjects[j] = static_cast<int>(found - kindIDs.begin()) + static_cast<int>(start);
      if (j < subjectTypes.size())
        subjectTypes[j] = subjectType;
      if (j < lengthsOut.size())
        lengthsOut[j] = lengths.empty() ? 0 : static_cast<int>(length);
    }
  });
}
