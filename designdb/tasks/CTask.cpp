/*
 * Gives a task record its start values, moves its lists in and out, and reads the body of old
 * records. The constructor applies the defaults, so a later read or copy overwrites a fully set
 * object. Reading passes through Fields in the header, which hands records of versions below 9 to
 * ReadLegacy once TaskID and TaskType are in. ReadLegacy walks one fixed sequence of items and
 * routes each to the control block that the task type selects. Everything here changes the object
 * in memory only.
 */
#include "tasks/CTask.h"

#include <ctime>

#include "MorvCodes.h"
#include "tasks/LegacyCodes.h"
#include "tasks/ProgramDefaults.h"
#include "tables/TableSupport.h"

// Members such as TaskID and ParentTask have no initialiser in the class, so this call gives them
// their first values.
CTask::CTask(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }

void CTask::SetDefaultAttributes() {
  // A stored task needs a positive key, so an ID must be assigned before the record is stored.
  TaskID = 0;
  TaskType = kDGOTask;
  Title.clear();
  AnalysisProgram = programdefaults::kAnalysisProgram;
  LinkToUserRoutine = 0;
  UseApproximations = 0;
  ApproxFromTask = 0;
  ProgramArguments.clear();
  DVTransferFile = programdefaults::kDVTransferFile;
  RespTransferFile = programdefaults::kRespTransferFile;
  RunRemoteFlag = 0;
  // The ${...} parts are kept as literal text here; nothing is substituted when the defaults are
  // set.
  ConnectTemplate = "ssh ${RMT_HOST} -x -l ${USER} \"${COMMAND}\"";
  CopyToTemplate = "scp -r ${FILE} ${USER}@${RMT_HOST}:${RMT_DIR}";
  CopyFromTemplate = "scp -r ${USER}@${RMT_HOST}:${RMT_DIR}${FILE} .";
  RemoteUser = "user";
  RemoteHost = "host";
  RemoteDir = "rmtdir";
  RemoteTimeout = -1;
  // The counts already start at zero in a new object; this loop matters when defaults are applied
  // again to a used one. A new count has to be added to this list to be reset too.
  for (vbUINT32* n : {&NumIndDV, &NumLinkDV, &NumSynDV, &NumConstDV, &NumIndResp, &NumLinkResp,
                      &NumSynResp, &NumConstraints, &NumObjectives, &NumLinkSpecs, &NumSynSpecs,
                      &NumDiscreteSets, &NumUserPoints, &NumRandomDV, &NumRandomResp})
    *n = 0;
  CreateTime.clear();
  ParentTask = 0;
  CombParentTask = 0;
}

void CTask::SetCreateTime() {
  const std::time_t now = std::time(nullptr);
  // ctime_r writes up to 26 bytes, so the buffer has room. On failure the text is emptied and
  // CreateTime ends up as an empty string.
  char text[64] = "";
  if (!ctime_r(&now, text))
    text[0] = '\0';
  CreateTime = text;
  // ctime text ends in a newline, which the record format leaves out.
  const auto newline = CreateTime.find('\n');
  if (newline != std::string::npos)
    CreateTime.erase(newline);
}

// CopyList takes the destination first, so getters and setters differ only in which side the
// member stands on.
void CTask::GetAnalyzeFlags(std::valarray<int>& flags) const { tables::CopyList(flags, AnalyzeFlags); }
void CTask::SetAnalyzeFlags(const std::valarray<int>& flags) { tables::CopyList(AnalyzeFlags, flags); }
void CTask::SetAnalyzeFlags(const std::vector<int>& flags) { tables::CopyList(AnalyzeFlags, flags); }
void CTask::GetLockedFlags(std::valarray<int>& flags) const { tables::CopyList(flags, LockedFlags); }
void CTask::SetLockedFlags(const std::vector<int>& flags) { tables::CopyList(LockedFlags, flags); }
void CTask::GetChildTasks(std::vector<int>& ids) const { tables::CopyList(ids, ChildTasks); }
void CTask::GetCombChildTasks(std::vector<int>& ids) const { tables::CopyList(ids, CombChildTasks); }
// Appends without looking for the ID first, so adding the same child twice lists it twice.
void CTask::AddChildTask(int id) { ChildTasks.push_back(vbINT32(id)); }

namespace {
// One item of the legacy layout: read, then stored into every destination
// that is not null (the block of the record's own type), or dropped.
template <class T, class... D> void Take(vbFieldReader& r, D*... destinations) {
  // The read takes place even when every destination is null. Skipping it would leave the reader
  // on this item and shift all later ones.
  T value{};
  r(value);
  ((destinations ? void(*destinations = value) : void()), ...);
}

// The field m of block b, or null when the record is not of b's type.
template <class B, class T> T* At(B* b, T B::*m) { return b ? &(b->*m) : nullptr; }

// One legacy code yields both the constrained and the unconstrained method. A null block is
// skipped, so the caller can pass both candidates without testing the type.
template <class B> void SetLegacyMethods(B* b, long code) {
  if (!b)
    return;
  b->ConsMethod = legacy::ConsMethod(code, kOptSQP);
  b->UnconsMethod = legacy::UnconsMethod(code);
}
} // namespace

// TaskType must already be read, since it decides whether the method items are present at all and
// which block receives them. A type outside the range goes straight on to the counts.
void CTask::ReadLegacy(vbFieldReader& r) {
  const long type = TaskType;
  if (type >= kDGOTask && type <= kNGOTask) {
    // Only the block of the record's own type takes the items.
    CDGOControl* g = type == kDGOTask ? &m_DGOControl : nullptr;
    CRSAControl* s = type == kRSATask ? &m_RSAControl : nullptr;
    CDOEControl* d = type == kDOETask ? &m_DOEControl : nullptr;
    CNGOControl* n = type == kNGOTask ? &m_NGOControl : nullptr;
    const int version = r.Version();
    using I = vbINT32;
    using F = vbFLOAT64;

    // Reused for four different items, so each value must be consumed before the next read into
    // it.
    vbINT32 code;
    r(code); // the legacy method code
    SetLegacyMethods(g, code);
    SetLegacyMethods(s, code);
    // The non-gradient block keeps the code as read, while the other two store translated methods.
    if (n)
      n->Method = code;
    r(Title); r(AnalysisProgram); r(ProgramArguments); r(DVTransferFile); r(RespTransferFile);
    Take<I>(r, At(g, &CDGOControl::Print), At(s, &CRSAControl::Print));
    Take<I>(r, At(g, &CDGOControl::Minimize), At(s, &CRSAControl::Minimize),
            At(n, &CNGOControl::Minimize));
    Take<F>(r, At(g, &CDGOControl::CT), At(s, &CRSAControl::CT));
    // One position can serve different fields: here it is CTMIN for two of the types and
    // VioConsTol for the non-gradient one.
    Take<F>(r, At(g, &CDGOControl::CTMIN), At(s, &CRSAControl::CTMIN),
            At(n, &CNGOControl::VioConsTol));
    Take<F>(r, At(g, &CDGOControl::DELOBJ), At(s, &CRSAControl::DELOBJ));
    Take<F>(r, At(g, &CDGOControl::DABOBJ), At(s, &CRSAControl::DABOBJ));
    Take<I>(r, At(g, &CDGOControl::ISCAL), At(s, &CRSAControl::ISCAL));
    Take<I>(r, At(g, &CDGOControl::ITMAX), At(s, &CRSAControl::ITMAX), At(n, &CNGOControl::MaxIter));
    Take<I>(r, At(g, &CDGOControl::JTMAX), At(s, &CRSAControl::JTMAX));
    Take<I>(r, At(g, &CDGOControl::ITRMOP), At(s, &CRSAControl::ITRMOP),
            At(n, &CNGOControl::IterConv));
    Take<I>(r, At(g, &CDGOControl::ITRMST), At(s, &CRSAControl::ITRMST));
    // Older records lack these items, and the fields then keep the values the block already holds.
    if (version >= 6) {
      Take<I>(r); // an int that no block keeps
      Take<F>(r, At(g, &CDGOControl::PENALT), At(s, &CRSAControl::PENALT));
      Take<F>(r, At(g, &CDGOControl::PMULT), At(s, &CRSAControl::PMULT));
      Take<F>(r, At(g, &CDGOControl::PENLTD), At(s, &CRSAControl::PENLTD));
      Take<F>(r, At(g, &CDGOControl::PMULTD), At(s, &CRSAControl::PMULTD));
    }
    r(code); // the legacy gradient flag
    if (g)
      g->IGRAD = legacy::IGRAD(code);
    Take<F>(r, At(g, &CDGOControl::FDCH));
    Take<F>(r, At(g, &CDGOControl::FDCHM));
    if (version >= 4) {
      Take<std::string>(r, At(g, &CDGOControl::GradExe));
      Take<std::string>(r, At(g, &CDGOControl::GradCmd));
      Take<std::string>(r, At(g, &CDGOControl::GradIn));
      Take<std::string>(r, At(g, &CDGOControl::GradOut));
    }
    Take<I>(r, At(s, &CRSAControl::MinPoints));
    Take<I>(r, At(s, &CRSAControl::MaxPoints));
    Take<I>(r, At(s, &CRSAControl::NumIterCnv));
    Take<F>(r, At(s, &CRSAControl::RelLinearML));
    Take<F>(r, At(s, &CRSAControl::RelMixedML));
    Take<F>(r, At(s, &CRSAControl::RelQuadML));
    Take<F>(r, At(s, &CRSAControl::AbsLinearML));
    Take<F>(r, At(s, &CRSAControl::AbsMixedML));
    Take<F>(r, At(s, &CRSAControl::AbsQuadML));
    Take<F>(r, At(s, &CRSAControl::RelHardCnv), At(n, &CNGOControl::RelObjTol));
    Take<F>(r, At(s, &CRSAControl::AbsHardCnv), At(n, &CNGOControl::AbsObjTol));
    Take<F>(r, At(s, &CRSAControl::RelSoftCnv), At(n, &CNGOControl::RelDVTol));
    Take<F>(r, At(s, &CRSAControl::AbsSoftCnv), At(n, &CNGOControl::AbsDVTol));
    // For an experiment task this sets Method, which must happen before the next item because that
    // item is filed under it.
    Take<I>(r, At(s, &CRSAControl::InitDOE), At(d, &CDOEControl::Method));
    r(code); // the sub-model code, or the option of the experiment method
    if (s)
      s->SubModelCode = code;
    if (d) {
      // A method code outside the option list has no place to take it.
      const long method = d->Method;
      // With Method 2 the code goes to Options[2], provided the list has at least three entries;
      // with Method -1 it is dropped.
      if (method >= 0 && static_cast<size_t>(method) < d->Options.size())
        d->Options[static_cast<size_t>(method)] = code;
    }
    Take<I>(r, At(s, &CRSAControl::ModelOrder), At(d, &CDOEControl::Model));
    Take<I>(r, At(d, &CDOEControl::DVarConstFlag));
    Take<I>(r, At(d, &CDOEControl::Action));
    r(code); // the number of D-optimal points, 0: no selection
    if (d) {
      d->DOptimalPoints = code;
      // The flag is derived from the count: 12 points give flag 1, and 0 points give flag 0.
      d->DOptimalFlag = long(code) != 0 ? 1 : 0;
    }
    r(AnalyzeFlags);
    // Before version 5 no locks were stored, so the list is filled to match AnalyzeFlags, which
    // must be read first: three analyze flags give three zeros.
    if (version >= 5)
      r(LockedFlags);
    else
      LockedFlags.assign(AnalyzeFlags.size(), vbINT32(0));
    if (version >= 7) {
      Take<I>(r, At(n, &CNGOControl::PopSize));
      Take<I>(r, At(n, &CNGOControl::FixedSeedFlag));
      Take<I>(r, At(n, &CNGOControl::MinIter));
      Take<F>(r, At(n, &CNGOControl::Inertia));
      Take<F>(r, At(n, &CNGOControl::TrustParam1));
      Take<F>(r, At(n, &CNGOControl::TrustParam2));
      Take<I>(r, At(n, &CNGOControl::CrossOverType));
      Take<F>(r, At(n, &CNGOControl::CrossOverProb));
      Take<F>(r, At(n, &CNGOControl::MutationProb));
    }
  }
  // From here on the items are present for every task type. The random counts and the combination
  // parent and children are not in this layout and keep their earlier values.
  ModelCounts(r);
  r(CreateTime);
  r(ParentTask);
  r(ChildTasks);
  if (type == kRSATask) {
    // The legacy record's numbers of points always applied.
    m_RSAControl.MinPointsFlag = 1;
    m_RSAControl.MaxPointsFlag = 1;
  }
}
