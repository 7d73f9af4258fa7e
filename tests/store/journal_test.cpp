// The journal file kept between commits (layout at the top of
// store/vbJournal.h), on the real file system: journals an older build left
// are rolled back, records past the end mark never are, a read-only opening
// passes an idle journal, and a process keeps its page caches exactly while
// no other process commits.
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/MorvErr.h"
#include "store/store_fixture.h"
#include "store/vbCRC32.h"
#include "store/vbFileIO.h"
#include "store/vbJournal.h"
#include "store/workload_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using storetest::Content;

constexpr std::size_t kPage = 4096;
constexpr std::uint32_t kEndMark = 0xFFFFFFFFu;

void Put(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A journal record as every build writes it: file number, offset, length,
// the copy, and the check over the nonce and all that.
Bytes Record(std::uint32_t nonce, std::uint32_t file, std::uint32_t offset, const Bytes& copy) {
  Bytes r;
  Put(r, file);
  Put(r, offset);
  Put(r, static_cast<std::uint32_t>(copy.size()));
  r.insert(r.end(), copy.begin(), copy.end());
  Bytes n4;
  Put(n4, nonce);
  const std::uint32_t s = vbCRC32Update(vbCRC32Start, n4.data(), 4);
  Put(r, vbCRC32Final(vbCRC32Update(s, r.data(), r.size())));
  return r;
}

// The live header of a journal over the files (name, length at the start).
Bytes LiveHeader(std::uint32_t nonce, const std::vector<std::pair<std::string, long long>>& files) {
  Bytes h = {'M', 'R', 'B', 'J', 'R', 'N', 'L', '1'};
  Put(h, kPage);
  Put(h, nonce);
  Put(h, static_cast<std::uint32_t>(files.size()));
  for (const auto& [name, length] : files) {
    Put(h, static_cast<std::uint32_t>(length));
    Put(h, static_cast<std::uint32_t>(name.size()));
    h.insert(h.end(), name.begin(), name.end());
  }
  Put(h, vbCRC32(h.data(), h.size()));
  return h;
}

Bytes Slice(const Bytes& b, std::size_t at, std::size_t n) {
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(std::min(at + n, b.size())));
}

// Runs body in a child process armed to end in the middle of its crashAt-th
// file change; its exit status.
template <class Body> int InChild(long crashAt, Body&& body) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      vbio::CrashAtChange(crashAt);
      body();
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class KeptJournal : public ::testing::Test {
protected:
  void SetUp() override {
    auto pod = storetest::OpenPod(m_base);
    for (std::size_t i = 0; i < kSteps; ++i) storetest::RunStep(pod.get(), m_steps[i]);
    pod->Close();
  }
  std::string File(const char* ext) const { return m_base + ext; }
  Content Read() { return storetest::ReadContent(storetest::OpenPod(m_base).get(), kRows); }

  static constexpr int kRows = 120;
  static constexpr std::size_t kSteps = 100;
  storetest::LoggedDir m_dir;
  std::string m_base = m_dir.file("db");
  std::vector<storetest::Step> m_steps = storetest::MakeWorkload(kRows);
};

// What an older build left when it crashed between writing the files and
// removing its journal: a live journal without an end mark (the file was made
// anew for each transaction), possibly with the torn tail of a record. The
// files then hold changed pages and grew; the roll-back restores them byte
// for byte and leaves no live journal.
TEST_F(KeptJournal, AnOlderBuildsJournalIsRolledBack) {
  struct Case {
    const char* what;
    bool tornTail;
  };
  const Case cases[] = {{"whole", false}, {"torn tail", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes data = storetest::Bytes(File(".mrb")), index = storetest::Bytes(File(".mrx"));
    const std::uint32_t nonce = 0x5EED1234u;
    Bytes j = LiveHeader(nonce, {{"db.mrb", static_cast<long long>(data.size())},
                                 {"db.mrx", static_cast<long long>(index.size())}});
    // The first and the last page of each file, as they were.
    std::uint32_t file = 0;
    for (const Bytes* f : {&data, &index}) {
      for (std::size_t at : {std::size_t(0), (f->size() - 1) / kPage * kPage}) {
        const Bytes r = Record(nonce, file, static_cast<std::uint32_t>(at), Slice(*f, at, kPage));
        j.insert(j.end(), r.begin(), r.end());
      }
      ++file;
    }
    if (c.tornTail) {
      const Bytes r = Record(nonce, 0, kPage, Slice(data, kPage, kPage));
      j.insert(j.end(), r.begin(), r.begin() + static_cast<long>(r.size() / 2));
    }
    storetest::WriteBytes(File(".mrj"), j);
    // The interrupted transaction's changes: those pages overwritten, and the
    // files grown by three pages.
    for (const char* ext : {".mrb", ".mrx"}) {
      Bytes b = storetest::Bytes(File(ext));
      std::fill(b.begin(), b.begin() + 64, 0xAB);
      std::fill(b.end() - 64, b.end(), 0xCD);
      b.resize(b.size() + 3 * kPage, 0xEF);
      storetest::WriteBytes(File(ext), b);
    }
    EXPECT_TRUE(vbJournal::IsLive(File(".mrj")));
    EXPECT_EQ(Read(), storetest::ContentAfter(m_steps, kSteps));
    EXPECT_FALSE(vbJournal::IsLive(File(".mrj")));
    EXPECT_EQ(storetest::Bytes(File(".mrb")), data);
    EXPECT_EQ(storetest::Bytes(File(".mrx")), index);
  }
}

// A writer ended while it wrote the data file: its journal is complete and
// live, its records end in the end mark, and behind the mark lie bytes an
// earlier, longer transaction left. A record there, even one that carries
// this journal's nonce and a right check, is never written back.
TEST_F(KeptJournal, NothingPastTheEndMarkIsRolledBack) {
  const Bytes data = storetest::Bytes(File(".mrb")), index = storetest::Bytes(File(".mrx"));
  // Change 1 is the journal's write, 2 the data file's.
  const int status = InChild(2, [&] {
    auto pod = storetest::OpenPod(m_base);
    storetest::RunStep(pod.get(), m_steps[kSteps]);
  });
  ASSERT_EQ(status, vbio::kCrashStatus);
  rmdir(File(".lck").c_str());
  ASSERT_TRUE(vbJournal::IsLive(File(".mrj")));
  ASSERT_NE(storetest::Bytes(File(".mrb")), data) << "the data file was not being written";

  Bytes j = storetest::Bytes(File(".mrj"));
  const std::uint32_t nonce = storetest::Word(j, 12);
  std::size_t at = 20;
  for (std::uint32_t f = storetest::Word(j, 16); f > 0; --f) at += 8 + storetest::Word(j, at + 4);
  at += 4;
  int records = 0;
  while (storetest::Word(j, at) != kEndMark) {
    at += 12 + storetest::Word(j, at + 8) + 4;
    ++records;
  }
  EXPECT_GT(records, 0);
  EXPECT_EQ(storetest::Word(j, at + 4), 0u);
  EXPECT_EQ(storetest::Word(j, at + 8), 0u);
  // Past the mark: page 0 of the data file filled with garbage.
  const Bytes forged = Record(nonce, 0, 0, Bytes(kPage, 0x66));
  j.resize(at + 12);
  j.insert(j.end(), forged.begin(), forged.end());
  storetest::WriteBytes(File(".mrj"), j);

  EXPECT_EQ(Read(), storetest::ContentAfter(m_steps, kSteps));
  EXPECT_EQ(storetest::Bytes(File(".mrb")), data);
  EXPECT_EQ(storetest::Bytes(File(".mrx")), index);
}

// The idle journal an open database keeps is nothing to roll back: a
// read-only opening beside it reads the files as they are.
TEST_F(KeptJournal, ReadOnlyOpeningPassesAnIdleJournal) {
  auto writer = storetest::OpenPod(m_base);
  storetest::RunStep(writer.get(), m_steps[kSteps]);
  ASSERT_TRUE(fs::exists(File(".mrj")));
  ASSERT_FALSE(vbJournal::IsLive(File(".mrj")));
  {
    // (Closing a read-only database fails in the trees' header writes, as
    // the trees' Close is made; the destructor logs that.)
    POD reader(File(".mrb"));
    MorvBaseKey key;
    reader.Open(File(".mrb"), File(".mrx"), key, vbINT32(registry::kTreeOrder), vbDBReadOnly, 1,
                vbINT32(0), registry::kTreeSlots);
    EXPECT_EQ(storetest::ReadContent(&reader, kRows), storetest::ContentAfter(m_steps, kSteps + 1));
  }
  writer->Close();
  EXPECT_FALSE(fs::exists(File(".mrj"))) << "a closing database removes its idle journal";
}

// A process that takes the lock again sees what other processes committed
// meanwhile, and keeps its page caches when none did.
TEST_F(KeptJournal, CachesLastUntilAnotherProcessCommits) {
  struct Case {
    const char* what;
    bool writes;
    bool closes; // the other process closes the database: its idle journal goes
    bool kept;   // the caches last
  };
  const Case cases[] = {
      {"another process reads", false, false, true},
      {"another process reads and closes the database", false, true, false},
      {"another process writes", true, false, false},
      {"another process writes and closes the database", true, true, false},
  };
  int version = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pod = storetest::OpenPod(m_base);
    storetest::TRow row(pod.get());
    row.Row = 1;
    row.Values = {double(version)};
    row.PutObject();
    const Content mine = storetest::ReadContent(pod.get(), kRows);
    const std::size_t cached = pod->DataFile()->Pager().CachedPages();
    const int next = version + 1;
    ASSERT_EQ(InChild(0, [&] {
                auto other = storetest::OpenPod(m_base);
                storetest::ReadContent(other.get(), kRows);
                if (c.writes) {
                  storetest::TRow r(other.get());
                  r.Row = 1;
                  r.Values = {double(next)};
                  r.PutObject();
                }
                if (c.closes)
                  other->Close();
                else
                  other.release(); // left open as the process ends: _exit follows
              }),
              0);
    if (c.writes) ++version;
    CLock lock(pod.get(), 0);
    // Only the file header read yet in this scope: a kept cache still holds
    // every page it held, a dropped one that page alone.
    if (c.kept)
      EXPECT_EQ(pod->DataFile()->Pager().CachedPages(), cached);
    else
      EXPECT_LE(pod->DataFile()->Pager().CachedPages(), 1u);
    EXPECT_GT(cached, 1u);
    storetest::TRow back(pod.get());
    back.Row = 1;
    ASSERT_TRUE(back.GetObject());
    EXPECT_EQ(back.Values.size(), 1u);
    EXPECT_EQ(double(back.Values.at(0)), double(version));
    Content expected = mine;
    expected[1] = {double(version)};
    EXPECT_EQ(storetest::ReadContent(pod.get(), kRows), expected);
    lock.UnLock();
    pod->Close();
  }
}

} // namespace
