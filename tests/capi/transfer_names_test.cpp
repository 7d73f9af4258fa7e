// Transfer-file names set through the C interface: refused where they are
// set, and by Make Task, for the same reasons a run refuses them, so a task
// cannot be made that would run differently serially and in parallel or
// reach the study's own files.
#include <sstream>
#include <string>

#include "capi/capi_fixture.h"
#include "session/OpenDatabase.h"
#include "tasks/CDesignControl.h"

using namespace morvtest;

namespace {

// The four transfer-file setters with the labels of their texts.
struct Setter {
  const char* function;
  int (*put)(const char*);
  const char* label;
};
const Setter kAnalysisInp{"MORV_Put_Analysis_Inp", MORV_Put_Analysis_Inp, "Input file to analysis executable"};
const Setter kAnalysisOut{"MORV_Put_Analysis_Out", MORV_Put_Analysis_Out, "Output file from analysis executable"};
const Setter kGradInp{"MORV_Put_Grad_Inp", MORV_Put_Grad_Inp, "Input file for gradient evaluation executable"};
const Setter kGradOut{"MORV_Put_Grad_Out", MORV_Put_Grad_Out, "Output file for gradient evaluation executable"};

TEST(CTransferNames, SettersRefuseWhatARunRefuses) {
  TempDir home;
  struct Case {
    const Setter& setter;
    std::string name, reason;
  };
  const Case cases[] = {
      {kAnalysisInp, "../x", "the name has a \"..\" component"},
      {kAnalysisInp, "/tmp/x", "the name is absolute"},
      {kAnalysisOut, "a\nb", "the name has a line break"},
      {kAnalysisOut, "resp.txt ", "the name begins or ends with white space"},
      {kAnalysisInp, "study.mrb", "it names the study's data file (study.mrb)"},
      {kAnalysisOut, "./study.mrx", "it names the study's index file (study.mrx)"},
      {kGradInp, "study.lck/x", "it names the study's lock directory (study.lck)"},
      {kGradOut, "resp_par.mef", "it names Parallex's exchange file (resp_par.mef)"},
      {kGradOut, "morv_000.log", "it names the log of this run"},
      {kGradInp, "plx042.log", "it has the name of a log of Jobexec or Parallex (plx042.log)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setter.function + std::string(" ") + c.name);
    TempDir dir(false);
    const ChildResult r = InChild(dir.path(), [&] {
      std::ostringstream out;
      out << MORV_Open_DB("study", 0) << "|" << CodeAndText(c.setter.put(c.name.c_str())) << "|";
      char inp[64] = "", gradOut[64] = "";
      MORV_Get_Analysis_Inp(inp);
      MORV_Get_Grad_Out(gradOut);
      out << inp << " " << gradOut << "|" << MORV_Put_Analysis_Inp("in.txt");
      MORV_Close_DB();
      return out.str();
    });
    EXPECT_EQ(r.text, "1|-10 ERROR in the function " + std::string(c.setter.function) +
                          ":\nThe argument of the function (" + c.setter.label + ") cannot be used: " +
                          c.reason + ".\n|dvar.mef resp.mef|1");
  }
}

// A design control that holds such a name (an older database, a program
// that bypassed the setters) gives no task.
TEST(CTransferNames, MakeTaskRefusesTheStudysFiles) {
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [] {
    std::ostringstream out;
    int input = 0, resp = 0, task = -1;
    const double initial = 1, lower = 0, upper = 10, respLower = -1e30, respUpper = 15;
    out << MORV_Open_DB("study", 0) << MORV_Put_Input_All(1, &input, &initial, &lower, &upper)
        << MORV_Put_Resp_All_Bounds(1, &resp, &respLower, &respUpper) << MORV_Put_Task_Type(4);
    {
      CDesignControl dc(GetPOD());
      dc.GetObject();
      dc.ExeInFile = "./study.mrb";
      dc.PutObject();
    }
    out << "|" << MORV_Make_Task(&task) << " " << task;
    MORV_Close_DB();
    out << "|" << ReadFile("morv_000.log");
    return out.str();
  });
  EXPECT_EQ(r.text.rfind("1111|-2 0|", 0), 0u) << r.text;
  EXPECT_NE(r.text.find("(Design Control): Analysis variable transfer file (./study.mrb)"), std::string::npos)
      << r.text;
  EXPECT_NE(r.text.find("     cannot be used: it names the study's data file (study.mrb).\n"), std::string::npos)
      << r.text;
  EXPECT_TRUE(std::filesystem::exists(dir.file("study.mrb")));
}

} // namespace
