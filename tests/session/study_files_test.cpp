// Which names reach a study's own files: the name as it resolves from the
// run folder and from the study's folder, other spellings of the same
// place, the lock directory's contents, the programs' logs and Parallex's
// exchange files, and what is left alone.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "session/StudyFiles.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(StudyFiles, NamesThatReachTheStudy) {
  morvtest::TempDir dir(false);
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  fs::create_directory("sub");
  fs::create_directory("studies");
  fs::create_directory_symlink("studies", "linked");
  morvtest::WriteFile("study.mrb", "data");
  morvtest::WriteFile("studies/s.mrb", "data");
  const std::string data = "it names the study's data file (study.mrb)";
  const std::string absolute = (dir.path() / "study.mrb").string();
  struct Case {
    std::string base, name;
    bool runFiles;
    std::string fault; // empty: the name reaches nothing guarded
  };
  const Case cases[] = {
      {"study", "study.mrb", true, data},
      {"study", "./study.mrb", true, data},
      {"study", ".//./study.mrb", true, data},
      {"study", "sub/../study.mrb", true, data},
      {"study", "study.mrx", true, "it names the study's index file (study.mrx)"},
      {"study", "study.mrj", true, "it names the study's journal (study.mrj)"},
      {"study", "study.lck", true, "it names the study's lock directory (study.lck)"},
      {"study", "study.lck/owner", true, "it names the study's lock directory (study.lck)"},
      {"study", absolute, false, data},
      {"study", "morv_012.log", true, "it has the name of a log of Jobexec or Parallex (morv_012.log)"},
      {"study", "plx999.log", true, "it has the name of a log of Jobexec or Parallex (plx999.log)"},
      {"study", "resp_par.mef", true, "it names Parallex's exchange file (resp_par.mef)"},
      // The study in a folder of its own: a name from either folder.
      {"studies/s", "s.mrb", true, "it names the study's data file (studies/s.mrb)"},
      {"studies/s", "studies/s.mrx", true, "it names the study's index file (studies/s.mrx)"},
      {"studies/s", "linked/s.mrb", true, "it names the study's data file (studies/s.mrb)"},
      // Left alone.
      {"study", "morv_012.log", false, ""},
      {"study", "morv_01.log", true, ""},
      {"study", "sub/resp_par.mef", true, ""},
      {"study", "sub/study.mrb", true, ""},
      {"study", "nosub/../study.mrb", true, ""}, // no such folder: nothing can be written there
      {"study", "study.mrbx", true, ""},
      {"study", "dvar.mef", true, ""},
      {"study", ".", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base + " " + c.name);
    EXPECT_EQ(StudyFileFault(c.base, c.name, c.runFiles), c.fault);
  }
  fs::current_path(old);
}

} // namespace
