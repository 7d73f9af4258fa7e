#include "store/vbJournal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/random.h>

#include "journal/MorvErr.h"
#include "store/vbCRC32.h"
#include "store/vbDatabase.h"
#include "store/vbFileIO.h"
#include "store/vbPager.h"

namespace {

constexpr char kMagic[9] = "MRBJRNL1";
constexpr char kIdleMagic[9] = "MRBJIDLE";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kIdleSize = kMagicSize + 8 + 4; // magic, generation, check
constexpr std::size_t kRecordHead = 12; // file number, offset, length
constexpr std::uint32_t kMaxFiles = 2;
constexpr std::uint32_t kEndMark = 0xFFFFFFFFu; // the file number of the end mark
// A journal longer than this after its commit is cut back to its idle
// header, so that one large transaction does not leave its copies on disk.
constexpr long long kKeptBytes = 1 << 20;

std::atomic<long> s_nCommits{0};

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put64(std::string& out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v));
  Put32(out, static_cast<std::uint32_t>(v >> 32));
}

std::uint32_t Get32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A record's check: the nonce, then the record's head and copy.
std::uint32_t RecordCheck(std::uint32_t nonce, const char* record, std::size_t n) {
  std::string n4;
  Put32(n4, nonce);
  std::uint32_t s = vbCRC32Update(vbCRC32Start, n4.data(), 4);
  return vbCRC32Final(vbCRC32Update(s, record, n));
}

// A random number from the system: never the same in two processes that a
// fork made of one (a generator in memory would be).
template <class T> T Drawn() {
  T v = 0;
  unsigned char* p = reinterpret_cast<unsigned char*>(&v);
  std::size_t got = 0;
  while (got < sizeof v) {
    const ssize_t r = getrandom(p + got, sizeof v - got, 0);
    if (r > 0)
      got += static_cast<std::size_t>(r);
    else if (errno != EINTR)
      throw std::runtime_error("getrandom");
  }
  return v;
}

// The idle header of a generation.
std::string IdleHeader(std::uint64_t generation) {
  std::string out(kIdleMagic, kMagicSize);
  Put64(out, generation);
  Put32(out, vbCRC32(out.data(), out.size()));
  return out;
}

// The generation of an idle header (the first kIdleSize bytes of the
// journal); false when they are not one.
bool ParseIdle(const std::string& head, std::uint64_t& generation) {
  if (head.size() < kIdleSize || head.compare(0, kMagicSize, kIdleMagic) != 0 ||
      vbCRC32(head.data(), kIdleSize - 4) != Get32(head, kIdleSize - 4))
    return false;
  generation = Get32(head, kMagicSize) | static_cast<std::uint64_t>(Get32(head, kMagicSize + 4)) << 32;
  return true;
}

// The whole journal file; false when it cannot be read.
bool Slurp(const std::string& path, std::string& out) {
  const int fd = vbio::Open(path, false, false);
  if (fd < 0) return false;
  const long long size = vbio::Size(fd);
  bool ok = size >= 0;
  if (ok) {
    out.assign(static_cast<std::size_t>(size), '\0');
    ok = vbio::ReadAt(fd, out.data(), out.size(), 0) == size;
  }
  vbio::Close(fd);
  return ok;
}

struct JournalFile {
  std::string name;
  long long length;
  int fd = -1;
};

// Parses the header; the offset of the first record, 0 when the header is
// not complete or its check fails.
std::size_t ParseHeader(const std::string& j, std::uint32_t& nonce, std::vector<JournalFile>& files) {
  std::size_t at = kMagicSize + 12;
  if (j.size() < at || j.compare(0, kMagicSize, kMagic) != 0) return 0;
  if (Get32(j, kMagicSize) != vbPager::kPageSize) return 0;
  nonce = Get32(j, kMagicSize + 4);
  const std::uint32_t count = Get32(j, kMagicSize + 8);
  if (count == 0 || count > kMaxFiles) return 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (j.size() < at + 8) return 0;
    const long long length = Get32(j, at);
    const std::size_t k = Get32(j, at + 4);
    at += 8;
    if (k == 0 || j.size() < at + k) return 0;
    files.push_back({j.substr(at, k), length});
    at += k;
  }
  if (j.size() < at + 4 || vbCRC32(j.data(), at) != Get32(j, at)) return 0;
  return at + 4;
}

// The header of a journal for files of the given names and lengths.
std::string Header(std::uint32_t nonce, const std::vector<std::pair<std::string, long long>>& files) {
  std::string out(kMagic, kMagicSize);
  Put32(out, static_cast<std::uint32_t>(vbPager::kPageSize));
  Put32(out, nonce);
  Put32(out, static_cast<std::uint32_t>(files.size()));
  for (const auto& [name, length] : files) {
    Put32(out, static_cast<std::uint32_t>(length));
    Put32(out, static_cast<std::uint32_t>(name.size()));
    out += name;
  }
  Put32(out, vbCRC32(out.data(), out.size()));
  return out;
}

// Appends the record of one page copy.
void PutRecord(std::string& out, std::uint32_t nonce, std::uint32_t file, long long offset,
               const char* bytes, std::size_t n) {
  const std::size_t start = out.size();
  Put32(out, file);
  Put32(out, static_cast<std::uint32_t>(offset));
  Put32(out, static_cast<std::uint32_t>(n));
  out.append(bytes, n);
  Put32(out, RecordCheck(nonce, out.data() + start, out.size() - start));
}

} // namespace

vbJournal::~vbJournal() { CloseFile(); }

void vbJournal::Attach(vbDatabase* file) {
  if (std::find(m_Files.begin(), m_Files.end(), file) != m_Files.end()) return;
  m_Files.push_back(file);
  file->Pager().SetJournaled(true);
  // A file just made has a name the folder may not hold durably yet.
  m_bFolderSynced = false;
}

void vbJournal::Detach(vbDatabase* file) {
  const auto it = std::find(m_Files.begin(), m_Files.end(), file);
  if (it == m_Files.end()) return;
  file->Pager().SetJournaled(false);
  m_Files.erase(it);
}

void vbJournal::CloseFile() {
  vbio::Close(m_nFd);
  m_nFd = -1;
  m_bFolderSynced = false;
}

void vbJournal::OpenFile() {
  if (m_nFd >= 0) return;
  m_nFd = vbio::OpenOrMake(m_sPath);
  if (m_nFd < 0) throw CFileCreation(__FILE__, __LINE__);
  if (!vbio::Identify(m_nFd, m_Id)) {
    CloseFile();
    throw CFileCreation(__FILE__, __LINE__);
  }
  m_bFolderSynced = false;
}

vbJournal::State vbJournal::Look() {
  return morv::Relog(__FILE__, __LINE__, [&]() -> State {
    vbio::FileId id;
    if (!vbio::Identify(m_sPath, id)) {
      CloseFile();
      m_bKnown = false;
      return State::kChanged;
    }
    if (m_nFd < 0 || !(id == m_Id)) {
      // Made anew by another process since this one last looked.
      CloseFile();
      m_bKnown = false;
      m_nFd = vbio::Open(m_sPath, true, false);
      if (m_nFd < 0) m_nFd = vbio::Open(m_sPath, false, false); // a read-only database
      if (m_nFd < 0) throw CFileOpen(__FILE__, __LINE__);
      if (!vbio::Identify(m_nFd, m_Id)) {
        CloseFile();
        throw CFileOpen(__FILE__, __LINE__);
      }
    }
    std::string head(kIdleSize, '\0');
    const long long got = vbio::ReadAt(m_nFd, head.data(), head.size(), 0);
    if (got < 0) throw CFileRead(__FILE__, __LINE__);
    head.resize(static_cast<std::size_t>(got));
    std::uint64_t generation = 0;
    if (!ParseIdle(head, generation)) {
      m_bKnown = false;
      return head.compare(0, kMagicSize, kMagic) == 0 && IsLive(m_sPath) ? State::kLive
                                                                         : State::kChanged;
    }
    const bool same = m_bKnown && generation == m_nGeneration;
    m_bKnown = true;
    m_nGeneration = generation;
    return same ? State::kUnchanged : State::kChanged;
  });
}

bool vbJournal::HasChanges() const {
  if (m_bStarted) return true;
  for (vbDatabase* f : m_Files)
    if (f->Pager().ChangedPages() > 0 || f->OwesChecksums()) return true;
  return false;
}

void vbJournal::WriteCopies() {
  std::string out;
  if (!m_bStarted) {
    m_nNonce = Drawn<std::uint32_t>();
    std::vector<std::pair<std::string, long long>> files;
    for (vbDatabase* f : m_Files)
      files.emplace_back(BaseName(f->GetFileName()), f->Pager().OriginalLength());
    out = Header(m_nNonce, files);
  }
  for (std::size_t i = 0; i < m_Files.size(); ++i)
    for (const vbPager::Original& o : m_Files[i]->Pager().TakeOriginals())
      PutRecord(out, m_nNonce, static_cast<std::uint32_t>(i), o.offset,
                reinterpret_cast<const char*>(o.bytes.data()), o.bytes.size());
  if (out.empty()) return;
  // A transaction starts in the file at the journal's name: one this process
  // still holds open may have been removed since (a roll-back, a rebuild or
  // another opening of the database closing), and copies written there
  // would be lost to a crash.
  if (!m_bStarted && m_nFd >= 0) {
    vbio::FileId id;
    if (!vbio::Identify(m_sPath, id) || !(id == m_Id)) CloseFile();
  }
  const std::size_t records = out.size();
  Put32(out, kEndMark);
  Put32(out, 0);
  Put32(out, 0);
  OpenFile();
  bool ok = vbio::WriteAt(m_nFd, out.data(), out.size(), m_nEnd);
  // The journal's name must survive a crash as surely as its bytes, and so
  // must the names of the files it restores; its bytes start on their way
  // to the disk while the folder is synced.
  if (ok && !m_bFolderSynced) {
    vbio::StartSync(m_nFd);
    ok = m_bFolderSynced = vbio::SyncFolder(m_sPath);
  }
  ok = ok && vbio::Sync(m_nFd);
  if (!ok) throw CFileWrite(__FILE__, __LINE__);
  m_bStarted = true;
  m_nEnd += static_cast<long long>(records);
}

void vbJournal::Seal() {
  const std::uint64_t generation = Drawn<std::uint64_t>();
  const std::string idle = IdleHeader(generation);
  if (!vbio::WriteAt(m_nFd, idle.data(), idle.size(), 0) || !vbio::Sync(m_nFd))
    throw CFileWrite(__FILE__, __LINE__);
  m_bKnown = true;
  m_nGeneration = generation;
  ++s_nCommits;
}

long vbJournal::Commits() { return s_nCommits; }

void vbJournal::Spill() {
  morv::Relog(__FILE__, __LINE__, [&] {
    for (vbDatabase* f : m_Files) f->SettleChecksums();
    WriteCopies();
    for (vbDatabase* f : m_Files)
      if (!f->Pager().WriteBack()) throw CFileWrite(__FILE__, __LINE__);
  });
}

void vbJournal::WriteAppended() {
  morv::Relog(__FILE__, __LINE__, [&] {
    bool any = false;
    for (vbDatabase* f : m_Files) any = any || f->Pager().HasChangedAppended();
    if (!any) return;
    for (vbDatabase* f : m_Files) f->SettleChecksums();
    // The live header (and the copies taken so far) must be on disk before
    // the files grow: the roll-back cuts them back to its lengths.
    if (!m_bStarted) WriteCopies();
    for (vbDatabase* f : m_Files)
      if (!f->Pager().WriteBackAppended()) throw CFileWrite(__FILE__, __LINE__);
  });
}

void vbJournal::Commit() {
  morv::Relog(__FILE__, __LINE__, [&] {
    for (vbDatabase* f : m_Files) f->SettleChecksums();
    if (!HasChanges()) return;
    WriteCopies();
    for (vbDatabase* f : m_Files)
      if (!f->Pager().WriteBack()) throw CFileWrite(__FILE__, __LINE__);
    // Only the files the transaction changed need their sync; the syncs are
    // started together so that their disk writes overlap.
    for (vbDatabase* f : m_Files)
      if (f->Pager().WroteBack()) f->Pager().StartSync();
    for (vbDatabase* f : m_Files)
      if (f->Pager().WroteBack() && !f->Pager().Sync()) throw CFileWrite(__FILE__, __LINE__);
    Seal();
    for (vbDatabase* f : m_Files) f->Pager().Remember();
    // A large transaction's copies are not kept on disk for the small ones
    // that follow (the cut is not synced: the header is idle either way).
    if (m_nEnd > kKeptBytes) vbio::Truncate(m_nFd, static_cast<long long>(kIdleSize));
    m_bStarted = false;
    m_nEnd = 0;
    for (vbDatabase* f : m_Files) f->Pager().EndTransaction();
  });
}

void vbJournal::Discard() {
  for (vbDatabase* f : m_Files) f->DropCache(true);
  m_bStarted = false;
  m_nEnd = 0;
  // The file is opened by its name again: a roll-back removes it.
  CloseFile();
  m_bKnown = false;
}

void vbJournal::RemoveIdle() {
  if (m_bStarted) return;
  CloseFile();
  m_bKnown = false;
  if (vbio::Exists(m_sPath) && !IsLive(m_sPath)) vbio::Remove(m_sPath);
}

bool vbJournal::IsLive(const std::string& path) {
  const int fd = vbio::Open(path, false, false);
  if (fd < 0) return false;
  char magic[kMagicSize];
  const bool maybe = vbio::ReadAt(fd, magic, kMagicSize, 0) == static_cast<long long>(kMagicSize) &&
                     std::memcmp(magic, kMagic, kMagicSize) == 0;
  vbio::Close(fd);
  if (!maybe) return false;
  std::string j;
  std::uint32_t nonce = 0;
  std::vector<JournalFile> files;
  return Slurp(path, j) && ParseHeader(j, nonce, files) != 0;
}

bool vbJournal::RollBack(const std::string& path) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> bool {
    if (!vbio::Exists(path)) return false;
    std::string j;
    if (!Slurp(path, j)) throw CFileRead(__FILE__, __LINE__);
    std::uint32_t nonce = 0;
    std::vector<JournalFile> files;
    std::size_t at = ParseHeader(j, nonce, files);
    if (at == 0) return false; // not live: its transaction never touched the files, or ended
    const std::string folder = Folder(path);
    struct Closer {
      std::vector<JournalFile>& f;
      ~Closer() {
        for (JournalFile& x : f) vbio::Close(x.fd);
      }
    } closer{files};
    for (JournalFile& f : files) {
      f.fd = vbio::Open(folder + f.name, true, false);
      if (f.fd < 0 && vbio::Exists(folder + f.name)) throw CFileOpen(__FILE__, __LINE__);
    }
    while (j.size() >= at + kRecordHead) {
      const std::uint32_t file = Get32(j, at);
      const long long offset = Get32(j, at + 4);
      const std::size_t n = Get32(j, at + 8);
      if (file >= files.size() || n > vbPager::kPageSize || j.size() < at + kRecordHead + n + 4 ||
          RecordCheck(nonce, j.data() + at, kRecordHead + n) != Get32(j, at + kRecordHead + n))
        break; // the end mark, or the torn tail of a journal that was being written
      const int fd = files[file].fd;
      if (fd >= 0 && !vbio::WriteAt(fd, j.data() + at + kRecordHead, n, offset))
        throw CFileWrite(__FILE__, __LINE__);
      at += kRecordHead + n + 4;
    }
    for (JournalFile& f : files)
      if (f.fd >= 0 && (!vbio::Truncate(f.fd, f.length) || !vbio::Sync(f.fd)))
        throw CFileWrite(__FILE__, __LINE__);
    if (!vbio::Remove(path) || !vbio::SyncFolder(path)) throw CFileRemove(__FILE__, __LINE__);
    return true;
  });
}

void vbJournal::Preserve(const std::string& path, const std::vector<std::string>& files) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (files.empty() || files.size() > kMaxFiles) throw CInvalidArgument(__FILE__, __LINE__);
    std::vector<std::string> contents(files.size());
    std::vector<std::pair<std::string, long long>> names;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!Slurp(files[i], contents[i])) throw CFileRead(__FILE__, __LINE__);
      names.emplace_back(BaseName(files[i]), static_cast<long long>(contents[i].size()));
    }
    const std::uint32_t nonce = Drawn<std::uint32_t>();
    std::string out = Header(nonce, names);
    for (std::size_t i = 0; i < files.size(); ++i)
      for (std::size_t at = 0; at < contents[i].size(); at += vbPager::kPageSize)
        PutRecord(out, nonce, static_cast<std::uint32_t>(i), static_cast<long long>(at),
                  contents[i].data() + at,
                  std::min<std::size_t>(vbPager::kPageSize, contents[i].size() - at));
    const int fd = vbio::Open(path, true, true);
    if (fd < 0) throw CFileCreation(__FILE__, __LINE__);
    bool ok = vbio::WriteAt(fd, out.data(), out.size(), 0);
    if (ok) vbio::StartSync(fd);
    ok = ok && vbio::SyncFolder(path) && vbio::Sync(fd);
    vbio::Close(fd);
    if (!ok) {
      vbio::Remove(path);
      throw CFileWrite(__FILE__, __LINE__);
    }
  });
}
