// The exception family of the system.
//
// CMorvErr carries the source file and line of the throw site and a message of
// at most 511 characters (a longer text is cut; the log line written at
// construction carries the whole text). CEngErr is the base of the failures
// of the record store and the database session. Every concrete class below
// has one (file, line) constructor and a fixed text.
//
// Every exception writes one "EXCEPTION:" line to the log when it is
// constructed (unless its file is null), so a failure is on record even where
// a caller later swallows it. Throw by value with the throw site's own place:
//     throw CFileRead(__FILE__, __LINE__);
// Catch by reference to CMorvErr (or std::exception); a library operation
// that lets one pass logs it once more with LException and rethrows it.
#pragma once

#include <exception>

class CMorvErr : public std::exception {
public:
  // Keeps at most the first 511 characters of text; logs the whole text with
  // LNewException when file is not null. The file is not copied: it must
  // outlive the object (a string literal such as __FILE__).
  CMorvErr(const char* file, const int line, const char* text);
  ~CMorvErr() override;
  const char* what() const noexcept override;

  static constexpr int kMessageSize = 512;

protected:
  int m_nLine;
  const char* m_pFile;
  char m_sMessage[kMessageSize];
};

class CEngErr : public CMorvErr {
public:
  CEngErr(const char* file, const int line, const char* text) : CMorvErr(file, line, text) {}
};

// The concrete classes: X(class, base, fixed text). The texts are part of the
// interface (logs and the front end compare them) and are kept exactly,
// including the run-together "FileSeekError" and "ReadOnlyFile", the two
// blanks in CNonASCIIDatabase and the line break in CLockViolation.
#define MORV_ERROR_CLASSES(X)                                                                      \
  X(CAccessViolation, CEngErr, "Access Violation")                                                 \
  X(CAddKey, CEngErr, "Could not add key")                                                         \
  X(CBadClassID, CEngErr, "Bad class ID")                                                          \
  X(CBadObjectAddress, CEngErr, "Bad object address")                                              \
  X(CBlockAlloc, CEngErr, "Block allocation")                                                      \
  X(CChecksum, CEngErr, "Checksum error")                                                          \
  X(CDatabaseOpen, CEngErr, "Database already open")                                               \
  X(CDiscreteSetErr, CMorvErr, "DiscreteSetErr")                                                   \
  X(CDuplicateEntry, CEngErr, "Duplicate entry")                                                   \
  X(CFileClose, CEngErr, "File close error")                                                       \
  X(CFileCorrupt, CEngErr, "File corrupt")                                                         \
  X(CFileCreation, CEngErr, "File creation error")                                                 \
  X(CFileExists, CEngErr, "File already exists")                                                   \
  X(CFileInsertion, CEngErr, "Error inserting database entry")                                     \
  X(CFileLock, CEngErr, "Error locking the file")                                                  \
  X(CFileNotReady, CEngErr, "File not ready")                                                      \
  X(CFileNotWriteable, CEngErr, "File not writeable")                                              \
  X(CFileOpen, CEngErr, "File open error")                                                         \
  X(CFilePosition, CEngErr, "Cannot obtain the current file position")                             \
  X(CFileRead, CEngErr, "File read error")                                                         \
  X(CFileRemove, CEngErr, "File not removed")                                                      \
  X(CFileSeek, CEngErr, "FileSeekError")                                                           \
  X(CFileUnlock, CEngErr, "Error release the file lock")                                           \
  X(CFileWrite, CEngErr, "File write error")                                                       \
  X(CFindResult, CEngErr, "Could not find Result object")                                          \
  X(CGetObject, CEngErr, "Could not get object")                                                   \
  X(CIndexError, CEngErr, "Index file does not match the data file")                               \
  X(CInvalidArgument, CEngErr, "Function/method object is invalid")                                \
  X(CInvalidKey, CEngErr, "Invalid key")                                                           \
  X(CInvalidSubject, CEngErr, "Subject type is invalid")                                           \
  X(CInvalidType, CEngErr, "Object type is invalid")                                               \
  X(CLockViolation, CEngErr,                                                                       \
    "Lock violation.\nYou may have to manually unlock the database using the Morvanite GUI.")      \
  X(CMakeTask, CEngErr, "Task could not be created - data error found")                            \
  X(CMemoryAlloc, CEngErr, "Memory allocation error")                                              \
  X(CNoDatabaseOpen, CEngErr, "No database open")                                                  \
  X(CNoFileExists, CEngErr, "No file exists")                                                      \
  X(CNoIndex, CEngErr, "No index")                                                                 \
  X(CNoIndexSystem, CEngErr, "Indexing subsystem missing")                                         \
  X(CNoObjectsExist, CEngErr, "No objects exist")                                                  \
  X(CNonASCIIDatabase, CEngErr,                                                                    \
    "Database filename contains invalid characters.  Use ASCII characters only.")                  \
  X(CNullPtr, CEngErr, "Null pointer found")                                                       \
  X(CObjectNotAdded, CEngErr, "Object not added")                                                  \
  X(CObjectNotFound, CEngErr, "Object not found")                                                  \
  X(CObjectNotRemoved, CEngErr, "Object not removed")                                              \
  X(CReadOnlyFile, CEngErr, "ReadOnlyFile")                                                        \
  X(CRecordLock, CEngErr, "Error locking a record")                                                \
  X(CRecordLockAccess, CEngErr, "The record lock cannot be accessed")                              \
  X(CStackFull, CEngErr, "Stack full")                                                             \
  X(CSync, CEngErr, "Synchronization error")                                                       \
  X(CWrongFileType, CEngErr, "Wrong file type")

// Declares one concrete class: a distinct named class deriving from Base with
// a single (file, line) constructor that supplies Text. Other subsystems use
// it for their own fixed-text classes too.
#define MORV_DECLARE_ERROR(Name, Base, Text)                                                       \
  class Name : public Base {                                                                       \
  public:                                                                                          \
    static constexpr const char* kText = Text;                                                     \
    Name(const char* file, const int line) : Base(file, line, kText) {}                            \
  };

MORV_ERROR_CLASSES(MORV_DECLARE_ERROR)

#include "journal/Journal.h"

#include <utility>

namespace morv {

// The catch-log-rethrow convention of library operations: runs body and lets
// any exception pass on unchanged after logging it once more, a family member
// with LException (its text), anything else with LGenException. file and line
// name the operation that the exception leaves:
//     return morv::Relog(__FILE__, __LINE__, [&] { ...body... });
template <class Body>
decltype(auto) Relog(const char* file, int line, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const CMorvErr& e) {
    LException(file, line, e.what());
    throw;
  } catch (...) {
    LGenException(file, line);
    throw;
  }
}

// The same for operations that meet the standard exceptions too (a matrix's
// out_of_range, a factorization's runtime_error): anything derived from
// std::exception, members of the family included, is logged with its own
// text, anything else with LGenException.
template <class Body>
decltype(auto) RelogAny(const char* file, int line, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& e) {
    LException(file, line, e.what());
    throw;
  } catch (...) {
    LGenException(file, line);
    throw;
  }
}

} // namespace morv
