// MFileRebuild: the compaction and repair of a data file. Every intact block
// in use is copied, in file order, into a new file of the current revision;
// free blocks are left out; what cannot be trusted (an object whose checksum
// does not match, a stretch that holds no valid block, a block in use that a
// sound index does not know) is set aside whole in the salvage file and
// named, never copied under a fresh checksum. The new data file and, when the
// database has one, a new index built from it are checked, and only then put
// in place of the originals (RebuildParts.h), so a failure or a crash at any
// point leaves either the old files or the new ones.
//
// The walk over the old file trusts a block's length where it is confirmed:
// by the object's checksum, or by a whole block starting right behind it.
// Elsewhere it looks for the next whole block from just behind the block's
// header, so that a damaged length never swallows the blocks after it, and
// what lies between is a stretch of its own.
#include <cstdio>
#include <vector>

#include "maintenance/Maintenance.h"
#include "maintenance/RebuildParts.h"
#include "maintenance/ToolFrame.h"
#include "store/vbCRC32.h"
#include "store/vbFileIO.h"
#include "store/vbJournal.h"
#include "store/vbPersistent.h"

namespace {

using namespace maintdetail;

constexpr long long kObjectHead = sizeof(vbObjectHeader);
constexpr long long kKeysAt = kObjectHead + 4; // key integers follow the record version

std::uint32_t Word(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

// One piece of the old data file as the walk found it.
struct Found {
  enum Kind { kObject, kFree, kStretch };
  Kind kind = kStretch;
  long long pos = 0, length = 0; // the block, or the stretch
  bool inUse = false;            // an object: its block says so, or the index does
  bool holds = false;            // an object: its stored checksum matches
  long classID = 0;              // an object: as its header reads
  std::vector<long> key;         // an object of a registered class: as its bytes read
  unsigned long stored = 0, computed = 0;
};

// The walk over the old data file, from the heap start to the last byte the
// file really has.
class OldFileWalk {
public:
  OldFileWalk(vbDatabase& db, OldIndexKeys& index)
      : m_db(db), m_index(index), m_end(db.FileLength()), m_hs(db.VBHeaderSize()) {}

  std::vector<Found> Walk(long long from) {
    std::vector<Found> found;
    long long pos = from;
    while (pos < m_end) {
      vbBlockHeader h;
      if (!ReadBlockBefore(m_db, pos, m_end, h) || (Object(h) && ObjectBytes(m_db, h) < kObjectHead)) {
        Found s;
        s.pos = pos;
        s.length = NextBlock(pos + 1) - pos;
        m_index.Unknown(s.pos, s.pos + s.length);
        found.push_back(s);
        pos += s.length;
        continue;
      }
      const long long length = h.Length.PackBits();
      Found f;
      f.pos = pos;
      f.length = Extent(pos, length);
      if (Object(h) || Indexed(pos, h)) {
        Read(pos, h, f);
        f.inUse = h.Status == kInUse || !Object(h);
        if (f.holds)
          f.length = length; // the checksum confirms it
        if (f.inUse)
          m_index.Confirm(pos + m_hs, f.holds ? &f.classID : nullptr, f.holds ? &f.key : nullptr);
      } else {
        f.kind = Found::kFree;
      }
      found.push_back(f);
      pos += f.length;
    }
    return found;
  }

  std::string Bytes(long long pos, long long n) {
    std::string bytes(static_cast<std::size_t>(n), '\0');
    m_db.Read(bytes.data(), static_cast<unsigned long>(n), static_cast<long>(pos));
    return bytes;
  }

private:
  // Anything but a free block may hold an object in use.
  static bool Object(const vbBlockHeader& h) {
    return h.Status != kDeleted && h.Status != kRemoved;
  }
  // A free block that the index leads to, with an intact object of the
  // indexed class and key: its status is what is damaged.
  bool Indexed(long long pos, const vbBlockHeader& h) {
    const IndexedRecord* r = m_index.At(pos + m_hs);
    if (!r || ObjectBytes(m_db, h) < kObjectHead)
      return false;
    Found f;
    Read(pos, h, f);
    if (!f.holds || f.classID != r->cls->id)
      return false;
    for (std::size_t i = 0; i < f.key.size(); ++i)
      if (f.key[i] != r->key[i])
        return false;
    return true;
  }
  // The bytes the block at pos takes when nothing but its length tells: the
  // length, unless a whole block starts inside it (the length is then what
  // is damaged, and the block ends there). Where no whole block starts
  // right behind it, the walk meets the damage there as a stretch.
  long long Extent(long long pos, long long length) {
    vbBlockHeader h;
    if (pos + length >= m_end || ReadBlockBefore(m_db, pos + length, m_end, h))
      return length;
    const long long next = NextBlock(pos + m_hs);
    return next < pos + length ? next - pos : length;
  }
  // The first whole block at or after from; the end of the file when none.
  long long NextBlock(long long from) {
    vbBlockHeader h;
    for (long long p = from; p + static_cast<long long>(sizeof h) <= m_end; ++p)
      if (ReadBlockBefore(m_db, p, m_end, h))
        return p;
    return m_end;
  }
  // The object of the block at pos: class, key and checksum.
  void Read(long long pos, const vbBlockHeader& h, Found& f) {
    f.kind = Found::kObject;
    const long long n = ObjectBytes(m_db, h);
    const bool checksums = m_db.HasChecksums();
    const std::string bytes = Bytes(pos + m_hs, n + (checksums ? 4 : 0));
    f.classID = static_cast<long>(static_cast<std::int32_t>(Word(bytes, 0)));
    f.key.clear();
    if (const vbRecordClass* cls = ClassOf(f.classID))
      for (int i = 0; i < cls->keyCount && kKeysAt + 4 * (i + 1) <= n; ++i)
        f.key.push_back(static_cast<std::int32_t>(Word(bytes, static_cast<std::size_t>(kKeysAt + 4 * i))));
    f.computed = checksums ? vbCRC32(bytes.data(), static_cast<std::size_t>(n)) : 0;
    f.stored = checksums ? Word(bytes, static_cast<std::size_t>(n)) : 0;
    f.holds = f.stored == f.computed;
  }

  vbDatabase& m_db;
  OldIndexKeys& m_index;
  const long long m_end;
  const long long m_hs;
};

// Copies an intact object (n bytes, object header included) into a new block
// of to: its own address set to the new block, the rest byte for byte, and
// its checksum, which is the one it had but for the address.
void CopyObject(std::string bytes, vbDatabase& to) {
  const vbINT32 b = to.Alloc(static_cast<unsigned long>(bytes.size()), vbDBFirstFit);
  vbObjectHeader header;
  std::copy(bytes.begin(), bytes.begin() + kObjectHead, reinterpret_cast<char*>(&header));
  header.ObjectAddress = b;
  std::copy(reinterpret_cast<const char*>(&header), reinterpret_cast<const char*>(&header) + kObjectHead,
            bytes.begin());
  to.Write(bytes.data(), static_cast<unsigned long>(bytes.size()), b, false, true);
  to.WriteObjectChecksum(b);
}

// The static area behind the old file header goes to the same place behind
// the new one (the data file of a design database has none).
void CopyStaticArea(vbDatabase& from, vbDatabase& to, long long size) {
  const long staticSize = from.StaticArea();
  if (staticSize <= 0)
    return;
  if (from.FileHeaderSize() + staticSize > size)
    throw CFileCorrupt(__FILE__, __LINE__);
  std::vector<unsigned char> bytes(static_cast<size_t>(staticSize));
  from.Read(bytes.data(), bytes.size(), from.FileHeaderSize());
  to.Write(bytes.data(), bytes.size(), to.FileHeaderSize(), false, true);
}

// Reads the old index's keys, when the database has an index of a revision
// this program reads; a damaged one gives what could be read (unsound).
void ReadOldIndex(HeldDatabase& held, const StudyFiles& f, OldIndexKeys& keys) {
  if (!vbDatabase::Exists(f.index))
    return;
  try {
    {
      vbDatabase probe;
      probe.Open(f.index, vbDBReadOnly);
      const char letter = probe.GetRevisionLetter();
      if (letter != 'C' && letter != 'c')
        return;
    }
    keys.Read(held.Open(f.data, f.index, vbDBReadOnly));
    held.Close();
  } catch (const CMorvErr&) {
    // In the log: the index cannot name what is set aside.
    try {
      held.Close();
    } catch (const CMorvErr&) {
      // In the log too; nothing was written.
    }
  }
}

// What the rebuild writes into the salvage file for what it set aside.
std::string SalvageSection(const std::string& data, const MRebuildReport& report,
                           const std::vector<std::string>& bytes) {
  std::string text = "Rebuild of " + data + ": " + report.Counts() + "\n";
  for (std::size_t i = 0; i < report.setAside.size(); ++i)
    text += "  " + report.setAside[i].Describe() + "\n" +
            HexLines(bytes[i], report.setAside[i].offset) + "\n";
  return text;
}

} // namespace

MRebuildReport MFileRebuild(const std::string& dataFile) {
  using namespace maintdetail;
  MRebuildReport report;
  const StudyFiles f(dataFile);
  bool replaced = false;
  RunTool(
      __FILE__, __LINE__, mbanner::kFileRebuild, dataFile,
      [&] {
        MStatus(dataFile);
        HeldDatabase held(dataFile);
        OSFileLock fileLock(dataFile);
        // Read-only: nothing the walk learns about damage is written back
        // into the original.
        vbDatabase db;
        db.Open(dataFile, vbDBReadOnly);
        PreCheck(&db, false);
        db.ReadFileHdr();
        const long long size = db.FileLength();
        const long staticSize = db.StaticArea();
        if (db.FindFirstVB(vbINT32(0L)).PackBits() == 0 && db.GetVBDFreeSpace() != 0)
          throw CFileCorrupt(__FILE__, __LINE__);
        OldIndexKeys keys;
        ReadOldIndex(held, f, keys);
        f.ClearWork();

        OldFileWalk walk(db, keys);
        const long long heap = db.GetHeapStart().PackBits();
        const std::vector<Found> found = walk.Walk(heap);
        const bool sound = keys.Sound();

        vbDatabase fresh;
        fresh.Create(f.newData, staticSize, kCurrentRevision);
        CopyStaticArea(db, fresh, size);
        report.writtenBytes = staticSize + db.FileHeaderSize();
        report.salvageFile = f.salvage;
        std::vector<std::string> setAsideBytes;
        const long long hs = db.VBHeaderSize();
        for (const Found& x : found) {
          if (x.kind == Found::kFree) {
            ++report.compressed;
            report.compressedBytes += x.length;
            continue;
          }
          MSetAside s;
          s.offset = x.pos;
          s.bytes = x.length;
          if (x.kind == Found::kStretch) {
            ++report.unrecoverable;
            s.kind = MSetAside::kUnreadable;
            for (const IndexedRecord* r : sound ? keys.Within(x.pos, x.pos + x.length)
                                                : std::vector<const IndexedRecord*>{})
              s.lost.push_back(RecordName(r->cls->id, {r->key.begin(), r->key.begin() + r->cls->keyCount}));
          } else {
            const IndexedRecord* r = sound ? keys.At(x.pos + hs) : nullptr;
            s.classID = r ? r->cls->id : x.classID;
            s.keyFromIndex = r != nullptr;
            if (r)
              s.key.assign(r->key.begin(), r->key.begin() + r->cls->keyCount);
            else
              s.key = x.key;
            // An intact object in use is carried over: the new index is
            // built from the data file. One whose status is damaged only
            // when the index says it is in use.
            if (x.holds && (x.inUse || r)) {
              CopyObject(walk.Bytes(x.pos + hs, x.length - hs - (db.HasChecksums() ? 4 : 0)), fresh);
              ++report.written;
              report.writtenBytes += x.length;
              if (sound && !r) {
                s.kind = MSetAside::kNotIndexed;
                report.carriedOver.push_back(s);
              }
              continue;
            }
            if (!x.holds) {
              LWarn("Current checksum (0x%-8x) does not match stored checksum (0x%-8x).\n",
                    static_cast<unsigned>(x.computed), static_cast<unsigned>(x.stored));
              LPrint("    Old object at address %d\n", static_cast<int>(x.pos + hs + 8));
              LPrint("    This object may be corrupt.\n");
            }
            s.kind = x.holds ? MSetAside::kBadStatus : MSetAside::kChecksum;
          }
          report.setAside.push_back(s);
          setAsideBytes.push_back(walk.Bytes(x.pos, x.length));
        }
        fresh.Flush();
        if (!fresh.Pager().Sync())
          throw CFileWrite(__FILE__, __LINE__);
        fresh.Close();

        // The new files are checked before anything replaces the originals.
        CheckNewDataFile(f.newData, report.written);
        const bool indexed = vbDatabase::Exists(f.index);
        if (indexed)
          BuildIndexBeside(f, f.newData, f.newIndex, false);
        FindReferences(f, report.setAside);
        SalvageFile salvage(f.salvage);
        try {
          if (!report.setAside.empty())
            salvage.Append(SalvageSection(f.data, report, setAsideBytes));
          std::vector<std::pair<std::string, std::string>> moves{{f.newData, f.data}};
          if (indexed)
            moves.emplace_back(f.newIndex, f.index);
          fileLock.Release();
          db.Close();
          ReplaceFiles(f.journal, moves);
          replaced = true;
        } catch (...) {
          salvage.Undo();
          throw;
        }

        LPrint("%d variable blocks were written (%d bytes)\n", static_cast<int>(report.written),
               static_cast<int>(report.writtenBytes));
        LPrint("%d variable blocks were compressed out (%d bytes)\n",
               static_cast<int>(report.compressed), static_cast<int>(report.compressedBytes));
        LPrint("%d unrecoverable blocks were found\n", static_cast<int>(report.unrecoverable));
        if (staticSize > 0)
          LPrint("%u bytes of static area data were written\n", static_cast<unsigned>(staticSize));
        if (report.unrecoverable > 0 && staticSize == 0)
          LWarn("\nBad blocks existed. The index file MUST be rebuilt!\n\n");
        if (!report.Clean()) {
          LWarn("%s\n", report.Counts().c_str());
          for (const MSetAside& s : report.setAside)
            LPrint("    %s\n", s.Describe().c_str());
        }
        for (const MSetAside& s : report.carriedOver)
          LWarn("%s\n", s.Describe().c_str());
      },
      [&] {
        // A journal left behind still holds the originals: the next holder
        // of the lock restores them (ReplaceFiles said so).
        if (!replaced && vbio::Exists(f.data)) {
          f.ClearWork();
          if (!vbJournal::IsLive(f.journal))
            LPrint("     Original file was left unchanged\n");
        }
      });
  return report;
}
