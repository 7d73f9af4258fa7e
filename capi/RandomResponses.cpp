// Random responses of the study: a response made the mean of a random group
// (followed by its standard deviation and probability of failure) and back,
// the system probability of failure at the head of the transfer order that
// exists while any random response does, and the random settings of all
// responses. The edits run on a GroupEdit (RandomGroups.h): checked whole,
// then written.
#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "RandomGroups.h"
#include "StudyKinds.h"
#include "StudyObjects.h"

using namespace capi;

namespace {

constexpr const char* kSetRandom = "MORV_Set_Resp_Random";
constexpr const char* kSetDeterministic = "MORV_Set_Resp_Deterministic";
constexpr const char* kResetSystem = "MORV_Reset_Resp_System_POF";
constexpr const char* kGetInfo = "MORV_Get_Resp_Random_Info";

// The entries of a group in transfer order: parameter codes and the
// suffixes of their names.
constexpr int kGroupEntries = 3;
constexpr int kGroupCodes[kGroupEntries] = {kRandMean, kRandStdDev, kRandPOF};
constexpr const char* kGroupSuffixes[kGroupEntries] = {"_mean", "_std_dev", "_POF"};

bool IsSystemPOF(long code) { return code == kRandSeriesPOF || code == kRandParallelPOF; }

// The mean of a random response that is still random.
bool IsRandomMean(const CResp& rec) {
  return long(rec.IsRandomFlag) == 1 && long(rec.RandParam) == kRandMean;
}

// "... with ID = <id> from the database.\n", with a blank before "from",
// unlike ResponseNotStored; both are kept as user programs read them.
std::string NotStoredSpaced(int id) {
  return "Could not get the response object with ID = " + Printed(id) + " from the database.\n";
}

// Which entry of a group the response after the mean should be.
std::string NotIdentified(int k) {
  return k == 0 ? "Could not identify the standard deviation of the response.\n"
                : "Could not identify the POF of the response.\n";
}

} // namespace

extern "C" {

int MORV_Set_Resp_Random(int* n, int* ids, int* randomId, const double* lower, const double* upper,
                         const double* lowerScale, const double* upperScale) {
  return Entry(kSetRandom, [&](const Call& c) {
    const void* given[] = {n, ids, randomId, lower, upper, lowerScale, upperScale};
    for (int i = 0; i < 7; ++i)
      if (!given[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    const int listed = std::max(*n, 0);
    const std::string head = Header(c.Function());
    const std::string readBlock = head + "Could not get a response object from the database.\n";
    const ReadTexts read{&readBlock, ResponseNotStored};
    const std::string putting = PuttingText(RespKind::kWord);
    const std::string putNew = head + "Could not put a response object into the database.\n";
    const auto setEntry = [&](CResp& rec, int k) {
      rec.IsRandomFlag = 1;
      rec.RandParam = kGroupCodes[k];
      SetBounds(rec, lower[k], upper[k]);
      SetScales(rec, lowerScale[k], upperScale[k]);
    };
    return EditGroups<RespKind>(c, ids, listed, nullptr, [&](GroupEdit<RespKind>& edit, int&) {
      int count = listed;
      int p = FindID(ids, listed, *randomId);
      // An empty list names no system probability of failure: nothing is
      // read from it.
      bool system = false;
      if (count > 0 && ids[0] > 0) {
        CResp* first = nullptr;
        if (const int rc = edit.Read(ids[0], first, read); rc != MORV_OK)
          return rc;
        system = long(first->IsRandomFlag) == 1 && IsSystemPOF(long(first->RandParam));
      }
      if (!system) {
        // The first random response: a system probability of failure, made
        // from the defaults, heads the transfer order.
        for (int j = count - 1; j >= 0; --j)
          if (const int rc = edit.Move(j, j + 1, 1, read, putting); rc != MORV_OK)
            return rc;
        CResp& head = edit.Create(0);
        head.IsRandomFlag = 1;
        head.RandParam = kRandSeriesPOF;
        head.Index = 1ul;
        head.Name = "System POF";
        edit.Put(head, putting);
        ++count;
        if (p >= 0)
          ++p;
      }
      if (p < 0) {
        // A new group behind the list.
        for (int k = 0; k < kGroupEntries; ++k) {
          CResp& rec = edit.Create(static_cast<std::size_t>(count + k));
          rec.Index = static_cast<unsigned long>(count + 1 + k);
          rec.Type = CResp::kIndependent;
          rec.Name = "resp_" + std::to_string(count + 1 + k) + kGroupSuffixes[k];
          setEntry(rec, k);
          edit.Put(rec, putNew);
        }
        return MORV_OK;
      }
      // Response p becomes the mean; room is made behind it.
      CResp* main = nullptr;
      if (const int rc = edit.Read(edit.IdAt(p), main, read); rc != MORV_OK)
        return rc;
      for (int j = count - 1; j > p; --j)
        if (const int rc = edit.Move(j, j + 2, 2, read, putNew); rc != MORV_OK)
          return rc;
      const std::string base = main->Name;
      main->Name = base + kGroupSuffixes[0];
      setEntry(*main, 0);
      edit.Put(*main, putting);
      for (int k = 1; k < kGroupEntries; ++k) {
        CResp& rec = edit.Create(static_cast<std::size_t>(p + k));
        rec.Index = static_cast<unsigned long>(p + 1 + k);
        rec.Name = base + kGroupSuffixes[k];
        setEntry(rec, k);
        edit.Put(rec, putting);
      }
      return MORV_OK;
    });
  });
}

int MORV_Set_Resp_Deterministic(int randomId, int* n, int* ids) {
  return Entry(kSetDeterministic, [&](const Call& c) {
    if (const int rc = RefuseDeterministic(c, randomId, "Database ID of a random response", n,
                                           "Number of responses", ids))
      return rc;
    const int found = FindID(ids, *n, randomId);
    if (found < 0)
      return c.Refuse("Could not find the database ID of the required random response ( " +
                      Printed(randomId) + " )\nIn the provided array of response IDs.\n");
    const std::string getting = GettingText(RespKind::kWord);
    const std::string otherBlock =
        Header(c.Function()) + "Could not get a response object from the database.\n";
    const std::string putting = PuttingText(RespKind::kWord);
    const ReadTexts readMain{&getting, nullptr};
    const ReadTexts read{&otherBlock, NotStoredSpaced};
    return EditGroups<RespKind>(c, ids, *n, n, [&](GroupEdit<RespKind>& edit, int& count) {
      int p = found;
      CResp* main = nullptr;
      if (const int rc = edit.Read(randomId, main, readMain); rc != MORV_OK)
        return rc;
      if (long(main->IsRandomFlag) != 1)
        return MORV_OK;
      if (long(main->RandParam) != kRandMean)
        return c.Refuse("The supplied database ID of the random response ( " + Printed(randomId) +
                        " )\ndoes not correspond to the main entry of the random "
                        "response.\n");
      main->IsRandomFlag = 0;
      if (main->Name.size() >= 5 && main->Name.compare(main->Name.size() - 5, 5, "_mean") == 0)
        main->Name.erase(main->Name.size() - 5);
      edit.Put(*main, putting);
      // Another random response remains when a mean that is still random
      // stands in the list (a response made deterministic keeps its code).
      bool remains = false;
      for (int k = 1; k < count && !remains; ++k) {
        if (k == p)
          continue;
        const int id = edit.IdAt(static_cast<std::size_t>(k));
        if (id < 0)
          // "elemnt" and the missing blanks are kept as user programs read
          // them.
          return c.Fail(MORV_ERR_NO_DB, "One of the database IDs of the responses provided in the "
                                        "input array "
                                        "has\nan illegal value ( " +
                                            Printed(id) +
                                            ").\nThis value should be >= 0.This entry is the " +
                                            Printed(k + 1) + "elemnt of the input array.\n");
        CResp* other = nullptr;
        if (const int rc = edit.Read(id, other, read); rc != MORV_OK)
          return rc;
        remains = IsRandomMean(*other);
      }
      if (!remains) {
        // The system probability of failure goes with the last random
        // response.
        const int first = edit.IdAt(0);
        if (first < 0)
          return c.Fail(MORV_ERR_NO_DB, "The database IDs of the first response (System POF) has\n"
                                        "an illegal value ( " +
                                            Printed(first) + ").\nThis value should be >= 0.\n");
        CResp* system = nullptr;
        if (const int rc = edit.Read(first, system, read); rc != MORV_OK)
          return rc;
        if (!IsSystemPOF(long(system->RandParam)))
          return c.Fail(MORV_ERR_RANDOM_ENTRY, "Could not identify the System POF response.\n");
        edit.Remove(first);
        if (const int rc = edit.CloseGap(0, count, read, putting); rc != MORV_OK)
          return rc;
        --p;
      }
      for (int k = 0; k < kGroupEntries - 1; ++k) {
        // The standard deviation and the probability of failure follow the
        // mean in the list; one that is not there is never looked for
        // beyond it.
        if (p + 1 >= count)
          return c.Fail(MORV_ERR_RANDOM_ENTRY, NotIdentified(k));
        const int e = edit.IdAt(static_cast<std::size_t>(p + 1));
        if (e < 1)
          return c.Fail(MORV_ERR_NO_DB,
                        "Database ID of the response object has an illegal value ( " + Printed(e) +
                            " )\n"
                            "This value should be positive.\n"
                            "This database ID was passed into the function as\n"
                            "an element of the array of database IDs.\n"
                            "This is element number " +
                            Printed(p + 2) + ".\n");
        CResp* entry = nullptr;
        if (const int rc = edit.Read(e, entry, read); rc != MORV_OK)
          return rc;
        if (long(entry->IsRandomFlag) != 1)
          return MORV_OK;
        if (long(entry->RandParam) != kGroupCodes[k + 1])
          return c.Fail(MORV_ERR_RANDOM_ENTRY, NotIdentified(k));
        edit.Remove(e);
        if (const int rc = edit.CloseGap(static_cast<std::size_t>(p + 1), count, read, putting);
            rc != MORV_OK)
          return rc;
      }
      return MORV_OK;
    });
  });
}

int MORV_Reset_Resp_System_POF(int id, int kind, double lower, double upper, double lowerScale,
                               double upperScale) {
  const auto notSystem = [id](const char* what) {
    return "The response database ID specified ( " + Printed(id) + " ) does not correspond to\n" +
           what;
  };
  return ChangeEntry<RespKind>(
      kResetSystem, id,
      [&](const Call& c) {
        return IsSystemPOF(kind)
                   ? 0
                   : c.Refuse(IllegalValue(Arg::Second, "Type of the system POF", kind,
                                           "The allowed values are " + Printed(kRandSeriesPOF) +
                                               " and " + Printed(kRandParallelPOF) + "\n"));
      },
      [&](const Call& c, CResp& rec) {
        if (long(rec.IsRandomFlag) != 1)
          return c.Refuse(notSystem("a random response.\n"));
        if (!IsSystemPOF(long(rec.RandParam)))
          return c.Refuse(notSystem("a system POF response.\n"));
        rec.RandParam = kind;
        SetBounds(rec, lower, upper);
        SetScales(rec, lowerScale, upperScale);
        return 0;
      },
      "Database ID of a system POF response");
}

int MORV_Get_Resp_Random_Info(int* ids, int* randomFlags, int* parameterCodes, int* groupNumbers) {
  return Entry(kGetInfo, [&](const Call& c) {
    const void* outs[] = {ids, randomFlags, parameterCodes, groupNumbers};
    for (int i = 0; i < 4; ++i)
      if (!outs[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    const std::string head = Header(c.Function());
    int count = 0, group = 0;
    return GetAll<RespKind>(c, &count, head + "Could not get IDs of all responses.\n",
                            head + "Could not get a response object from the database.\n",
                            NotStoredSpaced, [&](CResp& rec, int i) {
                              const long flag = long(rec.IsRandomFlag), code = long(rec.RandParam);
                              ids[i] = static_cast<int>(long(rec.DB_ID));
                              randomFlags[i] = static_cast<int>(flag);
                              parameterCodes[i] = static_cast<int>(code);
                              // Standard deviations and probabilities of failure, the system's
                              // included, belong to no group of their own.
                              groupNumbers[i] = flag != 1 || code == kRandMean ? ++group : -1;
                            });
  });
}

} // extern "C"
