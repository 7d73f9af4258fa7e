// The natives of morv.morvbase.NtvDatabase: open and close the process's
// database, the bridge's log file, the database library's version and the
// maintenance tools. None takes the database lock itself (what they call
// locks where it needs to); each holds the bridge mutex, since all of them
// touch process-wide state.
#include "morv_morvbase_NtvDatabase.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "maintenance/Maintenance.h"
#include "morv_util.h"
#include "session/POD.h"

// The bridge's own log object; it attaches no file until ntvOpenJournal.
CJournal journalJNI;

namespace {

using bridge::Caught;

// The catch clauses of this class's natives.
enum class Frame {
  kA, // the lock's clauses (NtvDBLockException "<op> failed"), then B
  kB, // NtvException with the exception's own text, or "General Exception"
  kC, // everything caught and dropped, nothing logged or raised
  kD, // everything: LGenException and NtvException "General Exception"
};

constexpr const char* kGeneral = "General Exception";

template <class Body>
void Framed(JNIEnv* env, const char* op, Frame frame, Body&& body,
            std::source_location at = std::source_location::current()) {
  const char* file = at.file_name();
  const int line = static_cast<int>(at.line());
  if (frame == Frame::kC) {
    try {
      body();
    } catch (...) {
    }
    return;
  }
  if (frame == Frame::kD) {
    try {
      body();
    } catch (...) {
      LGenException(file, line);
      JNU_ThrowDBExcp(env, kGeneral, file, line);
    }
    return;
  }
  bridge::Catching(
      std::forward<Body>(body),
      [&](Caught clause, const char* what) {
        if ((clause == Caught::kLock || clause == Caught::kUnlock) && frame == Frame::kA) {
          JNU_ThrowNtvDBLockExcp(env, bridge::Failed(op).c_str(), file, line);
        } else if (what) {
          JNU_ThrowDBExcp(env, what, file, line);
        } else {
          JNU_ThrowDBExcp(env, kGeneral, file, line);
        }
      },
      at);
}

// The log stream is a file (not standard output, not null).
bool LogIsFile() { return fMLog && fMLog != stdout; }

// A maintenance tool rewrites the files under the name: when they are the
// open database's, it is closed first, since what it wrote later would go
// into files that no longer hold it.
void CloseIfOpen(const std::string& name) {
  POD* pod = GetPOD();
  if (!pod)
    return;
  const std::string& lock = pod->LockName(); // <base>.lck
  const std::string openData = lock.substr(0, lock.size() - 4) + ".mrb";
  std::error_code ec;
  if (std::filesystem::equivalent(MakeDatabaseNames(name).data, openData, ec))
    CloseDatabase();
}

// The name argument of a maintenance native and the tools run on it.
template <class Tools>
void Maintain(JNIEnv* env, jstring name, const char* op, const char* nameText, Tools&& tools) {
  const auto base = bridge::ReadText(env, name, nameText);
  if (!base)
    return;
  Framed(env, op, Frame::kA, [&] {
    bridge::Hold hold;
    tools(*base);
  });
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvInitialize(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvOpenDatabase(JNIEnv* env, jobject,
                                                                      jstring name) {
  const auto text =
      bridge::ReadText(env, name, "OpenDatabase could not resolve the database name");
  if (!text)
    return;
  Framed(env, "OpenDatabase", Frame::kA, [&] {
    bridge::Hold hold;
    OpenDatabase(*text);
    LPrint("\n===================================================\n");
    LPrint("Opened Database: %s\n", text->c_str());
  });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvCloseDatabase(JNIEnv* env, jobject) {
  Framed(env, "CloseDatabase", Frame::kA, [&] {
    bridge::Hold hold;
    CloseDatabase();
    LPrint("Database Closed\n");
    LPrint("===================================================\n\n");
  });
}

JNIEXPORT jboolean JNICALL Java_morv_morvbase_NtvDatabase_ntvIsOpen(JNIEnv*, jobject) {
  return IsOpen() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_morv_morvbase_NtvDatabase_ntvGetDBVersion(JNIEnv* env, jobject) {
  int major = 0, minor = 0, build = 0;
  Framed(env, "GetDBVersion", Frame::kC, [&] { GetMorvBaseVersion(&major, &minor, &build); });
  char text[64];
  std::snprintf(text, sizeof text, "%d.%02d (Build %d)", major, minor, build);
  return bridge::NewText(env, text, "GetDBVersion failed");
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvOpenJournal(JNIEnv* env, jobject,
                                                                     jstring name) {
  const auto text = bridge::ReadText(env, name, "OpenJournal could not resolve the logfile name");
  if (!text)
    return;
  Framed(env, "OpenJournal", Frame::kB, [&] {
    bridge::Hold hold;
    // A log file that is already the log stream stays; a file that cannot
    // be opened leaves the log on standard output, unreported.
    if (!LogIsFile())
      journalJNI.Open(text->c_str(), "a");
  });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvCloseJournal(JNIEnv* env, jobject) {
  Framed(env, "CloseJournal", Frame::kC, [&] {
    bridge::Hold hold;
    if (LogIsFile())
      journalJNI.Close();
  });
}

JNIEXPORT jstring JNICALL Java_morv_morvbase_NtvDatabase_ntvGetLogname(JNIEnv* env, jobject,
                                                                      jstring root) {
  const auto text = bridge::ReadText(env, root, "GetLogname could not resolve root name");
  if (!text)
    return nullptr;
  std::string name;
  bool done = false;
  Framed(env, "GetLogname", Frame::kB, [&] {
    name = CJournal::LogName(*text);
    done = true;
  });
  return done ? bridge::NewText(env, name, "GetLogname failed") : nullptr;
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvDBIntegrity(JNIEnv* env, jobject,
                                                                     jstring name) {
  Maintain(env, name, "DBIntegrity", "DBIntegrity could not resolve the database name",
           [](const std::string& base) { MIndexRebuildCheck(base, false); });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvDBRecover(JNIEnv* env, jobject,
                                                                   jstring name) {
  Maintain(env, name, "DBRecover", "DBRecover could not resolve the database name",
           [](const std::string& base) {
             CloseIfOpen(base);
             MFileRebuild(base + ".mrb");
             MIndexRebuildCheck(base, true);
           });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvDBStatistics(JNIEnv* env, jobject,
                                                                      jstring name) {
  Maintain(env, name, "DBStatistics", "DBStatistics could not resolve the database name",
           [](const std::string& base) {
             MFileStats(base + ".mrb", false);
             MIndexStats(base, false);
           });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvDBUnlock(JNIEnv* env, jobject,
                                                                  jstring name) {
  // "ForceUnlock" in the name's text: the front end knows it by that word.
  Maintain(env, name, "DBUnlock", "ForceUnlock could not resolve the database name",
           [](const std::string& base) {
             CloseIfOpen(base);
             MForceUnlock(base + ".mrb");
             MIndexRebuildCheck(base, true);
           });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDatabase_ntvDBForceUnlock(JNIEnv* env, jobject) {
  Framed(env, "DBForceUnlock", Frame::kD, [&] {
    bridge::Hold hold;
    CLock::ForceUnlock();
  });
}

} // extern "C"
