// Session entry points: open and close the database with the library's log
// file and the optimizer's output redirection, the open-database query, the
// debug level, recovery and the last-error text.
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "ArgText.h"
#include "DesignControl.h"
#include "Kep.h"
#include "MORV_C_API.h"
#include "journal/MorvErr.h"
#include "maintenance/Maintenance.h"
#include "runstore/CDB.h"
#include "session/OpenDatabase.h"

using namespace capi;

namespace {

constexpr const char* kLogPrefix = "morv_";

// Names and opens the library's log on the first pass of the process (the
// name is then kept for good, so later calls reuse whatever the log stream
// is). A log file that is already the log stream is left in place.
int NameLog(const Call& call, const char* database, const std::string& failText) {
  SessionState& state = Session();
  if (!state.logName.empty())
    return MORV_OK;
  return call.Region(failText, [&]() -> int {
    const std::string name = CJournal::LogName(kLogPrefix);
    if (name.empty())
      return call.Fail(MORV_ERR_LOG,
                       std::string("Could not creat the log file for this database:") + database +
                           "\n");
    state.logName = name;
    if (fMLog == stdout)
      journal.Open(name.c_str());
    journal.SetDebugLevel(0);
    return MORV_OK;
  });
}

bool IsEmptyFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

} // namespace

extern "C" {

int MORV_Open_DB(const char* name, int ignoreLock) {
  return Entry("MORV_Open_DB", [&](const Call& c) -> int {
    if (IsEmpty(name))
      return c.Refuse(EmptyText(Arg::First, "Database Name", kDatabaseNameRule));
    if (const int rc = NameLog(c, name, c.Named("Could not create a log file.\n")); rc != MORV_OK)
      return rc;
    SessionState& state = Session();
    if (state.redirected) {
      const int rc = c.Region(c.Named("Could not redirect output into the file.\n"), [&] {
        NoStdOutput();
        const std::string file = state.kepLogName;
        RedirectKEPOut(file.c_str());
      });
      if (rc != MORV_OK)
        return rc;
    }
    const int rc = c.Region(c.Named("Could not open the database.\n"), [&]() -> int {
      // Refused: a lock directory no owner can be found for. A live owner's
      // momentary lock is waited for by the opening like by every lock
      // user, a gone owner's is taken over (session/LockDir.h).
      if (ignoreLock == 0 && LockOwnerUnknown(name))
        return c.Fail(MORV_ERR_LOCKED,
                      std::string("Lock directory exists for this database:") + name + "\n" +
                          "Try to remove this directory and open the database again.\n");
      OpenDatabase(name);
      return MORV_OK;
    });
    if (rc != MORV_OK)
      return rc;
    // Tells the method modules of later runs in this process that no front
    // end is there to ask; it stays set after MORV_Close_DB.
    CDB::m_bIsAPI = true;
    return MORV_OK;
  });
}

int MORV_Close_DB(void) {
  return Entry("MORV_Close_DB", [&](const Call& c) -> int {
    if (const int rc =
            c.Region(c.Named("Could not close the database.\n"), [] { CloseDatabase(); });
        rc != MORV_OK)
      return rc;
    const SessionState& state = Session();
    const int rc = c.Region(c.Named("Could not properly close/delete the journal.\n"), [&] {
      const char* log = state.logName.c_str();
      const int counts[] = {LCount(log, "WARN:"), LCount(log, "ERROR:"), LCount(log, "EXCEPTION:")};
      journal.Close();
      // A count of -1 (the log could not be read) keeps the file: only a log
      // known to be clean is deleted.
      if (std::all_of(std::begin(counts), std::end(counts), [](int n) { return n == 0; }))
        std::remove(log);
    });
    if (rc != MORV_OK || !state.redirected)
      return rc;
    return c.Region(c.Named("Could not properly close/delete the file with KEP output.\n"), [&] {
      CloseKEPOut();
      if (IsEmptyFile(state.kepLogName))
        std::remove(state.kepLogName.c_str());
    });
  });
}

int MORV_Is_Open(void) {
  return Entry("MORV_Is_Open", [](const Call&) { return IsOpen() ? MORV_OK : MORV_ERR_NO_DB; });
}

int MORV_Put_Debug(int level) {
  return Entry("MORV_Put_Debug", [&](const Call& c) {
    level = std::clamp(level, 0, 3);
    journal.SetDebugLevel(level);
    if (level > 0)
      LWarn("Debug output will appear in this file.\n");
    // The optimizer's print levels that go with each debug level.
    const int print = level == 0 ? 0 : level == 1 ? 5 : 7;
    return OnDesignControl(c, [&](CDesignControl& dc) {
      dc.m_DGOControl.Print = print;
      dc.m_RSAControl.Print = print;
      return StoreDesignControl(c, dc);
    });
  });
}

int MORV_Get_Debug(int* level) {
  return Entry("MORV_Get_Debug", [&](const Call& c) {
    if (!level)
      return c.Refuse(NullPointer(Arg::Only));
    *level = journal.GetDebugLevel();
    return MORV_OK;
  });
}

int MORV_Redirect_Std(const char* file) {
  return Entry("MORV_Redirect_Std", [&](const Call& c) {
    if (!file)
      return c.Refuse(NullPointer(Arg::Only));
    Session().redirected = true;
    Session().kepLogName = file;
    return MORV_OK;
  });
}

int MORV_Recover_DB(const char* name) {
  return Entry("MORV_Recover_DB", [&](const Call& c) -> int {
    if (IsEmpty(name))
      return c.Refuse(EmptyText(Arg::Only, "Database Name", kDatabaseNameRule));
    // Only the lower-case extension is taken off: "plate.MRB" names the
    // database "plate.MRB.mrb".
    std::string base = name;
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".mrb") == 0)
      base.erase(base.size() - 4);
    const std::string data = base + ".mrb";
    if (const int rc = NameLog(c, name, c.Named("Error when operating with the journal."));
        rc != MORV_OK)
      return rc;
    if (IsOpen())
      CloseDatabase();
    MRebuildReport report;
    if (const int rc = c.Region(c.Named("Error when rebuilding the database."),
                                [&] {
                                  LWarn("Recovering the database: %s\n", data.c_str());
                                  report = MFileRebuild(data);
                                });
        rc != MORV_OK)
      return rc;
    if (const int rc = c.Region(c.Named("Error when rebuilding the index file."),
                                [&] { MIndexRebuildCheck(base, true); });
        rc != MORV_OK)
      return rc;
    // Rebuilt, but not whole: the caller learns what the database lacks now.
    if (!report.Clean())
      return c.Fail(MORV_ERR_SET_ASIDE, report.Listing());
    return MORV_OK;
  });
}

int MORV_Get_ErrMsg_Size(int* size) {
  return Entry("MORV_Get_ErrMsg_Size", [&](const Call& c) {
    if (!size)
      return c.Refuse(NullPointer(Arg::Only));
    *size = SizeOf(LastError());
    return MORV_OK;
  });
}

int MORV_Get_ErrMsg(char* buffer) {
  return Entry("MORV_Get_ErrMsg", [&](const Call& c) {
    if (!buffer)
      return c.Refuse(NullPointer(Arg::Only));
    CopyText(LastError(), buffer);
    return MORV_OK;
  });
}

} // extern "C"
