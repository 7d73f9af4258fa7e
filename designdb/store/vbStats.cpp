/*
 * Prints plain-text diagnostics of a block data file to a stream the caller supplies: figures for
 * the whole file, for one block and its object, or for the library's own version constants. The
 * figures are fetched from the vbDatabase as they are printed, and the file's revision letter
 * decides which lock sections appear. No lock is taken here, and the stream is neither flushed nor
 * closed. An exception leaves the lines already printed in place and passes on through
 * morv::Relog.
 */
#include "store/vbStats.h"

#include "journal/MorvErr.h"

namespace {

// fprintf is variadic and converts no class object to a number, so stored integers must be
// unpacked to a plain int before they meet %d.
int I(vbINT32 v) { return static_cast<int>(v.PackBits()); }
unsigned U(vbUINT32 v) { return static_cast<unsigned>(v.PackBits()); }
// Revisions B and C, in either case, have a file lock header; the record lock header in VBStats is
// for C alone.
bool HasLockHeader(char r) { return r == 'B' || r == 'b' || r == 'C' || r == 'c'; }

} // namespace

void VBDStats(FILE* stream, vbDatabase* db) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const char rev = db->GetRevisionLetter();
    fprintf(stream, "\n");
    fprintf(stream, "----- VBD file statistics -----\n");
    fprintf(stream, "\n");
    fprintf(stream, "----- Static information -----\n");
    fprintf(stream, "File Name:         %s\n", db->GetFileName().c_str());
    fprintf(stream, "File Signature:    %s\n", db->GetSignature().c_str());
    // A zero or blank letter is spelled out, since %c would emit a NUL byte or an invisible space.
    if (rev == 0 || rev == ' ')
      fprintf(stream, "Revision Letter:   Zero\n");
    else
      fprintf(stream, "Revision Letter:   %c\n", rev);
    fprintf(stream, "Library Version:   %d\n", I(db->GetVersion()));
    fprintf(stream, "File Header Size:  %d\n", db->FileHeaderSize());
    fprintf(stream, "Block Header Size: %d\n", db->VBHeaderSize());
    fprintf(stream, "Static area size:  %d\n", I(db->StaticArea()));
    // The length the file has with the changes still in the store's cache.
    const long long size =
        db->IsOpen() ? db->FileLength() : static_cast<long long>(vbDatabase::FileSize(db->GetFileName()));
    fprintf(stream, "Static file size:  %d\n", static_cast<int>(size));
    fprintf(stream, "\n");
    fprintf(stream, "----- Dynamic Information -----\n");
    fprintf(stream, "File Status:     %s%s\n", db->IsOpen() ? "Open " : "Closed ",
            db->IsWriteable() ? "Read/Write " : "Read/Only ");
    fprintf(stream, "Free Space:      %d\n", I(db->GetVBDFreeSpace()));
    fprintf(stream, "End of File:     %d\n", I(db->GetEOF()));
    fprintf(stream, "Heap Start:      %d\n", I(db->GetHeapStart()));
    fprintf(stream, "Highest Block:   %d\n", I(db->GetHighestVB()));
    fprintf(stream, "Total Blocks:    %d\n", I(db->VBTotal()));
    vbINT32 deleted, removed;
    // Fills both counts through the pointers, so it must run before they are printed; its own
    // result goes in the parentheses.
    const vbINT32 listed = db->VBDeleted(&deleted, &removed);
    fprintf(stream, "Deleted/Removed: %d/%d (%d)\n", I(deleted), I(removed), I(listed));
    if (HasLockHeader(rev)) {
      vbFileLockHeader lock;
      db->ReadFileLockHdr(&lock);
      fprintf(stream, "\n");
      fprintf(stream, "----- Lock Header Information -----\n");
      fprintf(stream, "File Lock Protect:     %u\n", U(lock.Protect));
      fprintf(stream, "File Read Lock Value:  %d\n", static_cast<int>(U(lock.ReadLock)));
      fprintf(stream, "File Write Lock Value: %d\n", static_cast<int>(U(lock.WriteLock)));
    }
    fprintf(stream, "\n");
  });
}

// blockAddress is where the block header starts, not the object address a record keeps, which lies
// VBHeaderSize() bytes further on.
void VBStats(FILE* stream, vbDatabase* db, vbINT32 blockAddress) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbBlockHeader h;
    db->ReadBlockHdr(&h, blockAddress);
    fprintf(stream, "\n");
    fprintf(stream, "----------------------------\n");
    fprintf(stream, "----- Block Statistics -----\n");
    fprintf(stream, "Address      = %d\n", I(blockAddress));
    // %-8x pads with blanks on the right, not with zeros: 0x1f prints as 0x1f and six spaces.
    fprintf(stream, "Check Word   = 0x%-8x\n", U(h.CheckWord));
    fprintf(stream, "Length       = %d\n", static_cast<int>(U(h.Length)));
    // Only the low byte is the status character: 0x4E prints as N, the status that the index
    // rebuild takes for a stored object.
    fprintf(stream, "Status       = %c\n", static_cast<char>(U(h.Status) & 0xFFu));
    fprintf(stream, "Next Deleted = %d\n", I(h.NextDeleted));
    fprintf(stream, "\n");
    const vbINT32 object = blockAddress + db->VBHeaderSize();
    fprintf(stream, "----- Object Statistics -----\n");
    fprintf(stream, "Object Length  = %d\n", static_cast<int>(db->ObjectLength(object)));
    if (db->HasChecksums()) {
      unsigned long stored = 0, computed = 0;
      db->ReadObjectChecksum(object, &stored, &computed);
      fprintf(stream, "Stored CRC     = 0x%-8x\n", static_cast<unsigned>(stored));
      fprintf(stream, "Calculated CRC = 0x%-8x\n", static_cast<unsigned>(computed));
      // A mismatch is only reported in the text and the output continues, whereas reading a record
      // throws CChecksum.
      if (stored != computed) {
        fprintf(stream, "ERROR: Object checksum does not match!\n");
        fprintf(stream, "       Rebuild the file to recover valid data.\n");
      }
    }
    const char rev = db->GetRevisionLetter();
    if (rev == 'C' || rev == 'c') {
      vbRecordLockHeader lock;
      // Takes the block address, unlike the object length and checksum calls above.
      db->ReadRecordLockHdr(&lock, blockAddress);
      fprintf(stream, "\n");
      fprintf(stream, "----- Record Lock Statistics -----\n");
      fprintf(stream, "Record Lock Protect:     %d\n", static_cast<int>(U(lock.Protect)));
      fprintf(stream, "Record Read Lock Value:  %d\n", static_cast<int>(U(lock.ReadLock)));
      fprintf(stream, "Record Write Lock Value: %d\n", static_cast<int>(U(lock.WriteLock)));
      fprintf(stream, "\n");
    } else {
      fprintf(stream, "\n");
    }
  });
}

void EchoVBDVersion(FILE* stream) {
  morv::Relog(__FILE__, __LINE__, [&] {
    fprintf(stream, "VBD Runtime Library Version:  %d\n", I(vbDatabase::VBDVersion));
    fprintf(stream, "VBD Runtime Library Revision: %c\n", vbDatabase::VBDSignature[7]);
  });
}
