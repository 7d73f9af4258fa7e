// Random variables among the inputs of the study: a design variable made the
// main entry of a random group (followed by constant inputs for the further
// parameters of its distribution) and back, and the random settings of all
// inputs. The edits run on a GroupEdit (RandomGroups.h): checked whole, then
// written.
#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "RandomGroups.h"
#include "RandomParams.h"
#include "StudyKinds.h"
#include "StudyObjects.h"

using namespace capi;

namespace {

constexpr const char* kSetRandom = "MORV_Set_Input_Random";
constexpr const char* kSetDeterministic = "MORV_Set_Input_Deterministic";
constexpr const char* kGetInfo = "MORV_Get_Input_Random_Info";

// The entries of a group in transfer order: their parameter codes and the
// suffixes of their names ("input_<index><suffix>" in a new group, the main
// entry's name and the suffix when an input is made random).
struct GroupLayout {
  int entries;
  int codes[3];
  const char* suffixes[3];
};

GroupLayout LayoutOf(int representation, int distribution) {
  if (representation == kRandMean)
    return {2, {kRandMean, kRandStdDev, 0}, {"_mean", "_std_dev", ""}};
  return {distribution == kDistWeibull ? 3 : 2,
          {kRandParam1, kRandParam2, kRandParam3},
          {"_param1", "_param2", "_param3"}};
}

// "... the input object with ID = <id>from the database.\n" (no blank
// before "from", kept as user programs read it).
std::string NotStoredWithID(int id) {
  return "Could not get the input object with ID = " + Printed(id) + "from the database.\n";
}

// "This allowed values are:\n" (sic) and the values.
std::string ThisAllowed(const std::vector<int>& values) {
  return "This allowed values are:\n" + ValueList(values);
}

// A deterministic input, or a group's entry that is not its main entry.
const char* const kNotMainEntry =
    "The Database ID of the input object to be changed to deterministic\n"
    "does not correspond to the main entry of the random input object.";

// Removes suffix from the end of name, when it ends so.
void CutSuffix(std::string& name, const std::string& suffix) {
  if (name.size() >= suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
}

} // namespace

extern "C" {

int MORV_Set_Input_Random(int* n, int* ids, int* randomId, int representation, int distribution,
                          const double* initial, const double* lower, const double* upper) {
  return Entry(kSetRandom, [&](const Call& c) {
    const void* given[] = {n, ids, randomId};
    for (int i = 0; i < 3; ++i)
      if (!given[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    if (representation != kRandParam1 && representation != kRandMean)
      return c.Refuse(Illegal(Arg::Fourth, "Type of the main parameter for a random variable",
                              Printed(representation), kHasBlankValueInline) +
                      ThisAllowed({kRandParam1, kRandMean}));
    if (distribution < kDistNormal || distribution > kDistWeibull)
      return c.Refuse(Illegal(Arg::Fifth, "Type of the random distribution", Printed(distribution),
                              kHasBlankValueInline) +
                      ThisAllowed({kDistNormal, kDistUniform, kDistLogNormal, kDistWeibull}));
    const void* values[] = {initial, lower, upper};
    for (int i = 0; i < 3; ++i)
      if (!values[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 6)));
    const int listed = std::max(*n, 0);
    const GroupLayout group = LayoutOf(representation, distribution);
    const int p = FindID(ids, listed, *randomId);
    const std::string head = Header(c.Function());
    const std::string readBlock = head + "Could not get an input object from the database.";
    const ReadTexts read{&readBlock, NotStoredWithID};
    const std::string putEntry = PuttingText(InputKind::kWord);
    const std::string putMoved = head + "Could not put an input object into the database.";
    const auto setEntry = [&](CInput& rec, int k) {
      rec.IsRandomFlag = 1;
      rec.RandDist = distribution;
      rec.RandParam = group.codes[k];
      rec.InitialValue = initial[k];
      rec.LowerBound = lower[k];
      rec.UpperBound = upper[k];
    };
    return EditGroups<InputKind>(c, ids, listed, nullptr, [&](GroupEdit<InputKind>& edit, int&) {
      const int m = group.entries;
      if (p < 0) {
        // A new group behind the list; its main entry is independent.
        for (int k = 0; k < m; ++k) {
          CInput& rec = edit.Create(static_cast<std::size_t>(listed + k));
          rec.Index = static_cast<unsigned long>(listed + 1 + k);
          rec.Type = k == 0 ? CInput::kIndependent : CInput::kConstant;
          rec.Name = "input_" + std::to_string(listed + 1 + k) + group.suffixes[k];
          setEntry(rec, k);
          edit.Put(rec, putEntry);
        }
        return MORV_OK;
      }
      // Input p becomes the main entry, keeping its type; room is made
      // behind it for the further entries.
      CInput* main = nullptr;
      if (const int rc = edit.Read(ids[p], main, read); rc != MORV_OK)
        return rc;
      for (int j = listed - 1; j > p; --j)
        if (const int rc = edit.Move(j, j + m - 1, m - 1, read, putMoved); rc != MORV_OK)
          return rc;
      const std::string base = main->Name;
      main->Name = base + group.suffixes[0];
      setEntry(*main, 0);
      edit.Put(*main, putEntry);
      for (int k = 1; k < m; ++k) {
        CInput& rec = edit.Create(static_cast<std::size_t>(p + k));
        rec.Index = static_cast<unsigned long>(p + 1 + k);
        rec.Type = CInput::kConstant;
        rec.Name = base + group.suffixes[k];
        setEntry(rec, k);
        edit.Put(rec, putEntry);
      }
      return MORV_OK;
    });
  });
}

int MORV_Set_Input_Deterministic(int randomId, int* n, int* ids) {
  return Entry(kSetDeterministic, [&](const Call& c) {
    if (const int rc = RefuseDeterministic(c, randomId, "Database ID of the random input object", n,
                                           "Number of input objects", ids))
      return rc;
    const int p = FindID(ids, *n, randomId);
    if (p < 0)
      return c.Refuse("The supplied database ID of the random input object ( " + Printed(randomId) +
                      " )\n"
                      "was not found among the supplied array of database IDs of\n"
                      "all input objects.\n");
    const std::string getting = GettingText(InputKind::kWord);
    const std::string putting = PuttingText(InputKind::kWord);
    const std::string movedBlock =
        Header(c.Function()) + "Could not get an input object from the database.\n";
    const ReadTexts readMain{&getting, nullptr};
    const ReadTexts readFurther{nullptr, NotStoredWithID};
    const ReadTexts readMoved{&movedBlock, NotStoredWithID};
    return EditGroups<InputKind>(c, ids, *n, n, [&](GroupEdit<InputKind>& edit, int& count) {
      CInput* main = nullptr;
      if (const int rc = edit.Read(randomId, main, readMain); rc != MORV_OK)
        return rc;
      if (long(main->IsRandomFlag) != 1)
        return MORV_OK;
      const long code = main->RandParam;
      const long distribution = main->RandDist;
      if (code == kRandParam1)
        CutSuffix(main->Name, "_param1");
      else if (code == kRandMean)
        CutSuffix(main->Name, "_mean");
      else
        return c.Refuse(kNotMainEntry);
      main->IsRandomFlag = 0;
      edit.Put(*main, putting);
      const int further = distribution == kDistWeibull && code == kRandParam1 ? 2 : 1;
      for (int k = 0; k < further; ++k) {
        // The further entries follow the main entry in the list; one that
        // is not there is never looked for beyond it.
        if (p + 1 >= count)
          return c.Refuse(kNotMainEntry);
        const int e = edit.IdAt(static_cast<std::size_t>(p + 1));
        if (e < 1)
          return c.Fail(MORV_ERR_NO_DB, "Illegal database ID of the input object ( " + Printed(e) +
                                            " ) encountered in the array of database IDs.\n"
                                            "This is element # " +
                                            Printed(p + 2) +
                                            // "fuinction" is kept as user programs read it.
                                            " in the array of database IDs passed into "
                                            "this fuinction.\n");
        CInput* entry = nullptr;
        if (const int rc = edit.Read(e, entry, readFurther); rc != MORV_OK)
          return rc;
        if (long(entry->IsRandomFlag) != 1)
          return MORV_OK; // the rest of the list stays as it is
        const long got = entry->RandParam;
        const bool expected =
            k == 0 ? got == kRandParam2 || got == kRandStdDev : got == kRandParam3;
        if (!expected)
          return c.Fail(MORV_ERR_NO_DB,
                        std::string(k == 0 ? "Could not recognize the standard deviation (or "
                                             "second parameter) for\n"
                                           : "Could not recognize the third parameter for\n") +
                            "the random input object with database ID = " + Printed(e) + "\n");
        edit.Remove(e);
        if (const int rc =
                edit.CloseGap(static_cast<std::size_t>(p + 1), count, readMoved, putting);
            rc != MORV_OK)
          return rc;
      }
      return MORV_OK;
    });
  });
}

int MORV_Get_Input_Random_Info(int* ids, int* randomFlags, int* parameterCodes,
                               int* distributionCodes, int* groupNumbers) {
  return Entry(kGetInfo, [&](const Call& c) {
    const void* outs[] = {ids, randomFlags, parameterCodes, distributionCodes, groupNumbers};
    for (int i = 0; i < 5; ++i)
      if (!outs[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    const std::string head = Header(c.Function());
    int count = 0, group = 0;
    return GetAll<InputKind>(
        c, &count, head + "Could not get IDs of all the input objects.\n",
        head + "Could not get an input object.\n", NotStoredWithID, [&](CInput& rec, int i) {
          const long flag = long(rec.IsRandomFlag), code = long(rec.RandParam);
          ids[i] = static_cast<int>(long(rec.DB_ID));
          randomFlags[i] = static_cast<int>(flag);
          parameterCodes[i] = static_cast<int>(code);
          distributionCodes[i] = static_cast<int>(long(rec.RandDist));
          // A further entry belongs to the group of the main entry before it.
          groupNumbers[i] = flag == 1 && !CarriesRandomVariable(code) ? -1 : ++group;
        });
  });
}

} // extern "C"
