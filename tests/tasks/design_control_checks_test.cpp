// The checks before a task is made: the program and transfer-file rules
// (CheckExeParams), the design control against the study (CheckDesignControl)
// and the user design points against the study (CheckGPoints), each as a table
// of (settings, files with chosen permission bits -> result, exact log).
#include <functional>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CGPoint.h"
#include "tasks/make_task_fixture.h"

using morvtest::LogCapture;
using morvtest::LogOf;
using DesignControlChecks = morvtest::MakeTaskTest;

namespace {

// Entries that open a message carry this text right after their E or W letter. The P entries that
// continue a message leave it out.
const std::string DC = "(Design Control): ";

// One file a row puts on disk before the check. The name is relative to the fixture's directory,
// and the mode is the exact permission set under test, so 0000 stands for a file that exists but
// grants nothing.
struct File {
  std::string name;
  mode_t mode;
};

// One row of the program table. Rows are filled by position, so the four adjacent flags are easy
// to misplace without a compile error: the first three go to CheckExeParams in this order, and the
// fourth is the result it must return.
struct ExeCase {
  const char* name;
  // Changes a freshly built control. A row that leaves it alone relies on the names already in
  // place: analyze.exe, dvar.mef and resp.mef.
  std::function<void(CDesignControl&)> set;
  std::vector<File> files;
  bool warnOnly, gradient, skip;
  bool ok;
  // Compared as a whole with the captured text, so an extra, missing or reordered message fails
  // the row, and an empty list demands silence.
  std::vector<std::string> log; // LogOf entries
};

} // namespace

// Transfer files need not exist: the first row creates only analyze.exe and still passes. One that
// does exist must be readable and writable, and a file failing both is reported for reading only.
// With warnOnly a missing program is logged as W instead of E and the result stays true.
TEST_F(DesignControlChecks, ProgramAndTransferFiles) {
  const std::string notFound = "E " + DC + "Analysis program (nosuch.exe) not found.\n";
  // Shared by two rows. A script that exists gives just these lines, while a missing one gives
  // them followed by the not-found error, because the search goes on after the refusal. Spelling
  // and spacing have to match the logged text exactly.
  const std::vector<std::string> perl = {
      "E " + DC + "Analysis program is a Perl file.\n",
      "P        Perl is no longer directly supported by Morvanite.\n",
      "P        If this is an old Flowdraft script, please re-export\n",
      "P        the script from Flowdraft to automatially get a new\n",
      "P        Python (.py) script.  If you still want to run the Perl\n",
      "P        file, and you have Perl installed on your computer, you\n",
      "P        can specify the Perl executable as the analysis program\n",
      "P        and the Perl file as the command line argument.\n"};
  // Takes the first list by value, so appending leaves the shared perl list unchanged for other
  // rows.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Used by rows that need the program check to succeed, so that the only messages left are those
  // about the transfer files.
  const File exe{"analyze.exe", 0755};
  // Builds a setter that keeps the pointer, not a copy of the text. Pass string literals, which
  // outlive the table; a temporary string's buffer would be gone before the loop runs the setter.
  auto program = [](const char* name) { return [=](CDesignControl& d) { d.ExeName = name; }; };

  // The name's ending decides how the program is looked up. model.py with 0644 and book.MXL with
  // 0600 are found without an execute bit, while model.Py with 0644 is not, so mixed case falls
  // back to the ordinary rule that needs one. For quotes, the first and last are removed wherever
  // they stand: "ana"lyze.exe becomes ana"lyze.exe.
  const ExeCase cases[] = {
      {"defaults, program present", [](CDesignControl&) {}, {exe}, false, false, false, true, {}},
      {"skipped checks look at nothing",
       [](CDesignControl& d) { d.ExeName = ""; d.ExeInFile = "/etc/x"; d.ExeOutFile = ""; },
       {}, false, false, true, true, {}},
      {"missing program", program("nosuch.exe"), {}, false, false, false, false, {notFound}},
      {"missing program, warn only", program("nosuch.exe"), {}, true, false, false, true,
       {"W " + DC + "Analysis program (nosuch.exe) not found.\n"}},
      {"missing program evaluated on approximations",
       [](CDesignControl& d) { d.ExeName = "nosuch.exe"; d.ApproxAnaFlag = 1; }, {}, false, false,
       false, true, {}},
      {"present but not executable by its owner", [](CDesignControl&) {},
       {{"analyze.exe", 0644}}, false, false, false, false,
       {"E " + DC + "Analysis program (analyze.exe) not found.\n"}},
      {"empty program", program(""), {}, false, false, false, false,
       {"E " + DC + "Analysis program not specified.\n"}},
      {"quotes around the name are dropped", program("\"analyze.exe\""), {exe}, false, false,
       false, true, {}},
      {"quotes inside the name: first and last removed", program("\"ana\"lyze.exe\""), {exe},
       false, false, false, false,
       {"E " + DC + "Analysis program (ana\"lyze.exe) not found.\n"}},
      {"MATLAB function missing: its transfer files are not checked",
       [](CDesignControl& d) { d.ExeName = "model.m"; d.ExeInFile = ""; d.ExeOutFile = "/abs"; },
       {}, false, false, false, false, {"E " + DC + "Analysis program (model.m) not found.\n"}},
      {"MATLAB function missing, warn only", program("model.M"), {}, true, false, false, true,
       {"W " + DC + "Analysis program (model.M) not found.\n"}},
      {"Python script found without the execute bit", program("model.py"),
       {{"model.py", 0644}}, false, false, false, true, {}},
      {"spreadsheet found", program("book.MXL"), {{"book.MXL", 0600}}, false, false, false, true,
       {}},
      {"mixed-case ending is an ordinary program", program("model.Py"), {{"model.Py", 0644}},
       false, false, false, false, {"E " + DC + "Analysis program (model.Py) not found.\n"}},
      {"Perl script present", program("run.pl"), {{"run.pl", 0755}}, false, false, false, false,
       perl},
      {"Perl script missing: its search still runs", program("run.PL"), {}, false, false, false,
       false,
       with(perl, {"E " + DC + "Analysis program (run.PL) not found.\n"})},
      {"non-ASCII names", [](CDesignControl& d) {
         // The file exists and is executable, yet the name is still refused, and the check goes on
         // to report all three names in one call. When editing these literals, keep a letter
         // beyond f after each escape: a hex escape swallows every hex digit that follows it.
         d.ExeName = "an\xc3\xa4lyze.exe";
         d.ExeInFile = "dv\xc3\xa4r.mef";
         d.ExeOutFile = "r\xc3\xa9sp.mef";
       },
       {{"an\xc3\xa4lyze.exe", 0755}}, false, false, false, false,
       {"E " + DC + "Analysis program filename (an\xc3\xa4lyze.exe) contains\n",
        "P      invalid characters.  Use ASCII characters only.\n\n",
        "E " + DC + "Analysis program input filename (dv\xc3\xa4r.mef)contains\n",
        "P      invalid characters.  Use ASCII characters only.\n\n",
        "E " + DC + "Analysis program output (r\xc3\xa9sp.mef) filename contains\n",
        "P      invalid characters.  Use ASCII characters only.\n\n"}},
      {"transfer files not named",
       [](CDesignControl& d) { d.ExeInFile = ""; d.ExeOutFile = ""; }, {exe}, false, false, false,
       false,
       {"E " + DC + "Analysis variable transfer file not specified.\n",
        "E " + DC + "Analysis response transfer file not specified.\n"}},
      {"variable file without read permission: read only is reported", [](CDesignControl&) {},
       {exe, {"dvar.mef", 0000}}, false, false, false, false,
       {"E " + DC + "Analysis variable transfer file (dvar.mef)",
        "P      does not have read permission.\n\n"}},
      {"variable file read-only", [](CDesignControl&) {}, {exe, {"dvar.mef", 0444}}, false, false,
       false, false,
       {"E " + DC + "Analysis variable transfer file (dvar.mef)",
        "P      does not have write permission.\n\n"}},
      {"response file write-only, then read-only", [](CDesignControl&) {},
       {exe, {"resp.mef", 0200}}, false, false, false, false,
       {"E " + DC + "Analysis response transfer file (resp.mef)",
        "P       does not have read permission.\n\n"}},
      {"response file read-only", [](CDesignControl&) {}, {exe, {"resp.mef", 0400}}, false, false,
       false, false,
       {"E " + DC + "Analysis response transfer file (resp.mef)",
        "P       does not have write permission.\n\n"}},
      {"existing transfer files with owner rw pass", [](CDesignControl&) {},
       {exe, {"dvar.mef", 0600}, {"resp.mef", 0644}}, false, false, false, true, {}},
      {"absolute and climbing transfer names",
       [](CDesignControl& d) { d.ExeInFile = "/tmp/dvar.mef"; d.ExeOutFile = "out/../../resp"; },
       {exe}, false, false, false, false,
       {"E " + DC + "Analysis variable transfer file (/tmp/dvar.mef)",
        "P      must be a relative name inside the working directory.\n\n",
        "E " + DC + "Analysis response transfer file (out/../../resp)",
        "P       must be a relative name inside the working directory.\n\n"}},
      {"a climbing component written with a backslash",
       [](CDesignControl& d) { d.ExeInFile = "..\\dvar.mef"; }, {exe}, false, false, false, false,
       {"E " + DC + "Analysis variable transfer file (..\\dvar.mef)",
        "P      must be a relative name inside the working directory.\n\n"}},
      {"relative names below the folder, dots inside a name",
       [](CDesignControl& d) { d.ExeInFile = "run/dvar.mef"; d.ExeOutFile = "..resp..mef"; },
       {exe}, false, false, false, true, {}},
      {"gradient task: the gradient program and its files, not the analysis program",
       [](CDesignControl& d) {
         // A decoy: a message naming nosuch.exe would show that the wrong program had been looked
         // up.
         d.ExeName = "nosuch.exe";
         // Never created, so it is reported as not found. The transfer files are still checked
         // after that, unlike in the row with the missing model.m, where the check stops at the
         // program.
         d.m_DGOControl.GradExe = "grad.exe";
         d.m_DGOControl.GradIn = "";
         d.m_DGOControl.GradOut = "../g.out";
       },
       {}, false, true, false, false,
       {"E " + DC + "Gradient program (grad.exe) not found.\n",
        "E " + DC + "Gradient variable transfer file not specified.\n",
        "E " + DC + "Gradient response transfer file (../g.out)",
        "P       must be a relative name inside the working directory.\n\n"}},
      {"other task types check the analysis program under the gradient word",
       [](CDesignControl& d) {
         // With the gradient flag set but another task type, only the wording changes: the message
         // says Gradient program but names ExeName.
         d.TaskType = kNGOTask;
         d.ExeName = "nosuch.exe";
         // Left empty on purpose. If this field were read, the log would say that the program is
         // not specified instead of naming nosuch.exe.
         d.m_DGOControl.GradExe = "";
       },
       {}, false, true, false, false,
       {"E " + DC + "Gradient program (nosuch.exe) not found.\n"}},
  };
  for (const ExeCase& k : cases) {
    SCOPED_TRACE(k.name);
    // The files must be there before the call, since the check looks at the disk.
    for (const File& f : k.files)
      MakeFile(f.name, f.mode);
    // Each row gets its own object and the loop does not store it, so one row's settings do not
    // reach the next.
    CDesignControl dc(m_pod);
    k.set(dc);
    // Matters most for the row with a quoted name: the quotes are dropped for the search, but the
    // member must still hold them afterwards.
    const std::string before = dc.ExeName;
    LogCapture log;
    EXPECT_EQ(dc.CheckExeParams(k.warnOnly, k.gradient, k.skip), k.ok);
    EXPECT_EQ(log.Text(), LogOf(k.log));
    EXPECT_EQ(dc.ExeName, before) << "the checks work on copies";
    // Later rows count on a clean directory. A dvar.mef of mode 0000 left behind, for instance,
    // would add a read error to the response file rows.
    for (const File& f : k.files)
      std::filesystem::remove(m_dir.file(f.name));
  }
}

// The bare name solver exists only in the bin subdirectory, so it can be found only while that
// directory is on PATH.
TEST_F(DesignControlChecks, ProgramFoundOnTheSearchPath) {
  const std::string bin = m_dir.file("bin");
  std::filesystem::create_directory(bin);
  MakeFile("bin/solver", 0700);
  const char* old = getenv("PATH");
  // Copied before setenv is called, because the pointer from getenv may become invalid once the
  // variable changes.
  const std::string saved = old ? old : "";
  setenv("PATH", (bin + ":" + saved).c_str(), 1);
  CDesignControl dc(m_pod);
  dc.ExeName = "solver";
  LogCapture log;
  EXPECT_TRUE(dc.CheckExeParams(false, false, false));
  EXPECT_EQ(log.Text(), "");
  // Puts PATH back before the last check, which also keeps the change from reaching other tests in
  // the same process.
  setenv("PATH", saved.c_str(), 1);
  // The same object now fails, which shows that PATH is searched on each call and an earlier hit
  // is not remembered.
  EXPECT_FALSE(dc.CheckExeParams(false, false, false));
}

namespace {

// Study sizes handed to CheckDesignControl. The defaults describe a study that passes: two
// variables, one response, one objective and nothing random. A row overrides only the counts it is
// about.
struct Counts {
  int nIndDV = 2, nDiscreteDV = 0, nCombDV = 0, nIndResp = 1, nObj = 1;
  int nUsedAnalyzePoints = 0, nUsedPoints = 0, nLockedPoints = 0, nRandomDV = 0,
      nRandomResp = 0;
};

// How the program checks run.
enum Programs { kChecked, kSkipped, kWarnOnly };

// One row of the study table. The control is edited in the pod and the counts are passed as
// arguments, so a row can set the two against each other.
struct ControlCase {
  const char* name;
  std::function<void(CDesignControl&)> set;
  std::function<void(Counts&)> counts;
  // kSkipped sets the skip argument, kWarnOnly sets the warn argument, and kChecked leaves both
  // false.
  Programs programs;
  bool ok;
  std::vector<std::string> log;
  // Task type read back from the pod after the call. It differs from the type the row set only
  // where a response surface task is switched to a gradient task; the invalid type 7 stays 7.
  int storedType;
};

// Built from DC, so it has to stay below it: globals in one source file are initialised in the
// order they are defined. The table fixes when the switch happens: 3 responses with 2 random
// switch, while 4 with 2 random and 1 with none do not.
const std::vector<std::string> kSwitched = {
    "W " + DC + "Independent responses not defined.",
    "P      Approximate Optimization (RSA) cannot generate approximations\n",
    "P      without independent responses.\n",
    "P      Switching to Direct Optimization (DGO).\n\n"};

} // namespace

// CheckDesignControl is static and works on the control stored in the pod, so each row stores its
// settings first and reads the pod again afterwards to see what the check wrote back.
TEST_F(DesignControlChecks, DesignControlAgainstTheStudy) {
  auto type = [](int t) { return [=](CDesignControl& d) { d.TaskType = t; }; };
  auto none = [](Counts&) {};
  const std::string missing = "E " + DC + "Analysis program (nosuch.exe) not found.\n";
  // nosuch.exe is never created, so its error appears exactly when the program check runs. A row
  // that uses it and expects an empty log therefore proves that the check was left out.
  auto missingProgram = [](int t) {
    return [=](CDesignControl& d) {
      d.TaskType = t;
      d.ExeName = "nosuch.exe";
    };
  };
  const ControlCase cases[] = {
      {"gradient task", type(kDGOTask), none, kSkipped, true, {}, kDGOTask},
      {"gradient task without objective", type(kDGOTask), [](Counts& c) { c.nObj = 0; }, kSkipped,
       false, {"E " + DC + "Objective not defined.\n"}, kDGOTask},
      {"analysis task without objective", type(kANLTask), [](Counts& c) { c.nObj = 0; }, kSkipped,
       true, {}, kANLTask},
      {"experiment task without objective", type(kDOETask), [](Counts& c) { c.nObj = 0; }, kSkipped,
       true, {}, kDOETask},
      {"combinatorial variables in an experiment task", type(kDOETask),
       [](Counts& c) { c.nCombDV = 1; }, kSkipped, false,
       {"E " + DC + "Combinatroial design variables can not be used with DOE.\n"}, kDOETask},
      {"combinatorial variables elsewhere pass", type(kDGOTask), [](Counts& c) { c.nCombDV = 1; },
       kSkipped, true, {}, kDGOTask},
      {"response surface, 3 responses of which 2 random: switched and stored", type(kRSATask),
       [](Counts& c) { c.nIndResp = 3; c.nRandomResp = 2; }, kSkipped, true, kSwitched, kDGOTask},
      {"switched, then checked as a gradient task", type(kRSATask),
       [](Counts& c) { c.nIndResp = 0; c.nObj = 0; }, kSkipped, false,
       [] {
         // The order of the messages matters: the switch comes first, then the missing objective
         // is judged under the new type. The stored type has changed even though the check returns
         // false.
         std::vector<std::string> l = kSwitched;
         l.push_back("E " + DC + "Objective not defined.\n");
         return l;
       }(),
       kDGOTask},
      {"response surface, 4 responses of which 2 random", type(kRSATask),
       [](Counts& c) { c.nIndResp = 4; c.nRandomResp = 2; }, kSkipped, true, {}, kRSATask},
      {"response surface, 1 response and none random", type(kRSATask), none, kSkipped, true, {},
       kRSATask},
      {"invalid task type", type(7), none, kSkipped, false,
       {"E " + DC + " Invalid task type (7).\n"}, 7},
      {"block check of the gradient task",
       [](CDesignControl& d) { d.m_DGOControl.CT = 0.001; }, none, kSkipped, false,
       {"E " + DC + "The KEP constraint tolerance (CT=0.001) should be     less than or equal "
                    "to 0.\n\n"},
       kDGOTask},
      {"only the current type's block is checked",
       [](CDesignControl& d) { d.m_DGOControl.CT = 0.001; d.TaskType = kANLTask; }, none, kSkipped,
       true, {}, kANLTask},
      {"program checked for a gradient task", missingProgram(kDGOTask), none, kChecked, false,
       {missing}, kDGOTask},
      {"no program check when random responses cover every response",
       missingProgram(kDGOTask), [](Counts& c) { c.nRandomResp = 1; }, kChecked, true, {},
       kDGOTask},
      {"user gradients: the gradient program",
       [](CDesignControl& d) {
         // Both programs are missing, but only nograd.exe is reported, so user gradients move the
         // check to the gradient program.
         d.ExeName = "nosuch.exe";
         d.m_DGOControl.IGRAD = kGradUser;
         d.m_DGOControl.GradExe = "nograd.exe";
       },
       none, kChecked, false, {"E " + DC + "Gradient program (nograd.exe) not found.\n"}, kDGOTask},
      {"warn only", missingProgram(kNGOTask), none, kWarnOnly, true,
       {"W " + DC + "Analysis program (nosuch.exe) not found.\n"}, kNGOTask},
      {"analysis task checks its program", missingProgram(kANLTask), none, kChecked, false,
       {missing}, kANLTask},
      {"experiment task making points only: no program check",
       [](CDesignControl& d) {
         // Making points needs no responses, so a missing analysis program does not count against
         // this task.
         d.TaskType = kDOETask;
         d.ExeName = "nosuch.exe";
         d.m_DOEControl.Action = kDOEPointsOnly;
       },
       none, kChecked, true, {}, kDOETask},
      {"experiment task over user points, none to analyse: no program check",
       [](CDesignControl& d) {
         // Four points are in use but none is marked for analysis, so the program is not needed.
         // The next row differs only in having 4 points to analyse, and there the missing program
         // is an error.
         d.TaskType = kDOETask;
         d.ExeName = "nosuch.exe";
         d.m_DOEControl.Action = kDOEPointsResponses;
         d.m_DOEControl.Method = kDOEUserDefined;
       },
       [](Counts& c) { c.nUsedPoints = 4; }, kChecked, true, {}, kDOETask},
      {"experiment task over user points to analyse: program checked",
       [](CDesignControl& d) {
         d.TaskType = kDOETask;
         d.ExeName = "nosuch.exe";
         d.m_DOEControl.Action = kDOEPointsResponses;
         d.m_DOEControl.Method = kDOEUserDefined;
       },
       [](Counts& c) { c.nUsedPoints = 4; c.nUsedAnalyzePoints = 4; }, kChecked, false, {missing},
       kDOETask},
  };
  for (const ControlCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Puts the control back to its defaults. The row that sets only CT expects a gradient task,
    // and would fail if the type 7 of the row before it were still stored.
    ASSERT_TRUE(CDesignControl::RemoveDesignControl(m_pod));
    EditControl(k.set);
    Counts c;
    k.counts(c);
    LogCapture log;
    // The ten counts are all plain integers passed by position, so a swapped pair still compiles.
    // Note that the points to analyse come before the points in use.
    EXPECT_EQ(CDesignControl::CheckDesignControl(m_pod, k.programs == kWarnOnly,
                                                 k.programs == kSkipped, c.nIndDV, c.nDiscreteDV,
                                                 c.nCombDV, c.nIndResp, c.nObj,
                                                 c.nUsedAnalyzePoints, c.nUsedPoints,
                                                 c.nLockedPoints, c.nRandomDV, c.nRandomResp),
              k.ok);
    EXPECT_EQ(log.Text(), LogOf(k.log));
    EXPECT_EQ(long(StoredControl().TaskType), k.storedType);
  }
}

// Both the flag and the count start at 0, so the stored 5 can only have been worked out and saved
// by the check itself.
TEST_F(DesignControlChecks, ResponseSurfaceCheckStoresItsPointCounts) {
  EditControl([](CDesignControl& d) {
    d.TaskType = kRSATask;
    d.m_RSAControl.MinPointsFlag = 0;
    d.m_RSAControl.MinPoints = 0;
  });
  // The third argument skips the program check, so no program file has to be created here.
  EXPECT_TRUE(CDesignControl::CheckDesignControl(m_pod, false, true, 3, 0, 0, 1, 1, 0, 0, 0, 0, 0));
  EXPECT_EQ(long(StoredControl().m_RSAControl.MinPoints), 5) << "3 variables + 2";
}

// A null pod and a pod without a stored control are told apart by exception type, and neither is
// reported as a plain false.
TEST_F(DesignControlChecks, Preconditions) {
  EXPECT_THROW(CDesignControl::CheckDesignControl(nullptr, false, true, 1, 0, 0, 1, 1, 0, 0, 0, 0,
                                                  0),
               CNullPtr);
  EXPECT_THROW(CGPoint::CheckGPoints(nullptr, 1, 1), CNullPtr);
  CDesignControl dc(m_pod);
  // RemoveObject takes the control out of the pod altogether, which makes both checks throw.
  // RemoveDesignControl, used in the table tests, leaves a pod that the checks still accept.
  ASSERT_TRUE(dc.RemoveObject());
  EXPECT_THROW(CDesignControl::CheckDesignControl(m_pod, false, true, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0),
               CObjectNotFound);
  EXPECT_THROW(CGPoint::CheckGPoints(m_pod, 1, 1), CObjectNotFound);
}

namespace {
// One row of the design point table: the shape of the stored matrices against the variable and
// response counts of the study.
struct PointCase {
  const char* name;
  std::function<void(CDesignControl&)> set;
  // Use -1 for both or for neither. Only dvCols is tested before the matrices are filled, so a
  // lone -1 in respCols would be turned into an enormous vector size.
  int dvCols, respCols; // of the stored matrix; -1: no rows
  int numDV, numResp;
  bool ok;
  std::vector<std::string> log;
};
} // namespace

// The stored points are compared with the study only when the task uses them: a gradient task with
// multiple starts, a response surface task that begins from user points, or an experiment over
// user points.
TEST_F(DesignControlChecks, UserPointsAgainstTheStudy) {
  const std::string DP = "(Design Points): ";
  // Leaves the task type alone, so it relies on the default being the gradient task.
  auto multiStart = [](CDesignControl& d) { d.m_DGOControl.MultiPoint = 1; };
  // n is the count the study gives and cols the width of the stored matrix: a study of 4 variables
  // against 3 columns is dvLines(4, 3).
  auto dvLines = [&](int n, int cols) {
    return std::vector<std::string>{
        "E " + DP + "Number of design variables (" + std::to_string(n) + ") does not match\n",
        "P      the number of columns (" + std::to_string(cols) + ") in the design matrix.\n\n"};
  };
  auto respLines = [&](int n, int cols) {
    return std::vector<std::string>{
        "E " + DP + "Number of design responses (" + std::to_string(n) + ") does not match\n",
        "P      the number of columns (" + std::to_string(cols) + ") in the design matrix.\n\n"};
  };
  // Puts the variable lines before the response lines, the order in which the check reports them.
  // A variable mismatch does not stop the response comparison.
  auto both = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const PointCase cases[] = {
      {"single start: not looked at", [](CDesignControl&) {}, 5, 5, 2, 1, true, {}},
      {"multiple starts, matching", multiStart, 3, 2, 3, 2, true, {}},
      {"multiple starts, variables differ", multiStart, 3, 2, 4, 2, false, dvLines(4, 3)},
      {"multiple starts, both differ", multiStart, 3, 2, 2, 1, false,
       both(dvLines(2, 3), respLines(1, 2))},
      {"response surface from user points",
       [](CDesignControl& d) {
         d.TaskType = kRSATask;
         d.m_RSAControl.InitDOE = kDOEUserDefined;
       },
       3, 1, 3, 2, false, respLines(2, 1)},
      {"response surface from another design",
       [](CDesignControl& d) {
         // Has the same mismatch as the row above, 2 responses against 1 column, but passes
         // because the initial points come from another design.
         d.TaskType = kRSATask;
         d.m_RSAControl.InitDOE = kDOEKoshal;
       },
       3, 1, 3, 2, true, {}},
      {"experiment over user points, empty matrix",
       [](CDesignControl& d) {
         d.TaskType = kDOETask;
         d.m_DOEControl.Method = kDOEUserDefined;
       },
       -1, -1, 2, 1, false, both(dvLines(2, 0), respLines(1, 0))},
      {"non-gradient task: not looked at",
       [](CDesignControl& d) {
         // MultiPoint is set here too, yet the empty matrix goes unnoticed: the flag counts only
         // for a gradient task.
         d.TaskType = kNGOTask;
         d.m_DGOControl.MultiPoint = 1;
       },
       -1, -1, 2, 1, true, {}},
  };
  for (const PointCase& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(CDesignControl::RemoveDesignControl(m_pod));
    EditControl(k.set);
    CGPoint points(m_pod);
    if (k.dvCols >= 0) {
      // Two rows of variables against one row of responses. Matching rows still pass, so the
      // number of rows is not compared, only the number of columns.
      points.SetDVMatrix({std::vector<double>(k.dvCols, 1.0), std::vector<double>(k.dvCols, 2.0)});
      points.SetRespMatrix({std::vector<double>(k.respCols, 1.0)});
    }
    // Stored even when nothing was filled in, so an empty matrix replaces the one the row before
    // left in the pod and is then reported as 0 columns.
    points.PutObject();
    LogCapture log;
    EXPECT_EQ(CGPoint::CheckGPoints(m_pod, k.numDV, k.numResp), k.ok);
    EXPECT_EQ(log.Text(), LogOf(k.log));
  }

  // The matrix is read only when it is used.
  ASSERT_TRUE(CDesignControl::RemoveDesignControl(m_pod));
  CGPoint points(m_pod);
  ASSERT_TRUE(points.RemoveObject());
  // The points are gone, but a default control has a single start, so the check returns true
  // without looking for them.
  EXPECT_TRUE(CGPoint::CheckGPoints(m_pod, 2, 1));
  EditControl(multiStart);
  // With multiple starts the matrix is needed, and its absence now throws instead of being treated
  // as 0 columns.
  EXPECT_THROW(CGPoint::CheckGPoints(m_pod, 2, 1), CObjectNotFound);
}
