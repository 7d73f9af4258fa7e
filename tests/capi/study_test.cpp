// The C program that builds a study through the interface, makes a task of
// it and reads it back: its transcript against the golden text, and the log
// lines that say why Make Task refused the empty study.
#include "capi/capi_fixture.h"

using namespace morvtest;

TEST(CStudy, TranscriptMatchesGolden) {
  TempDir home, dir(false);
  const ChildResult run = RunProgram(CAPI_STUDY_PROGRAM, dir.path());
  EXPECT_EQ(run.status, 0) << "the program reports every name that did not fill its buffer";
  EXPECT_TRUE(MatchesGolden("capi/study.txt", run.text));
  // The refused definition of the empty study left its reasons in the log,
  // which is therefore kept.
  const std::string log = NoTimes(ReadFile(dir.file("morv_000.log")));
  for (const char* line : {"\nERROR: (T) (Make Task) : 0 independent design variables\n"
                           "     Every task needs at least 1 independent design variable!\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}
