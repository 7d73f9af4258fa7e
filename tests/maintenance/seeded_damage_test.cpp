// The recovery of a study holding a finished optimization after seeded damage:
// 1 to 4 bytes changed in its data or its index file, trial after trial from
// one fixed seed. After each recovery the study either reads back exactly as
// before the damage, or the recovery said what it set aside and every record
// still stored reads back as it was stored; a study that opened before opens
// after.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "maintenance/Maintenance.h"
#include "maintenance/RebuildParts.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "tasks/CTask.h"
#include "maintenance/maintenance_fixture.h"

namespace fs = std::filesystem;
using namespace morvtest;

namespace {

const std::string kStudy = std::string(MORV_MAINTENANCE_DATA_DIR) + "/cantilever";

// What a recovery left, as its caller and a user meet it.
enum class Outcome {
  Restored,      // success, and every record reads back as before the damage
  SetAside,      // success with a report, and what is still stored is as stored
  Refused,       // failure, and both files are as they were
  Laundered,     // a record reads back with other bytes than were stored
  DroppedSilent, // records missing without a report
  Unopenable,    // the study opened before the recovery and not after
  ChangedOnFail, // the recovery failed but changed the files
};
constexpr const char* kOutcomeNames[] = {"restored",       "set aside with report",
                                         "refused, files unchanged", "laundered",
                                         "dropped silently", "unopenable after",
                                         "changed on failure"};

// Whether OpenDatabase takes the study (on a copy: opening may rebuild).
bool Opens(const std::string& base, const std::string& scratch) {
  for (const char* ext : {".mrb", ".mrx"}) {
    fs::remove(scratch + ext);
    if (fs::exists(base + ext))
      fs::copy_file(base + ext, scratch + ext);
  }
  try {
    OpenDatabase(scratch);
    CloseDatabase();
    return true;
  } catch (const CMorvErr&) {
    CloseDatabase();
    return false;
  }
}

// The record a snapshot key names, as the rebuild's report names it:
// "CDPoint (1, 17)".
std::string RecordOf(const std::string& snapshotKey) {
  const std::size_t colon = snapshotKey.find(':');
  const vbRecordClass* cls = registry::kAll[std::stoi(snapshotKey.substr(0, colon))];
  std::vector<long> key;
  for (int i = 0; i < cls->keyCount; ++i)
    key.push_back(std::stol(snapshotKey.substr(colon + 1 + 11 * static_cast<std::size_t>(i), 11)));
  return maintdetail::RecordName(cls->id, key);
}

// Every record a report names as set aside or lost.
std::set<std::string> Named(const MRebuildReport& report) {
  std::set<std::string> names;
  for (const MSetAside& s : report.setAside) {
    if (s.kind != MSetAside::kUnreadable)
      names.insert(maintdetail::RecordName(s.classID, s.key));
    names.insert(s.lost.begin(), s.lost.end());
  }
  return names;
}

// A fresh folder on the memory file system when there is one (no crash is
// tested here, and the recoveries' syncs cost nothing there), removed with
// the object.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string t = (fs::is_directory("/dev/shm") ? std::string("/dev/shm")
                                                  : fs::temp_directory_path().string()) +
                    "/morv_damage.XXXXXX";
    if (!mkdtemp(t.data()))
      throw std::runtime_error("mkdtemp");
    m_path = t;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

} // namespace

TEST(SeededDamage, RecoveryNeverMakesAStudyWorse) {
  TempDir home;
  ScratchFolder dir;
  const std::string base = dir.file("study"), scratch = dir.file("scratch");
  fs::copy_file(kStudy + ".mrb", base + ".mrb");
  fs::copy_file(kStudy + ".mrx", base + ".mrx");
  LogCapture log;
  const Snapshot stored = TakeSnapshot(base);
  const std::string clean[] = {FileBytes(base + ".mrb"), FileBytes(base + ".mrx")};

  std::mt19937 random(20240531u);
  int counts[2][std::size(kOutcomeNames)] = {};
  constexpr int kTrials = 100;
  for (int trial = 0; trial < kTrials; ++trial) {
    const int file = trial % 3 == 2 ? 1 : 0; // two data-file trials for one of the index
    std::string bytes = clean[file];
    const int n = 1 + static_cast<int>(random() % 4);
    std::string where;
    for (int i = 0; i < n; ++i) {
      const std::size_t at = random() % bytes.size();
      bytes[at] = static_cast<char>(bytes[at] ^ (1 + random() % 255));
      where += " " + std::to_string(at);
    }
    SCOPED_TRACE("trial " + std::to_string(trial) + (file ? ", index" : ", data") + " at" + where);
    WriteFile(base + ".mrb", file == 0 ? bytes : clean[0]);
    WriteFile(base + ".mrx", file == 1 ? bytes : clean[1]);
    const std::string damaged[] = {FileBytes(base + ".mrb"), FileBytes(base + ".mrx")};
    const bool openedBefore = Opens(base, scratch);

    bool failed = false;
    MRebuildReport report;
    try {
      report = MFileRebuild(base + ".mrb");
      MIndexRebuildCheck(base, true);
    } catch (const CMorvErr&) {
      failed = true;
    }
    Outcome outcome;
    if (failed) {
      const bool unchanged = fs::exists(base + ".mrx") && FileBytes(base + ".mrb") == damaged[0] &&
                             FileBytes(base + ".mrx") == damaged[1];
      outcome = unchanged ? Outcome::Refused
                : openedBefore && !Opens(base, scratch) ? Outcome::Unopenable
                                                         : Outcome::ChangedOnFail;
    } else {
      const Snapshot now = TakeSnapshot(base);
      bool changed = false, unnamed = false;
      std::set<std::string> carried;
      for (const MSetAside& s : report.carriedOver)
        carried.insert(maintdetail::RecordName(s.classID, s.key));
      for (const auto& [key, record] : now)
        changed |= stored.count(key) ? stored.at(key) != record : !carried.count(RecordOf(key));
      const std::set<std::string> named = Named(report);
      for (const auto& [key, record] : stored)
        if (!now.count(key) && !named.count(RecordOf(key)))
          unnamed = true;
      outcome = changed                  ? Outcome::Laundered
                : unnamed                ? Outcome::DroppedSilent
                : !Opens(base, scratch)  ? Outcome::Unopenable
                : report.Clean()         ? Outcome::Restored
                                         : Outcome::SetAside;
      if (outcome == Outcome::Restored) {
        EXPECT_EQ(now, stored);
      }
    }
    ++counts[file][static_cast<int>(outcome)];
    EXPECT_TRUE(outcome == Outcome::Restored || outcome == Outcome::SetAside ||
                outcome == Outcome::Refused)
        << kOutcomeNames[static_cast<int>(outcome)];
  }
  for (int file = 0; file < 2; ++file) {
    std::printf("seeded damage, %s file:", file ? "index" : "data");
    for (std::size_t o = 0; o < std::size(kOutcomeNames); ++o)
      if (counts[file][o] > 0)
        std::printf(" %s %d;", kOutcomeNames[o], counts[file][o]);
    std::printf("\n");
  }
}

// A record that other records refer to is set aside with what refers to it:
// the task with the records kept under its ID, a design point with the
// iterations whose current or best design it is, an iteration with the
// result it is the last or best of, the result with its task.
TEST(SeededDamage, SetAsideWithWhatRefersToIt) {
  TempDir home;
  ScratchFolder dir;
  const std::string base = dir.file("study");
  fs::copy_file(kStudy + ".mrb", base + ".mrb");
  fs::copy_file(kStudy + ".mrx", base + ".mrx");
  LogCapture log;
  // What the study's records say of each other, and where they are.
  long lastIter = 0, bestPoint = 0;
  std::map<std::string, long> address;
  {
    OpenDatabase(base);
    CResult result(GetPOD());
    result.TaskID = 1;
    ASSERT_TRUE(result.GetObject());
    lastIter = long(result.LastIter);
    CIter last(GetPOD());
    last.TaskID = 1;
    last.Iteration = lastIter;
    last.SubIteration = 0;
    ASSERT_TRUE(last.GetObject());
    bestPoint = long(last.BestPoint);
    CTask task(GetPOD());
    task.TaskID = 1;
    ASSERT_TRUE(task.FindObject());
    CDPoint point(GetPOD());
    point.TaskID = 1;
    point.PointID = bestPoint;
    ASSERT_TRUE(point.FindObject());
    address = {{"task", long(task.GetAddress())},
               {"point", long(point.GetAddress())},
               {"iteration", long(last.GetAddress())},
               {"result", long(result.GetAddress())}};
    CloseDatabase();
  }
  const std::string clean[] = {FileBytes(base + ".mrb"), FileBytes(base + ".mrx")};
  struct Case {
    const char* record; // whose object is damaged
    std::string named;  // as the report names it
    std::string referredBy;
  };
  const Case cases[] = {
      {"task", "CTask (1)", "1 CDVar, 1 CDResp, 1 CDCons, 1 CDObj, 1 CDLink, 1 CDEqn, 1 CResult, "
                            "131 CDPoint, 16 CIter, 1 CDSet, 1 CMessage, 1 CRApproxMod"},
      {"point", "CDPoint (1, " + std::to_string(bestPoint) + ")",
       "CIter (1, " + std::to_string(lastIter) + ", 0)"},
      {"iteration", "CIter (1, " + std::to_string(lastIter) + ", 0)", "CResult (1)"},
      {"result", "CResult (1)", "CTask (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::string bytes = clean[0];
    bytes[static_cast<std::size_t>(address.at(c.record)) + 20] ^= 0x01;
    WriteFile(base + ".mrb", bytes);
    WriteFile(base + ".mrx", clean[1]);
    const MRebuildReport report = MFileRebuild(base + ".mrb");
    ASSERT_EQ(report.setAside.size(), 1u);
    const MSetAside& s = report.setAside[0];
    EXPECT_EQ(s.kind, MSetAside::kChecksum);
    EXPECT_TRUE(s.keyFromIndex);
    EXPECT_EQ(maintdetail::RecordName(s.classID, s.key), c.named);
    const std::string describe = s.Describe();
    EXPECT_NE(describe.find("; referred to by " + c.referredBy), std::string::npos) << describe;
    EXPECT_NE(FileBytes(base + ".salvage").find(describe), std::string::npos);
    fs::remove(base + ".salvage");
  }
}
