// Shared pieces of the maintenance tests: a small study made in a fresh
// folder and closed again, the log stream captured, byte access to the
// study's files, and a snapshot of what the database holds as its users reach
// it: through the index.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "session/CLock.h"
#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "session/study_fixture.h"
#include "store/MorvBaseKey.h"
#include "store/vbPersistent.h"
#include "store/vbFileIO.h"
#include "store/vbRecord.h"
#include "support/legacy_store.h"
#include "maintenance/snapshot_fixture.h"

namespace morvtest {

// The snapshot without the keys of the given class and key integers.
inline Snapshot Without(Snapshot s, const vbRecordClass& cls, std::array<long, 3> key) {
  char name[vbPersistent::kKeyBufferSize];
  s.erase(std::to_string(cls.slot) + ":" + vbframe::MakeKey(cls.keyCount, key, name));
  return s;
}

// The text of the exception of the family that run throws; "" when it
// returns.
inline std::string FailureOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const CMorvErr& e) {
    return e.what();
  }
  return "";
}

// Bytes of a file (WordAt and PutWordAt, support/legacy_store.h, read and
// change them).
inline std::string FileBytes(const std::string& path) { return ReadFile(path); }

// Block addresses of the data file, in file order, walking a clean file by
// its block lengths from the heap start (revision C).
inline std::vector<long> Blocks(const std::string& bytes) {
  std::vector<long> blocks;
  const long eof = static_cast<long>(WordAt(bytes, 4));
  for (long at = static_cast<long>(WordAt(bytes, 8)); at < eof;
       at += static_cast<long>(WordAt(bytes, static_cast<std::size_t>(at) + 4)))
    blocks.push_back(at);
  return blocks;
}

// A store file of revision C with one block per letter of statuses ('N' in
// use, 'D' deleted, 'R' removed), in that order. Object i holds an object
// header (class ID 1000 x (i + 1), its own address) and 10 x (i + 1) bytes
// 'a' + i, and a correct checksum. Returns the block addresses.
inline std::vector<long> MakeStore(const std::string& path, const std::string& statuses) {
  vbDatabase db;
  db.Create(path, vbINT32(0L), 'C');
  std::vector<long> objects;
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    const unsigned long n = 10ul * (i + 1);
    const vbINT32 a = db.Alloc(8 + n, vbDBFirstFit);
    const vbObjectHeader header{vbINT32(static_cast<long>(1000 * (i + 1))), a};
    db.Write(&header, sizeof header, a, false, true);
    const std::string body(n, static_cast<char>('a' + i));
    db.Write(body.data(), n, vbCurrAddress, false, true);
    db.WriteObjectChecksum(a);
    objects.push_back(long(a));
  }
  std::vector<long> blocks;
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    if (statuses[i] != 'N')
      db.Delete(objects[i], statuses[i] == 'R');
    blocks.push_back(objects[i] - db.VBHeaderSize());
  }
  db.Close();
  return blocks;
}

// Runs work in a child process armed to end in the middle of its n-th file
// change (store/vbFileIO.h), its log kept quiet; the child's exit status: 0
// when work returned, 3 when it threw, vbio::kCrashStatus when the crash
// came, -1 when it did not exit.
inline int RunEndedAt(long n, const std::function<void()>& work) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    LogCapture quiet;
    vbio::CrashAtChange(n);
    try {
      work();
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MaintenanceTest : public ::testing::Test {
protected:
  // The study: inputs 1 to 6, responses 1 to 3, an equation and a link
  // auxiliary object, and the three records every database has; inputs 2
  // and 5 are removed again, so free blocks lie among the records in use and
  // a compaction moves the records behind them.
  void SetUp() override {
    OpenDatabase(m_base);
    POD* pod = GetPOD();
    for (int i = 1; i <= 6; ++i)
      Store(pod, In{.id = i, .name = "x" + std::to_string(i), .lower = -1.0 * i, .upper = 10.0 * i});
    for (int i = 1; i <= 3; ++i)
      Store(pod, Out{.id = i, .name = "g" + std::to_string(i)});
    StoreStudy(pod,
               {Aux{.id = 7, .type = CAuxiliary::kEquation, .args = "a,b", .name = "f",
                    .body = "a*b"},
                Aux{.id = 8, .type = CAuxiliary::kLink, .values = {1, 2}}},
               {});
    CInput gone(pod);
    for (int id : {2, 5}) {
      gone.DB_ID = id;
      ASSERT_TRUE(gone.RemoveObject());
    }
    CloseDatabase();
    m_log.Clear();
  }
  void TearDown() override { CloseDatabase(); }

  std::string Data() const { return m_base + ".mrb"; }
  std::string Index() const { return m_base + ".mrx"; }
  // The record's object address, found through the index.
  long AddressOf(const vbRecordClass& cls, std::array<long, 3> key) const {
    POD pod(Data());
    MorvBaseKey prototype;
    pod.Open(Data(), Index(), prototype, vbINT32(registry::kTreeOrder), vbDBReadWrite, 1,
             vbINT32(0L), registry::kTreeSlots);
    CLock lock(&pod, 0);
    char name[vbPersistent::kKeyBufferSize];
    MorvBaseKey k(vbframe::MakeKey(cls.keyCount, key, name), vbINT32(0L), vbINT32(0L)), scratch;
    if (!pod.Index(static_cast<unsigned>(cls.slot))->Find(k, scratch, true))
      return 0;
    return long(k.GetObjectAddress());
  }
  // The log since the last Clear, time stamps as "(T)", the folder as
  // "<dir>", and source line numbers as "N".
  std::string Log() const {
    std::string text = m_log.Text();
    for (std::size_t at; (at = text.find(m_dir.path().string())) != std::string::npos;)
      text.replace(at, m_dir.path().string().size(), "<dir>");
    static const std::regex line(R"((at line |\.cpp \()\d+)");
    return std::regex_replace(text, line, "$1N");
  }

  TempDir m_dir;
  std::string m_base = m_dir.file("study");
  LogCapture m_log;
};

} // namespace morvtest
