// The method-control entry points: the C program's table of calls against
// its golden transcript, values set through the interface as the
// design-control report shows them, what no getter reports (the integer
// seed of the non-gradient control), a missing or unreadable design control,
// a held lock and a stored input of no known kind. Every scenario runs in a
// child process of its own.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <vector>

#include "capi/capi_fixture.h"
#include "session/CInput.h"
#include "session/OpenDatabase.h"
#include "store/MorvBaseKey.h"
#include "tasks/CDesignControl.h"

namespace fs = std::filesystem;
using namespace morvtest;

namespace {

// One stored analysis input; the counts of CountNInputs are sums of Length.
struct Input {
  int type;
  unsigned length = 1;
  double lower = -1e30, upper = 1e30;
  int objective = 0;
  int random = 0, param = 0; // random flag and random parameter code
};

void StoreInputs(POD* pod, const std::vector<Input>& inputs) {
  int id = 0;
  for (const Input& in : inputs) {
    CInput rec(pod);
    rec.DB_ID = ++id;
    rec.Name = "x" + std::to_string(id);
    rec.Type = in.type;
    rec.Length = in.length;
    rec.LowerBound = in.lower;
    rec.UpperBound = in.upper;
    rec.ObjFlag = in.objective;
    rec.IsRandomFlag = in.random;
    rec.RandParam = in.param;
    rec.PutObject();
  }
}

// A database made without the interface, holding the inputs.
void MakeStudy(const fs::path& dir, const std::vector<Input>& inputs) {
  const ChildResult made = InChild(dir, [&] {
    OpenDatabase("study");
    StoreInputs(GetPOD(), inputs);
    CloseDatabase();
    return std::string("made");
  });
  ASSERT_EQ(made.text, "made");
}

// The study of the C table: three design-variable values (an independent
// input and a discrete input of two), which the experiment-design setter
// counts; the linked, synthetic and constant inputs are not design
// variables. Counters: 3 independent, 1 linked, 3 synthetic, 2 constant,
// 2 discrete, 4 finite bounds, 1 objective, 1 random variable.
const std::vector<Input> kStudy = {
    {.type = CInput::kIndependent, .objective = 1, .random = 1, .param = -1},
    {.type = CInput::kDiscrete, .length = 2},
    {.type = CInput::kLinked, .lower = 0},
    {.type = CInput::kSynthetic, .length = 3, .upper = 5},
    {.type = CInput::kConstant},
    // An extra parameter of a random variable: not a random variable itself.
    {.type = CInput::kConstant, .random = 1, .param = 1},
};

// The design-control report of the open database.
std::string Report() {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  CDesignControl::Dump(GetPOD(), out);
  fclose(out);
  std::string report(text, size);
  free(text);
  return report;
}

// Removes the design control's key: its record can no longer be found.
void LoseDesignControl() {
  CDesignControl dc(GetPOD());
  char name[vbPersistent::kKeyBufferSize];
  MorvBaseKey key(dc.MakeKey(name), vbINT32(0), vbINT32(0)), scratch;
  dc.RemoveKey(key, scratch, static_cast<unsigned>(dc.GetVBClassIndex()), true);
}

// One call of each shape (typed setter, keyword setter, getter, the design
// setter), each with its code and the text it left.
std::string EveryShape() {
  int ints[12];
  double reals[14];
  std::ostringstream out;
  out << CodeAndText(MORV_Put_NGO_Control_Method(1)) << "|"
      << CodeAndText(MORV_Put_RSA_Control_Param_Dbl("CT", -0.1)) << "|"
      << CodeAndText(MORV_Get_NGO_Control(ints, reals)) << "|"
      << CodeAndText(MORV_Put_DOE_Control_Design(0, 1, 0));
  return out.str();
}

} // namespace

TEST(CMethodControls, TranscriptMatchesGolden) {
  TempDir home, dir(false);
  MakeStudy(dir.path(), kStudy);
  const ChildResult run = RunProgram(CAPI_CONTROLS_PROGRAM, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(MatchesGolden("capi/controls.txt", NoTimes(run.text)));
}

// What the setters store is what a task defined afterwards copies: the
// report of the design control shows it, including what no getter returns
// (the response-surface sub-model, the multiple-start flag, the whole
// option list of the experiment designs).
TEST(CMethodControls, ReportShowsTheValuesSet) {
  TempDir home, dir(false);
  MakeStudy(dir.path(), kStudy);
  const ChildResult r = InChild(dir.path(), [] {
    std::ostringstream codes;
    codes << MORV_Open_DB("study", 0) << MORV_Put_DGO_Control_Method(3)
          << MORV_Put_DGO_Control_Gen(40, 3, 0) << MORV_Put_DGO_Control_FD(-1, 0.02, 0.002)
          << MORV_Put_DGO_Control_MultiStart(1) << MORV_Put_DGO_Control_EffTrade(3)
          << MORV_Put_DGO_Control_Param_Dbl("DABOBJ", 0.25)
          << MORV_Put_DGO_Control_Random(1, 300) << MORV_Put_RSA_Control_Ini(5)
          << MORV_Put_RSA_Control_Gen(3, 60, 8, 1, 1) << MORV_Put_RSA_Control_MoveLim(
                                                             0.3, 0.25, 0.15, 0.03, 0.025, 0.015)
          << MORV_Put_RSA_Control_Param_Dbl("DELDV", 0.004)
          // Plackett-Burman's option goes back to its default when the
          // factorial design is set.
          << MORV_Put_DOE_Control_Design(3, 20, 0) << MORV_Put_DOE_Control_Design(10, 50, 20)
          << MORV_Put_DOE_Control_Design(0, 1, 0) << MORV_Put_DOE_Control_Gen(2, 3)
          << MORV_Put_DOE_Control_Random(2, 0) << MORV_Put_NGO_Control_Method(1)
          << MORV_Put_NGO_Control_PopSize(40) << MORV_Put_NGO_Control_Gen(80, 10, 4, 0, 0)
          << MORV_Put_NGO_Control_GA(1, 0.9, 0.2) << MORV_Put_NGO_Control_PSO(0, 1.25, 2.75)
          << MORV_Put_NGO_Control_Param_Dbl("DABDV", 0.0002)
          << MORV_Put_ANL_Control_Random(1, 500) << MORV_Put_ANL_Control_Random_SaveSim(1);
    return codes.str() + "\n" + Report();
  });
  EXPECT_TRUE(MatchesGolden("capi/design_control_set.txt", r.text));
}

// The integer seed of the non-gradient control has no getter position: read
// back from the record. The seed argument 0 or 1 is the fixed-seed flag
// alone, 2 and more fix the seed and store it; NSGAFIXSEED is the same flag.
TEST(CMethodControls, NonGradientSeed) {
  struct Case {
    const char* call;
    int (*put)();
    const char* expected; // code, fixed-seed flag, integer seed
  };
  const Case cases[] = {
      {"seed 1", [] { return MORV_Put_NGO_Control_Gen(10, 5, 3, 1, 1); }, "1 1 234567890"},
      {"seed 0", [] { return MORV_Put_NGO_Control_Gen(10, 5, 3, 0, 1); }, "1 0 234567890"},
      {"seed 777", [] { return MORV_Put_NGO_Control_Gen(10, 5, 3, 777, 1); }, "1 1 777"},
      {"seed -1", [] { return MORV_Put_NGO_Control_Gen(10, 5, 3, -1, 1); }, "-10 1 777"},
      {"NSGAFIXSEED 0", [] { return MORV_Put_NGO_Control_Param_Int("NSGAFIXSEED", 0); },
       "1 0 777"},
      {"FIXSEED 1", [] { return MORV_Put_NGO_Control_Param_Int("FIXSEED", 1); }, "1 1 777"},
      {"FIXSEED 5", [] { return MORV_Put_NGO_Control_Param_Int("FIXSEED", 5); }, "1 1 5"},
      {"NSGA-II flag 0", [] { return MORV_Put_NGO_Control_NSGAII_RandomSeed(0, 0.3); }, "1 0 5"},
      {"FIXSEED 0", [] { return MORV_Put_NGO_Control_Param_Int("FIXSEED", 0); }, "1 0 5"},
  };
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [&] {
    std::string s;
    MORV_Open_DB("study", 0);
    for (const Case& c : cases) {
      const int rc = c.put();
      CDesignControl dc(GetPOD());
      dc.GetObject();
      s += std::string(c.call) + ": " + std::to_string(rc) + " " +
           std::to_string(long(dc.m_NGOControl.FixedSeedFlag)) + " " +
           std::to_string(long(dc.m_NGOControl.RandSeed)) + "\n";
    }
    MORV_Close_DB();
    return s;
  });
  std::string expected;
  for (const Case& c : cases)
    expected += std::string(c.call) + ": " + c.expected + "\n";
  EXPECT_EQ(r.text, expected);
}

// Without the record: -11 and the text left as it was, except that the
// design setter's count and option check come first and pass.
TEST(CMethodControls, MissingDesignControl) {
  TempDir home, dir(false);
  MakeStudy(dir.path(), kStudy);
  const ChildResult r = InChild(dir.path(), [] {
    MORV_Open_DB("study", 0);
    MORV_Put_DGO_Control_Gen(0, 2, 1); // leaves a text behind
    LoseDesignControl();
    const std::string s = EveryShape();
    MORV_Close_DB();
    return s;
  });
  const std::string before = "ERROR in the function MORV_Put_DGO_Control_Gen:\n"
                             "The first argument (Maximum number of iterations) has\n"
                             "an illegal value ( \n0 )\nOnly values >= 1 are allowed.\n";
  EXPECT_EQ(r.text,
            "-11 " + before + "|-11 " + before + "|-11 " + before + "|-11 " + before);
}

// A design control whose stored bytes no longer fit their checksum: the
// reading block's text, -2, and the exception logged once more where it was
// caught.
TEST(CMethodControls, UnreadableDesignControl) {
  TempDir home, dir(false);
  MakeStudy(dir.path(), kStudy);
  const ChildResult made = InChild(dir.path(), [] {
    std::ostringstream out;
    out << MORV_Open_DB("study", 0) << MORV_Put_Analysis_Exe("plate_solver") << MORV_Close_DB();
    return out.str();
  });
  ASSERT_EQ(made.text, "111");
  ASSERT_TRUE(DamageStoredText(dir.file("study.mrb"), "plate_solver"));

  const ChildResult r = InChild(dir.path(), [] {
    MORV_Open_DB("study", 0);
    const std::string s = EveryShape();
    MORV_Close_DB();
    return s;
  });
  const std::string getting = "-2 Error when getting design control object from the database.\n";
  EXPECT_EQ(r.text, getting + "|" + getting + "|" + getting + "|" + getting);
  const std::string log = ReadFile(dir.file("morv_000.log"));
  EXPECT_NE(log.find("Checksum error"), std::string::npos) << log;
  EXPECT_NE(log.find("EXCEPTION:     ("), std::string::npos) << log;
}

// A store that fails (here: a file-size limit that the data file has
// reached, so the record's new block cannot be written) gives the storing
// block's text; the getter, which stores nothing, still reads.
TEST(CMethodControls, StoreThatFails) {
  TempDir home, dir(false);
  MakeStudy(dir.path(), kStudy);
  const ChildResult r = InChild(dir.path(), [] {
    MORV_Open_DB("study", 0);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(fs::file_size("study.mrb")),
                       static_cast<rlim_t>(fs::file_size("study.mrb"))};
    setrlimit(RLIMIT_FSIZE, &limit);
    return EveryShape();
  });
  const std::string putting = "-2 Error when putting design control object into the database.\n";
  EXPECT_EQ(r.text, putting + "|" + putting + "|1 " + putting.substr(3) + "|" + putting);
}

// A lock held by another process beyond the time-out: the failure to take
// it belongs to the entry point's outer block, whose text names the entry
// point. The design setter's count fails first and is its own outer block.
TEST(CMethodControls, HeldLock) {
  TempDir home, dir(false);
  MakeStudy(dir.path(), kStudy);
  ShortLockWait();
  const ChildResult r = InChild(dir.path(), [] {
    MORV_Open_DB("study", 0);
    fs::create_directory("study.lck");
    int n[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::ostringstream out;
    out << CodeAndText(MORV_Put_ANL_Control_Random(1, 50)) << "|"
        << CodeAndText(CountNInputs(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]))
        << "|" << CodeAndText(MORV_Put_DOE_Control_Design(0, 1, 0));
    fs::remove("study.lck");
    MORV_Close_DB();
    return out.str();
  });
  EXPECT_EQ(r.text, "-2 ERROR in the function MORV_Put_ANL_Control_Random.\n"
                    "|-2 ERROR in the function CountNInputs.\n"
                    "|-10 ERROR in the function MORV_Put_DOE_Control_Design:\n"
                    "Encountered problems when counting various input parameters.\n"
                    "See log file for details.\n");
}

// An input of no known kind stops the count where it stands: the counts of
// the inputs before it stay, the text names the count, and the design
// setter refuses with its counting text.
TEST(CMethodControls, InputOfUnknownKind) {
  TempDir home, dir(false);
  MakeStudy(dir.path(), {{.type = CInput::kIndependent, .length = 2},
                         {.type = CInput::kLinked},
                         {.type = 9},
                         {.type = CInput::kIndependent}});
  const ChildResult r = InChild(dir.path(), [] {
    MORV_Open_DB("study", 0);
    int n[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::ostringstream out;
    out << CodeAndText(CountNInputs(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]));
    for (int v : n)
      out << " " << v;
    out << "|" << CodeAndText(MORV_Put_DOE_Control_Design(0, 1, 0));
    MORV_Close_DB();
    return out.str();
  });
  EXPECT_EQ(r.text, "-2 ERROR in the function CountNInputs.\n 2 1 0 0 0 0 0 0"
                    "|-10 ERROR in the function MORV_Put_DOE_Control_Design:\n"
                    "Encountered problems when counting various input parameters.\n"
                    "See log file for details.\n");
}
