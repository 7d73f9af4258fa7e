// Screen dumps and report files, byte for byte, and report files that cannot
// be written.
#include "doe/hyperlat/hyperlat_fixture.h"
#include "hyperlat/Report.h"
#include "hyperlat/SimpleESEA.h"
#include "journal/MorvErr.h"

#include <filesystem>

using namespace morvtest;

namespace {

// A small design fixed by its seed, and the same design after three
// exchanges, standing for a search's start and result.
struct Designs {
  // Each test builds its own copy, so both designs are the same whichever tests ran before.
  OptimalLH initial, optimal;
  Designs() {
    // The generator's state is shared by the whole process, so the seed has to be set before the
    // design is drawn; otherwise the golden texts would depend on earlier draws.
    SetSeed(12345);
    initial = OptimalLH(5, 3, 1);
    optimal = initial;
    // The arguments are a column and two rows: index 4 fits the five points but not the three
    // variables. Swapping two entries within a column keeps it a permutation of the levels, so the
    // result is still a Latin hypercube. Column 0 stays as drawn.
    optimal.exchangeElements(1, 0, 4);
    optimal.exchangeElements(2, 1, 3);
    optimal.exchangeElements(1, 2, 3);
  }
};

// A finished search's stop rules without wall-clock times in them.
StoppingCriteria Finished() {
  StoppingCriteria sc(40, 5, 3, StoppingCriteria::kNoLimit, StoppingCriteria::kNoLimit, 0.05);
  sc.setObjectiveRange(1);
  // The value 2 repeated nine times brings no progress, so the stall limit of 3 is passed once the
  // minimum of 5 iterations is over, long before the limit of 40.
  for (int i = 0; i < 9; ++i)
    sc.isItTimeToStop(2);
  // Moving the start up to the current time leaves no elapsed time to print, so the text is the
  // same on every run.
  sc.setInitialTime(sc.getCurrentTime());
  return sc;
}

} // namespace

TEST(HyperLatReport, ScreenDumps) {
  const Designs d;
  const PHIpCriterion crit(d.initial);
  const SimpleESEA search(d.initial, Finished());
  struct Case {
    const char* golden;
    std::function<void()> dump;
  };
  // The cast makes the call pick from LatinHypercube's own overloads rather than those of
  // OptimalLH. The lambdas hold references and run only in the loop below, so the objects above
  // must outlive the table.
  const Case cases[] = {
      {"doe/hyperlat_lh_dump_0.txt", [&] { static_cast<const LatinHypercube&>(d.initial).printMembers(); }},
      {"doe/hyperlat_lh_dump_1.txt", [&] { static_cast<const LatinHypercube&>(d.initial).printMembers(1); }},
      {"doe/hyperlat_phip_dump_1.txt", [&] { crit.printMembers(1); }},
      {"doe/hyperlat_olh_dump_0.txt", [&] { d.optimal.printMembers(); }},
      {"doe/hyperlat_stop_dump.txt", [&] { Finished().printMembers(); }},
      {"doe/hyperlat_esea_dump_0.txt", [&] { search.printMembers(); }},
      {"doe/hyperlat_esea_dump_1.txt", [&] { search.printMembers(1); }},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(MatchesGolden(c.golden, CapturedStdout(c.dump)));
}

TEST(HyperLatReport, ReportFiles) {
  const Designs d;
  TempDir dir;
  // The argument is a prefix, not a folder: "run_" goes straight in front of names such as
  // "Inital_0.rpt", whose spelling the table below relies on.
  Report report(dir.file("run_"));
  report.updateStopCriterion(Finished());
  report.fprintfReport("A TITLE", d.initial, d.optimal, 3);
  static_cast<const LatinHypercube&>(d.optimal).fprintfReport(dir.file("lh_0.rpt"), 0);
  static_cast<const LatinHypercube&>(d.optimal).fprintfReport(dir.file("lh_1.rpt"), 1);
  static_cast<const LatinHypercube&>(d.optimal).fprintfReport(dir.file("lh_2.rpt"), 2);
  Finished().fprintfReport(dir.file("stop.rpt"));
  struct Case {
    const char* file;
    const char* golden;
  };
  // Mode 3 yields all five run_ files. The base class's lh_1.rpt shares its golden file with
  // run_Optimal_1.rpt, so a change to either text has to keep the two equal.
  const Case cases[] = {
      {"run_Inital_0.rpt", "doe/hyperlat_inital_0.rpt"},   {"run_Optimal_0.rpt", "doe/hyperlat_optimal_0.rpt"},
      {"run_Inital_1.rpt", "doe/hyperlat_inital_1.rpt"},   {"run_Optimal_1.rpt", "doe/hyperlat_optimal_1.rpt"},
      {"run_FullReport.rpt", "doe/hyperlat_full.rpt"},     {"lh_0.rpt", "doe/hyperlat_lh_0.rpt"},
      {"lh_1.rpt", "doe/hyperlat_optimal_1.rpt"},          {"stop.rpt", "doe/hyperlat_stop.rpt"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(MatchesGolden(c.golden, ReadFile(dir.file(c.file)))) << c.file;
  // Level 2 gives no text from the base class, although the same number makes the search below
  // write its full report.
  EXPECT_EQ(ReadFile(dir.file("lh_2.rpt")), "");

  // The search writes the same files under its own title.
  SimpleESEA search(d.initial, Finished());
  search.setFileName(dir.file("esea_"));
  search.fprintfReport(2);
  const std::string full = ReadFile(dir.file("esea_FullReport.rpt"));
  EXPECT_NE(full.find("\nENHANCED STOCHASTIC EVOLUTIONARY ALGORITHM\n"), std::string::npos) << full;
  // The search has not run and holds the same initial design, so its file must equal the one
  // Report wrote.
  search.fprintfReport();
  EXPECT_EQ(ReadFile(dir.file("esea_Inital_0.rpt")), ReadFile(dir.file("run_Inital_0.rpt")));
}

TEST(HyperLatReport, OtherModesWriteNothing) {
  const Designs d;
  TempDir dir;
  const Report report(dir.file("x_"));
  // The values lie on both sides of the modes 0 to 3. The folder is writable, so it stays empty
  // because of the mode and not because a file failed to open.
  for (int mode : {-1, 4, 9})
    report.fprintfReport("T", d.initial, d.optimal, mode);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The full report used to end the process when its file could not be
// opened; every report file now logs and throws.
TEST(HyperLatReport, UnwritableFileIsLoggedAndThrown) {
  const Designs d;
  TempDir dir;
  // The trailing slash places every report inside a folder that does not exist, so opening fails
  // whatever the file name.
  const std::string missing = dir.file("no/such/folder/");
  for (int mode : {2, 0, 1, 3}) {
    const Report report(missing);
    const std::string log = LoggedText(dir, [&] {
      EXPECT_THROW(report.fprintfReport("T", d.initial, d.optimal, mode), CFileOpen) << "mode " << mode;
    });
    EXPECT_NE(log.find("ERROR: ("), std::string::npos) << log;
    EXPECT_NE(log.find("cannot be opened for writing"), std::string::npos) << log;
    EXPECT_NE(log.find(missing), std::string::npos) << log;
  }
  // The stop rules and the design also write files without going through Report, so their own
  // opening of the file is checked separately.
  EXPECT_THROW(Finished().fprintfReport(missing + "s.rpt"), CFileOpen);
  EXPECT_THROW(d.initial.fprintfReport(missing + "o.rpt", 0), CFileOpen);
}
