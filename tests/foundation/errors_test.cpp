/*
 * Checks the exception classes of the journal: their texts, their base class, and the log line
 * that constructing one leaves behind. A table pairs each class with its expected text and a
 * function that throws it, and two tests walk that table, once with a source file name and once
 * with a null one. The remaining tests use single objects to show that logging belongs to
 * construction and not to throwing, that long texts are cut in the object but not in the log, and
 * that copies keep their text.
 */
#include "foundation/journal_fixture.h"

#include "journal/MorvErr.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

using morvtest::LogCapture;
using morvtest::MaskTimes;

namespace {
// The thrower takes the file and line as arguments, so one table serves both the logging and the
// silent runs.
struct Case {
  const char* name;
  std::function<void(const char*, int)> raise;
  std::string text;
  bool engine; // derives from CEngErr
};

// Builds one table row: #C turns the class name into the trace label, and the lambda throws that
// very class, which a plain function parameter could not select.
#define ERR(C, engine, text) {#C, [](const char* f, int l) { throw C(f, l); }, text, engine}

// The fixed texts, written out here independently of the header.
const std::vector<Case>& Family() {
  // Built on the first call and then shared by the tests that walk it.
  static const std::vector<Case> cases = {
      ERR(CAccessViolation, true, "Access Violation"),
      ERR(CAddKey, true, "Could not add key"),
      ERR(CBadClassID, true, "Bad class ID"),
      ERR(CBadObjectAddress, true, "Bad object address"),
      ERR(CBlockAlloc, true, "Block allocation"),
      ERR(CChecksum, true, "Checksum error"),
      ERR(CDatabaseOpen, true, "Database already open"),
      ERR(CDiscreteSetErr, false, "DiscreteSetErr"),
      ERR(CDuplicateEntry, true, "Duplicate entry"),
      ERR(CFileClose, true, "File close error"),
      ERR(CFileCorrupt, true, "File corrupt"),
      ERR(CFileCreation, true, "File creation error"),
      ERR(CFileExists, true, "File already exists"),
      ERR(CFileInsertion, true, "Error inserting database entry"),
      ERR(CFileLock, true, "Error locking the file"),
      ERR(CFileNotReady, true, "File not ready"),
      ERR(CFileNotWriteable, true, "File not writeable"),
      ERR(CFileOpen, true, "File open error"),
      ERR(CFilePosition, true, "Cannot obtain the current file position"),
      ERR(CFileRead, true, "File read error"),
      ERR(CFileRemove, true, "File not removed"),
      ERR(CFileSeek, true, "FileSeekError"),
      ERR(CFileUnlock, true, "Error release the file lock"),
      ERR(CFileWrite, true, "File write error"),
      ERR(CFindResult, true, "Could not find Result object"),
      ERR(CGetObject, true, "Could not get object"),
      ERR(CIndexError, true, "Index file does not match the data file"),
      ERR(CInvalidArgument, true, "Function/method object is invalid"),
      ERR(CInvalidKey, true, "Invalid key"),
      ERR(CInvalidSubject, true, "Subject type is invalid"),
      ERR(CInvalidType, true, "Object type is invalid"),
      ERR(CLockViolation, true,
          "Lock violation.\nYou may have to manually unlock the database using the Morvanite GUI."),
      ERR(CMakeTask, true, "Task could not be created - data error found"),
      ERR(CMemoryAlloc, true, "Memory allocation error"),
      ERR(CNoDatabaseOpen, true, "No database open"),
      ERR(CNoFileExists, true, "No file exists"),
      ERR(CNoIndex, true, "No index"),
      ERR(CNoIndexSystem, true, "Indexing subsystem missing"),
      ERR(CNoObjectsExist, true, "No objects exist"),
      ERR(CNonASCIIDatabase, true,
          "Database filename contains invalid characters.  Use ASCII characters only."),
      ERR(CNullPtr, true, "Null pointer found"),
      ERR(CObjectNotAdded, true, "Object not added"),
      ERR(CObjectNotFound, true, "Object not found"),
      ERR(CObjectNotRemoved, true, "Object not removed"),
      ERR(CReadOnlyFile, true, "ReadOnlyFile"),
      ERR(CRecordLock, true, "Error locking a record"),
      ERR(CRecordLockAccess, true, "The record lock cannot be accessed"),
      ERR(CStackFull, true, "Stack full"),
      ERR(CSync, true, "Synchronization error"),
      ERR(CWrongFileType, true, "Wrong file type"),
  };
  return cases;
}
#undef ERR
} // namespace

TEST(Errors, EveryClassTextBaseAndLogLine) {
  std::set<std::type_index> types;
  for (const Case& c : Family()) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    bool asEngine = false;
    try {
      // The inner handler only notes that the object is a CEngErr. The bare throw passes on the
      // same object, so the outer handler still sees its real class; an error that does not derive
      // from CEngErr skips the inner handler.
      try {
        c.raise("src/db/Where.cpp", 21);
      } catch (const CEngErr&) {
        asEngine = true;
        throw;
      }
    } catch (const CMorvErr& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
      // Through a reference typeid gives the class actually thrown, not CMorvErr, so two rows
      // throwing the same class would leave the set one short.
      types.insert(typeid(e));
    }
    EXPECT_EQ(asEngine, c.engine);
    // The leading src/ of the path is left out of the log line: src/db/Where.cpp appears as
    // db/Where.cpp.
    EXPECT_EQ(MaskTimes(log.text()), "\nEXCEPTION: (TIME) " + c.text + " in db/Where.cpp at line 21\n");
  }
  EXPECT_EQ(types.size(), 50u); // fifty distinct classes
}

// A null file name switches off the log line but not the text, which is read here through
// std::exception.
TEST(Errors, NullFileLogsNothing) {
  for (const Case& c : Family()) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    try {
      c.raise(nullptr, 5);
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    EXPECT_EQ(log.text(), "");
  }
}

TEST(Errors, ConstructedNotThrownStillLogs) {
  LogCapture log;
  CSync e("x", 7);
  EXPECT_STREQ(e.what(), "Synchronization error");
  EXPECT_EQ(MaskTimes(log.text()), "\nEXCEPTION: (TIME) Synchronization error in x at line 7\n");
}

TEST(Errors, MessageCutAt511LogKeepsWhole) {
  struct Length {
    size_t given, kept;
  };
  // The lengths sit on both sides of the limit: 511 characters fit whole, while 512 lose their
  // last one.
  const Length lengths[] = {{0, 0}, {510, 510}, {511, 511}, {512, 511}, {600, 511}};
  for (const Length& l : lengths) {
    SCOPED_TRACE(l.given);
    std::string text;
    // The running alphabet makes a shifted or wrongly cut text differ from the expected one, which
    // a single repeated letter could hide.
    for (size_t i = 0; i < l.given; ++i)
      text += static_cast<char>('a' + i % 26);
    LogCapture log;
    CMorvErr e("f.cpp", 1, text.c_str());
    EXPECT_EQ(std::string(e.what()), text.substr(0, l.kept));
    EXPECT_EQ(MaskTimes(log.text()), "\nEXCEPTION: (TIME) " + text + " in f.cpp at line 1\n");
  }
}

TEST(Errors, CopiesKeepTheirText) {
  LogCapture log;
  std::vector<CMorvErr> kept;
  {
    CEngErr own("g.cpp", 2, "own text of a caller");
    // Only the CMorvErr part of the object is copied into the vector, and the original is
    // destroyed at the end of the block, so the copy's text must not depend on it.
    kept.push_back(own);
  }
  EXPECT_STREQ(kept[0].what(), "own text of a caller");
}
