// MFileRebuild: the compaction and repair of a data file. Every block in use
// is copied, in file order, into a new file of the current revision; free
// blocks are left out and stretches that hold no valid block are skipped by
// resynchronising on the next one. The original is replaced only by the
// rename of the complete, synced new file, so a failure at any point before
// leaves it exactly as it was.
#include <cstdio>
#include <sys/stat.h>
#include <vector>

#include "maintenance/Maintenance.h"
#include "maintenance/ToolFrame.h"
#include "store/vbFileIO.h"
#include "store/vbPersistent.h"

namespace {

struct RebuildCounts {
  long long written = 0, writtenBytes = 0;
  long long compressed = 0, compressedBytes = 0;
  long long unrecoverable = 0;
};

// Copies the object at old address a (n bytes, object header included) into
// a new block of to: the class ID as it was, the own address set to the new
// block, the rest byte for byte, and a fresh checksum. An object whose stored
// checksum does not match is reported and copied all the same: what it holds
// is all there is of it. buffer is kept across objects.
void CopyObject(vbDatabase& from, vbDatabase& to, vbINT32 a, unsigned long n,
                std::vector<unsigned char>& buffer) {
  vbObjectHeader header;
  from.Read(&header, sizeof header, a);
  const unsigned long rest = n - sizeof header;
  if (buffer.size() < rest)
    buffer.resize(rest);
  if (rest > 0)
    from.Read(buffer.data(), rest, vbCurrAddress);
  unsigned long stored = 0, computed = 0;
  if (!from.ReadObjectChecksum(a, &stored, &computed)) {
    LWarn("Current checksum (0x%-8x) does not match stored checksum (0x%-8x).\n",
          static_cast<unsigned>(computed), static_cast<unsigned>(stored));
    LPrint("    Old object at address %d\n", static_cast<int>(long(a) + 8));
    LPrint("    This object may be corrupt.\n");
  }
  const vbINT32 b = to.Alloc(n, vbDBFirstFit);
  header.ObjectAddress = b;
  to.Write(&header, sizeof header, b, false, true);
  if (rest > 0)
    to.Write(buffer.data(), rest, vbCurrAddress, false, true);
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

// Puts the complete new file in place of the old one: synced first, given the
// old file's permissions, renamed over it (one atomic step), and the folder
// synced so that the rename survives a crash.
void Replace(vbDatabase& fresh, const std::string& newFile, const std::string& dataFile) {
  fresh.Flush();
  if (!fresh.Pager().Sync())
    throw CFileWrite(__FILE__, __LINE__);
  fresh.Close();
  struct stat st;
  if (stat(dataFile.c_str(), &st) == 0)
    chmod(newFile.c_str(), st.st_mode & 07777);
  if (rename(newFile.c_str(), dataFile.c_str()) != 0) {
    LError("Could not rename new file (%s) to %s\n", newFile.c_str(), dataFile.c_str());
    throw CAccessViolation(__FILE__, __LINE__);
  }
  if (!vbio::SyncFolder(dataFile))
    throw CFileWrite(__FILE__, __LINE__);
}

} // namespace

void MFileRebuild(const std::string& dataFile) {
  using namespace maintdetail;
  RunTool(__FILE__, __LINE__, mbanner::kFileRebuild, dataFile, [&] {
    // Read-only: nothing the walk learns about damage is written back into
    // the original.
    HeldStore old(dataFile, vbDBReadOnly);
    vbDatabase& db = old.Db();
    PreCheck(&db, false);
    db.ReadFileHdr();
    const long long size = db.FileLength();
    const long staticSize = db.StaticArea();
    const long long first = db.FindFirstVB(vbINT32(0L)).PackBits();
    if (first == 0 && db.GetVBDFreeSpace() != 0)
      throw CFileCorrupt(__FILE__, __LINE__);

    const std::string newFile = dataFile + ".new";
    vbDatabase fresh;
    fresh.Create(newFile, staticSize, kCurrentRevision);
    CopyStaticArea(db, fresh, size);
    RebuildCounts c;
    c.writtenBytes = staticSize + db.FileHeaderSize();
    std::vector<unsigned char> buffer;
    WalkBlocks(
        db, first, size,
        [&](long long pos, const vbBlockHeader& h) {
          const long long length = h.Length.PackBits();
          if (h.Status == kInUse) {
            const long long n = ObjectBytes(db, h);
            // A block in use too small for an object header holds no object.
            if (n < static_cast<long long>(sizeof(vbObjectHeader))) {
              ++c.unrecoverable;
              return;
            }
            CopyObject(db, fresh, static_cast<long>(pos + db.VBHeaderSize()),
                       static_cast<unsigned long>(n), buffer);
            ++c.written;
            c.writtenBytes += length;
          } else if (h.Status == kDeleted || h.Status == kRemoved) {
            ++c.compressed;
            c.compressedBytes += length;
          }
        },
        [&](long long) { ++c.unrecoverable; });
    old.Release();
    Replace(fresh, newFile, dataFile);

    LPrint("%d variable blocks were written (%d bytes)\n", static_cast<int>(c.written),
           static_cast<int>(c.writtenBytes));
    LPrint("%d variable blocks were compressed out (%d bytes)\n", static_cast<int>(c.compressed),
           static_cast<int>(c.compressedBytes));
    LPrint("%d unrecoverable blocks were found\n", static_cast<int>(c.unrecoverable));
    if (staticSize > 0)
      LPrint("%u bytes of static area data were written\n", static_cast<unsigned>(staticSize));
    if (c.unrecoverable > 0 && staticSize == 0)
      LWarn("\nBad blocks existed. The index file MUST be rebuilt!\n\n");
  });
}
