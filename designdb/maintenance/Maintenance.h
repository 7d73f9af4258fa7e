// The database maintenance tools: free functions that inspect and repair the
// two files of a design database (data file <base>.mrb, index file
// <base>.mrx) outside normal use. They clear a stuck file lock, check a
// file's permissions, report statistics of the data file and the index, check
// the data file, rebuild it into a compact new file, and compare the index
// with the data file or rebuild the index from it.
//
// The tools open the files on their own, never through the process's open
// database (GetPOD), and:
//   - hold the database's lock directory <base>.lck for their whole run, as
//     every writer does, so that they never work under another process's
//     feet; taking it rolls back a journal <base>.mrj that a crashed writer
//     left, so a tool always sees the files as last committed;
//   - keep other maintenance runs off a file with an operating-system lock
//     (NSFLock), taken without waiting;
//   - report into the log stream: progress through LPrint, problems through
//     LWarn and LError, the store reports (store/vbStats.h) on fMLog.
// Success is the absence of an exception (for MFileRebuild: and a report
// with nothing set aside); the details are in the log. Every
// failure is logged and thrown as an exception of the system's family, after
// the tool printed its end banner and let go of what it held.
//
// Callers: OpenDatabase runs MFileRebuild on a data file of another store
// format and MIndexRebuildCheck(base, true) when the index is missing; a
// recovery runs MFileRebuild(base + ".mrb") then MIndexRebuildCheck(base, true).
// Neither may run while this process holds the database's lock.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class vbDatabase;

// The file exists (CNoFileExists) and its owner may read (CFileRead) and
// write (CFileNotWriteable) it. Only the owner bits count.
void MStatus(const std::string& file);

// An exclusive operating-system lock on the whole file behind the stream,
// asked for without waiting: CFileLock when another holds it. The stream
// must be open for writing. The lock belongs to the stream, so it holds
// against every other opening of the file, in this process too.
void NSFLock(FILE* f);
// CLockViolation when the system refuses.
void NSFUnlock(FILE* f);

// Zeroes the file lock header of a store file (12 bytes at offset 28). A
// revision without that header (A, none) is left unchanged: offset 28 is
// data there.
void MForceUnlock(const std::string& dataFile);

// The data file's header and file report; with blockStats its block counts.
void MFileStats(const std::string& dataFile, bool blockStats);

// Walks every block of an open store, counting blocks and bytes in use and
// free; with eachBlock also prints the block report of every block.
// CFileCorrupt when a bad stretch has no good block after it.
void VBStatistics(vbDatabase* db, bool eachBlock);

// Checks the header of an open store; with full also its end of file, free
// list head, highest block and version. CWrongFileType for a bad signature,
// CFileCorrupt when it counted errors.
void PreCheck(vbDatabase* db, bool full);

// Header check, file report and the report of every block. Refuses a file of
// revision A (CFileNotReady): it must be rebuilt first.
void MFileCheck(const std::string& dataFile);

// One thing a rebuild did not carry into the rebuilt file. Its bytes, whole,
// are in the salvage file <base>.salvage beside the database.
struct MSetAside {
  enum Kind {
    kChecksum,   // an object whose stored checksum does not match
    kNotIndexed, // carried over: an object in use that no key of a sound index leads to
    kBadStatus,  // an intact object in a block whose status word is damaged
    kUnreadable, // a stretch of the file where no block could be found
  };
  Kind kind = kChecksum;
  long long offset = 0; // of the block, or the stretch, in the old data file
  long long bytes = 0;  // set aside from offset on
  long classID = 0;     // as its object header reads (0 for a stretch)
  std::vector<long> key; // its key integers; empty when not known
  bool keyFromIndex = false; // the old index gave the key (else the damaged bytes)
  // A stretch: the records the old index had in it.
  std::vector<std::string> lost;
  // Records of the rebuilt file that refer to this one (a task's records to
  // their task, iterations to their points, a result to its iterations).
  std::vector<std::string> referredBy;

  // "CDPoint (1, 17) at offset 12345 (284 bytes): the checksum does not
  // match; referred to by CIter (1, 5, 0)", on one line.
  std::string Describe() const;
};

// What MFileRebuild did: the counts it logs and what it set aside.
struct MRebuildReport {
  long long written = 0, writtenBytes = 0;
  long long compressed = 0, compressedBytes = 0;
  long long unrecoverable = 0;
  std::string salvageFile; // where the set-aside bytes went
  std::vector<MSetAside> setAside;
  // Intact objects in use that the old index, sound otherwise, had no key
  // for: carried over (the data file is what the index is built from), and
  // named, since a block that was free and whose status was damaged looks
  // the same.
  std::vector<MSetAside> carriedOver;

  // Nothing was set aside or lost: the rebuilt file holds all there was.
  bool Clean() const { return setAside.empty(); }
  // One line: how many objects and stretches, how many bytes, and where.
  std::string Counts() const;
  // Counts() and then every entry's Describe(), one per line, the objects
  // carried over last.
  std::string Listing() const;
};

// Rebuilds a data file into a compact one: every intact block in use is
// copied, in order, into dataFile + ".new" (current revision, no free blocks,
// fresh own addresses). An object whose checksum does not match, and
// anything else that cannot be trusted, is set aside whole in the salvage
// file, reported in the log and in the returned report, and left out.
//
// When the database has an index, a new one is built beside it
// (<index> + ".new") from the new data file. Both new files are checked
// (every object read through its class, every key leading to its record,
// the full header check and every block whole) before they replace the
// originals, under a journal that keeps the originals whole until both are
// in place: a crash at any point leaves the old files or the new ones. A
// failure leaves the originals byte for byte as they were (and says so in
// the log). Without an index, the data file alone is replaced and the index
// is to be built afterwards.
MRebuildReport MFileRebuild(const std::string& dataFile);

// The header of every tree of the index (flag is not used).
void MIndexStats(const std::string& base, bool flag);

// rebuild false: compares the index with the data file, class by class; a
// key missing or leading elsewhere than its record throws CIndexError.
// rebuild true: builds a new index <base>.mrx.new from the data file beside
// the old one and checks it; then moves the old one to <base>.mrx.old, puts
// the new one in its place and removes the backup. A rebuild that fails
// leaves the old index as it was, in its place.
void MIndexRebuildCheck(const std::string& base, const bool rebuild);
