// AnalysePar against what Parallex answers, played by small scripts named
// Parallex on PATH: every point done; some point failed (exit 1 and a
// response file with "***FAILED***" rows); a Parallex that could not run (no
// response file, another status); and a count of processes below 1, refused
// before anything is written or started.
#include "outside/evalkit/analysis_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/backends_fixture.h"
#include "evalkit/Analysis.h"
#include "foundation/journal_fixture.h"
#include "support/test_support.h"

namespace {

using namespace evaltest;
namespace fs = std::filesystem;

const std::valarray<double> kX0{1.0, 3.0, 1.0, 2.0};
const std::valarray<double> kX1{2.0, 3.0, 4.0, 0.5};

using ParallelAnswers = AnalysisTest;

TEST_F(ParallelAnswers, WhatParallexAnswers) {
  fs::create_directory("bin");
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (m_dir.file("bin") + ":" + (path ? path : "")).c_str());
  const std::string kRefused = "The parallel evaluation program Parallex ended with status ";
  struct Case {
    const char* name;
    std::string script; // what Parallex does after it noted that it ran
    int processes;
    std::string error;        // the CAnalysisErr text; empty: none
    std::vector<bool> failed; // per design, when no error
    bool started;
  };
  const Case cases[] = {
      {"every point done", "printf '1\\t2\\t3\\t\\n4\\t5\\t6\\t\\n' > resp_par.mef\nexit 0\n", 2, "", {false, false},
       true},
      {"some point failed",
       "printf '1\\t2\\t3\\t\\n***FAILED***\\t***FAILED***\\t***FAILED***\\t\\n' > resp_par.mef\nexit 1\n", 2, "",
       {false, true}, true},
      {"a value that is not finite", "printf -- '-nan\\t2\\t3\\t\\n4\\t1e999\\t6\\t\\n' > resp_par.mef\nexit 0\n", 2,
       "", {true, true}, true},
      {"refused its command line", "exit 1\n", 2,
       kRefused + "1 without writing the response file \"resp_par.mef\" (see its plx log)", {}, true},
      {"request unreadable", "exit 155\n", 2,
       kRefused + "-101 without writing the response file \"resp_par.mef\" (see its plx log)", {}, true},
      {"no process", "exit 0\n", 0, "The parallel evaluation needs at least 1 process (0 were asked for)", {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("ran");
    fs::remove("dvar_par.mef");
    morvtest::WriteScript(m_dir.file("bin/Parallex"), "#!/bin/sh\necho \"$@\" > ran\n" + c.script);
    CDB& db = RunWith(Helper(), HelperArgs("ok"));
    db.m_valbFailed = std::valarray<bool>(false, 2);
    CMatrix<double> designs = Designs({kX0, kX1}), responses(kResp, 2, -1.0);
    std::string error;
    try {
      AnalysePar(designs, responses, "dvar_par.mef", "resp_par.mef", "dvar.mef", "resp.mef", Helper(),
                 HelperArgs("ok"), c.processes, false, "", 0);
    } catch (const CAnalysisErr& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(fs::exists("ran"), c.started);
    EXPECT_EQ(fs::exists("dvar_par.mef"), c.started);
    if (!c.error.empty())
      continue;
    ASSERT_EQ(db.m_valbFailed.size(), 2u);
    for (size_t j = 0; j < 2; ++j) {
      EXPECT_EQ(db.m_valbFailed[j], c.failed[j]) << j;
      std::valarray<double> r;
      responses.column(uint32_t(j), r);
      for (double v : r)
        EXPECT_TRUE(c.failed[j] ? v == -1.0 : std::isfinite(v)) << j;
    }
  }
}

} // namespace
