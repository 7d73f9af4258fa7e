// The driver loop's own refusal: a spreadsheet analysis program that has
// analysis responses to produce is refused before the run starts.
#include <string>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/execution_fixture.h"
#include "foundation/journal_fixture.h"
#include "journal/MorvErr.h"
#include "methodhub/MethodHub.h"
#include "session/CMessage.h"
#include "tasks/CTask.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;
using morvtest::LogCapture;

class DriverLoop : public RunTest {};

TEST_F(DriverLoop, SpreadsheetProgramsWithAnalysisResponses) {
  struct Case {
    unsigned indResp;
    unsigned randomResp;
    bool refused; // analysis responses: independent + 1 - 2 * random, when random > 0
  };
  const Case cases[] = {{2, 0, true}, {0, 0, false}, {1, 1, false}, {2, 1, true}};
  const char* const lines = " Excel analysis is supported on PC only.\n"
                            "       Your analysis program is an Excel file:\n"
                            "       \"model.mxl\"\n";
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.indResp << " independent, " << c.randomResp << " random");
    TaskSpec spec;
    spec.type = kANLTask;
    exectest::StoreTask(m_pod, ++task, spec);
    CMessage m(m_pod);
    m.m_nTaskID = task;
    m.PutObject();
    CTask t(m_pod);
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    t.AnalysisProgram = "model.mxl";
    t.NumIndResp = c.indResp;
    t.NumRandomResp = c.randomResp;
    t.PutObject();

    LogCapture log;
    std::string excluded;
    bool wrongType = false;
    try {
      MethodHub(t, task, kANLTask, 0, false, false, -1, false, excluded);
    } catch (const CWrongFileType&) {
      wrongType = true;
    } catch (const CMorvErr&) {
      // A run that was let through may fail on this made-up study; only the
      // refusal matters here.
    }
    EXPECT_EQ(wrongType, c.refused);
    EXPECT_EQ(log.text().find(lines) != std::string::npos, c.refused) << log.text();
    // A refused run never reached the dispatcher, which marks it running.
    EXPECT_EQ(Result(task).RunStatus == kRunNotRun, c.refused);
  }
}

} // namespace
