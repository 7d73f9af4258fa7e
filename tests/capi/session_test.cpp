// Session entry points as a user program meets them, each scenario in a
// child process of its own: the log file's naming and deletion, a held
// lock, an unnamable log, recovery, the optimizer output redirection, the
// debug level's print levels and the texts of the exception blocks.
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "capi/capi_fixture.h"
#include "journal/Journal.h"
#include "runstore/CDB.h"
#include "session/OpenDatabase.h"
#include "session/study_fixture.h"
#include "support/legacy_store.h"
#include "tasks/CDesignControl.h"

namespace fs = std::filesystem;
using namespace morvtest;

namespace {

// A database made and closed without the interface, so that the child's
// session starts untouched.
void MakeDatabase(const fs::path& dir, const char* name) {
  OpenDatabase((dir / name).string());
  CloseDatabase();
}

} // namespace

TEST(CSession, LogNamingAndTheCleanLog) {
  struct Case {
    const char* what;
    std::function<std::string()> calls;
    const char* files; // the folder after the calls
  };
  const Case cases[] = {
      {"the first free number is taken; a clean log is deleted at close",
       [] {
         WriteFile("morv_000.log", "someone else's\n");
         std::ostringstream out;
         out << MORV_Open_DB("study", 0) << " " << Listing(".") << " | " << MORV_Close_DB();
         return out.str();
       },
       "morv_000.log study.mrb study.mrx"},
      {"a warning keeps the log",
       [] {
         std::ostringstream out;
         out << MORV_Open_DB("study", 0) << MORV_Put_Debug(1) << MORV_Close_DB();
         const std::string log = ReadFile("morv_000.log");
         return out.str() +
                (log.find("\nWARN:  (") != std::string::npos &&
                         log.find("Debug output will appear in this file.") != std::string::npos
                     ? " notice"
                     : " no notice");
       },
       "morv_000.log study.mrb study.mrx"},
      {"a refused name creates no log", [] { return CodeAndText(MORV_Open_DB("", 0)); }, ""},
      {"the name is chosen once: a second open of the process opens no new log",
       [] {
         std::ostringstream out;
         out << MORV_Open_DB("study", 0) << MORV_Close_DB() << " " << Listing(".") << " | "
             << MORV_Open_DB("study", 0) << MORV_Put_Debug(1) << MORV_Close_DB();
         return out.str();
       },
       "study.mrb study.mrx"},
  };
  const std::string expected[] = {
      // The open database keeps its journal (study.mrj) until it closes.
      "1 morv_000.log morv_001.log study.lck_XXXXXXXX study.mrb study.mrj study.mrx | 1",
      "111 notice",
      "-10 ERROR in the function MORV_Open_DB:\n"
      "The first argument of the function (Database Name) is an empty string.\n"
      "The name of the database should be provided.\n",
      "11 study.mrb study.mrx | 111",
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    TempDir home, dir(false);
    const ChildResult r = InChild(dir.path(), cases[i].calls);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, expected[i]);
    EXPECT_EQ(Listing(dir.path()), cases[i].files);
  }
}

// The run libraries of the process learn from the session that the interface
// drives them: CDB::m_bIsAPI from the first open that succeeds on, for good;
// the debug level and the log file through the one log object they share.
TEST(CSession, TheRunLibrariesShareTheSession) {
  TempDir home, dir(false);
  MakeDatabase(dir.path(), "study");
  fs::create_directory(dir.path() / "study.lck");
  const ChildResult r = InChild(dir.path(), [] {
    std::ostringstream out;
    const auto flag = [&](const char* step) { out << step << "=" << CDB::m_bIsAPI << " "; };
    flag("start");
    MORV_Open_DB("", 0);
    flag("refused");
    MORV_Open_DB("study", 0);
    flag("locked");
    fs::remove("study.lck");
    out << MORV_Open_DB("study", 0) << " ";
    flag("opened");
    int level = -1;
    MORV_Put_Debug(2);
    MORV_Get_Debug(&level);
    out << "debug=" << level << "/" << journal.GetDebugLevel() << " ";
    std::vector<std::string> lines;
    journal.ScanLog(lines);
    out << "log=" << lines.size() << " "
        << (lines.empty() ? "" : NoTimes(lines.back()).substr(0, 50)) << " ";
    MORV_Close_DB();
    flag("closed");
    return out.str();
  });
  EXPECT_EQ(r.text, "start=0 refused=0 locked=0 1 opened=1 debug=2/2 "
                    "log=1 WARN:  (T) Debug output will appear in this file. closed=1 ");
}

TEST(CSession, HeldLock) {
  TempDir home, dir(false);
  MakeDatabase(dir.path(), "study");
  ShortLockWait();
  fs::create_directory(dir.path() / "study.lck");
  const ChildResult r = InChild(dir.path(), [] {
    std::ostringstream out;
    out << CodeAndText(MORV_Open_DB("study", 0)) << "|" << MORV_Is_Open() << "|";
    // Told to ignore the lock, the open waits for it like any access: here
    // the holder lets go after a moment.
    std::thread holder([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      fs::remove("study.lck");
    });
    out << MORV_Open_DB("study.mrb", 1) << MORV_Is_Open() << MORV_Close_DB();
    holder.join();
    return out.str();
  });
  EXPECT_EQ(r.text, "-3 ERROR in the function MORV_Open_DB:\n"
                    "Lock directory exists for this database:study\n"
                    "Try to remove this directory and open the database again.\n"
                    "|-2|111");
}

TEST(CSession, LogThatCannotBeNamed) {
  // Without owner write permission on the working folder no log name is
  // free; nothing is opened or rebuilt. Permissions are those of the owner
  // bits, so this holds under root too.
  TempDir home, dir(false);
  fs::create_directory(dir.path() / "ro");
  fs::permissions(dir.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  const ChildResult r = InChild(dir.path() / "ro", [] {
    std::ostringstream out;
    out << CodeAndText(MORV_Open_DB("study", 0)) << "|" << MORV_Is_Open() << "|"
        << CodeAndText(MORV_Recover_DB("plate.mrb"));
    return out.str();
  });
  fs::permissions(dir.path() / "ro", fs::perms::owner_all);
  EXPECT_EQ(r.text, "-38 ERROR in the function MORV_Open_DB:\n"
                    "Could not creat the log file for this database:study\n"
                    "|-2|"
                    "-38 ERROR in the function MORV_Recover_DB:\n"
                    "Could not creat the log file for this database:plate.mrb\n");
  EXPECT_EQ(Listing(dir.path() / "ro"), "");
}

// Recovery rebuilds the data file, setting aside what is damaged beyond
// repair, and then the index: the database stays closed, opens afterwards
// with every intact record, and the log keeps the recovery warning and the
// rebuild's report. What was set aside makes the call return
// MORV_ERR_SET_ASIDE with the counts and the list, and lies in the salvage
// file. A name whose data file does not exist fails in the rebuilding block.
TEST(CSession, Recover) {
  struct Case {
    const char* name; // as passed to MORV_Recover_DB
    const char* data; // the data file the warning names
    const char* result; // "%s": the listing of what was set aside
  };
  const Case cases[] = {
      {"study.mrb", "study.mrb", "-41 ERROR in the function MORV_Recover_DB:\n%s|-2|1 n=1 a*2"},
      {"study", "study.mrb", "-41 ERROR in the function MORV_Recover_DB:\n%s|-2|1 n=1 a*2"},
      {"study.MRB", "study.MRB.mrb",
       "-2 ERROR in the function MORV_Recover_DB.\nError when rebuilding the database.|-2|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home, dir(false);
    OpenDatabase((dir.path() / "study").string());
    Store(GetPOD(), Aux{.id = 7, .type = CAuxiliary::kEquation, .args = "a", .name = "f",
                        .body = "a*2"});
    Store(GetPOD(), Aux{.id = 8, .type = CAuxiliary::kEquation, .args = "b", .name = "g",
                        .body = "b+1"});
    CAuxiliary lost(GetPOD());
    lost.DB_ID = 8;
    ASSERT_TRUE(lost.FindObject());
    const std::size_t block = static_cast<std::size_t>(long(lost.GetAddress())) - 28;
    CloseDatabase();
    // The block of equation 8 loses its check word.
    std::string bytes = ReadFile(dir.file("study.mrb"));
    bytes.replace(block, 4, "\x0B\xAD\xF0\x0D");
    WriteFile(dir.file("study.mrb"), bytes);
    MakeDatabase(dir.path(), "other");
    const ChildResult r = InChild(dir.path(), [&] {
      std::ostringstream out;
      // Recovering closes whatever is open.
      MORV_Open_DB("other", 0);
      out << CodeAndText(MORV_Recover_DB(c.name)) << "|" << MORV_Is_Open() << "|";
      if (std::string(c.name) != "study.MRB") {
        int n = 0;
        char body[16] = {};
        out << MORV_Open_DB("study", 0);
        MORV_Get_N_Eqs(&n);
        MORV_Get_Eq_Body(7, body);
        out << " n=" << n << " " << body;
        MORV_Close_DB();
      }
      return out.str();
    });
    // The block of equation 8 goes whole, up to the next block.
    const std::string length = std::to_string(WordAt(bytes, block + 4));
    const std::string listing =
        "0 damaged objects (0 bytes) and 1 unreadable stretch (" + length +
        " bytes) were set aside in study.salvage; the rebuilt database lacks them.\n"
        "no valid block at offset " + std::to_string(block) + " (" + length +
        " bytes); the index had there: CAuxiliary (8)\n";
    std::string expected = c.result;
    if (const std::size_t at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, listing);
    EXPECT_EQ(r.text, expected);
    const std::string log = NoTimes(ReadFile(dir.file("morv_000.log")));
    EXPECT_NE(log.find(std::string("WARN:  (T) Recovering the database: ") + c.data + "\n"),
              std::string::npos)
        << log;
    if (std::string(c.name) == "study.MRB") {
      EXPECT_TRUE(ReadFile(dir.file("study.mrb")) == bytes);
    } else {
      EXPECT_NE(log.find("1 unrecoverable blocks were found\n"), std::string::npos) << log;
      EXPECT_NE(ReadFile(dir.file("study.salvage")).find(listing.substr(listing.find("no valid"))),
                std::string::npos);
      EXPECT_NE(log.find("\t1 CAuxiliary - GUI objects indexed\n"), std::string::npos) << log;
    }
  }
}

TEST(CSession, OptimizerOutputRedirection) {
  struct Case {
    const char* what;
    bool write;        // something is printed into the file while open
    const char* files; // the folder after the close
  };
  const Case cases[] = {
      {"an output file left empty is deleted", false, "study.mrb study.mrx"},
      {"one with output stays", true, "kep.out study.mrb study.mrx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home, dir(false);
    const ChildResult r = InChild(dir.path(), [&] {
      std::ostringstream out;
      out << MORV_Redirect_Std("kep.out");
      // Asked for before the open, the redirection starts with it.
      out << (fs::exists("kep.out") ? " early " : " ");
      out << MORV_Open_DB("study", 0) << (fs::exists("kep.out") ? " opened " : " missing ");
      if (c.write) {
        FILE* f = fopen("kep.out", "a");
        fputs("ITERATION 1\n", f);
        fclose(f);
      }
      out << MORV_Close_DB();
      return out.str();
    });
    EXPECT_EQ(r.text, "1 1 opened 1");
    EXPECT_EQ(Listing(dir.path()), c.files);
  }
}

TEST(CSession, DebugLevelSetsTheOptimizerPrintLevels) {
  struct Case {
    int level; // passed to MORV_Put_Debug
    int debug; // MORV_Get_Debug afterwards
    int print; // the gradient and response-surface print levels stored
  };
  const Case cases[] = {{-5, 0, 0}, {0, 0, 0}, {1, 1, 5}, {2, 2, 7}, {3, 3, 7}, {9, 3, 7}};
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [&] {
    std::string s;
    MORV_Open_DB("study", 0);
    for (const Case& c : cases) {
      // Start from other print levels, so that each call must write both.
      CDesignControl before(GetPOD());
      before.GetObject();
      before.m_DGOControl.Print = 3;
      before.m_RSAControl.Print = 4;
      before.PutObject();
      int debug = -1;
      const int rc = MORV_Put_Debug(c.level);
      MORV_Get_Debug(&debug);
      CDesignControl dc(GetPOD());
      dc.GetObject();
      s += std::to_string(rc) + " " + std::to_string(debug) + " " +
           std::to_string(long(dc.m_DGOControl.Print)) + " " +
           std::to_string(long(dc.m_RSAControl.Print)) + "\n";
    }
    MORV_Close_DB();
    return s;
  });
  std::string expected;
  for (const Case& c : cases)
    expected += "1 " + std::to_string(c.debug) + " " + std::to_string(c.print) + " " +
                std::to_string(c.print) + "\n";
  EXPECT_EQ(r.text, expected);
}

// An exception while a record is read by ID gives the text of the reading
// block; one in a walk over the records the text of the block around the
// walk, which for most counts and lists is the entry point's outer block.
// All return -2, and each exception is logged again where it was caught.
TEST(CSession, ExceptionBlockTexts) {
  TempDir home, dir(false);
  const ChildResult made = InChild(dir.path(), [] {
    int id = 0;
    const double coef[] = {1, 2};
    std::ostringstream out;
    out << MORV_Open_DB("study", 0) << MORV_Put_Link(&id, "beamlink", 2, coef) << MORV_Close_DB();
    return out.str();
  });
  ASSERT_EQ(made.text, "111");
  // Damage one character of the stored link: its checksum no longer fits.
  ASSERT_TRUE(DamageStoredText(dir.file("study.mrb"), "beamlink"));

  const ChildResult r = InChild(dir.path(), [] {
    char name[64];
    int n = 0, ids[4];
    std::ostringstream out;
    out << MORV_Open_DB("study", 0) << "|" << CodeAndText(MORV_Get_Link_Name(1, name)) << "|"
        << CodeAndText(MORV_Get_N_Link(&n)) << "|" << CodeAndText(MORV_Get_Discr_Set_IDs(ids))
        << "|" << MORV_Close_DB();
    return out.str();
  });
  EXPECT_EQ(
      r.text,
      "1|-2 Error when getting auxiliary object from the database.\n"
      "|-2 ERROR in the function MORV_Get_N_Link.\n"
      "|-2 ERROR in the function MORV_Get_Discr_Set_IDs.\n Was not able to get discrete sets.\n"
      "|1");
  const std::string log = ReadFile(dir.file("morv_000.log"));
  EXPECT_NE(log.find("Checksum error"), std::string::npos) << log;
  EXPECT_NE(log.find("EXCEPTION:     ("), std::string::npos) << "logged again at the catch site\n"
                                                             << log;
}
