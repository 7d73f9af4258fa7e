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
// Success is the absence of an exception; the details are in the log. Every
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

// Copies every block in use, in order, into a new file dataFile + ".new" of
// the current revision (no free blocks, fresh own addresses and checksums),
// syncs it and renames it over dataFile. The original stays untouched until
// the rename replaces it whole; a failure leaves it as it was. The index must
// be rebuilt afterwards: every object moved.
void MFileRebuild(const std::string& dataFile);

// The header of every tree of the index (flag is not used).
void MIndexStats(const std::string& base, bool flag);

// rebuild false: compares the index with the data file, class by class; a
// key missing or leading elsewhere than its record throws CIndexError.
// rebuild true: keeps the index as <base>.mrx.old, builds a new one from the
// data file and removes the backup. A rebuild that fails removes its partial
// index and leaves the backup.
void MIndexRebuildCheck(const std::string& base, const bool rebuild);
