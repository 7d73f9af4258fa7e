// The C program's table of calls: its whole transcript (return codes,
// last-error texts, outputs) against the golden text.
#include "capi/capi_fixture.h"

using namespace morvtest;

TEST(CTable, TranscriptMatchesGolden) {
  TempDir home, dir(false);
  const ChildResult run = RunProgram(CAPI_TABLE_PROGRAM, dir.path());
  EXPECT_EQ(run.status, 0) << "the program reports every row whose text did not fit its buffer";
  // Before the first open the log stream is the standard output, so the
  // warning of a debug level set then is part of the transcript.
  EXPECT_TRUE(MatchesGolden("capi/table.txt", NoTimes(run.text)));
  // The table left a debug warning in its log: the log is kept.
  EXPECT_EQ(Listing(dir.path()), "morv_000.log study.mrb study.mrx");
}
