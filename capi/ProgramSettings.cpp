// The analysis program and the gradient program of the current design
// control: program, arguments, input file and output file of each, read and
// replaced as texts. Whether a program exists is checked when a task is
// defined; a transfer-file name that no run would take (outside the working
// directory, a line break, white space at either end) or that names one of
// the study's own files is refused here already, with the same reasons a
// run gives.
#include <algorithm>
#include <string>

#include "ArgText.h"
#include "DesignControl.h"
#include "MORV_C_API.h"
#include "morvkit/CTransferFile.h"
#include "session/StudyFiles.h"

using namespace capi;

namespace {

// One text of the design control.
using Field = std::string& (*)(CDesignControl&);

// The four texts of each group, in the order of the size queries.
constexpr Field kAnalysis[4] = {
    [](CDesignControl& d) -> std::string& { return d.ExeName; },
    [](CDesignControl& d) -> std::string& { return d.ExeCmdArgs; },
    [](CDesignControl& d) -> std::string& { return d.ExeInFile; },
    [](CDesignControl& d) -> std::string& { return d.ExeOutFile; },
};
constexpr Field kGrad[4] = {
    [](CDesignControl& d) -> std::string& { return d.m_DGOControl.GradExe; },
    [](CDesignControl& d) -> std::string& { return d.m_DGOControl.GradCmd; },
    [](CDesignControl& d) -> std::string& { return d.m_DGOControl.GradIn; },
    [](CDesignControl& d) -> std::string& { return d.m_DGOControl.GradOut; },
};
enum { kExe, kArgs, kInp, kOut };

int Sizes(const char* function, int* sizes, const Field (&group)[4]) {
  return Entry(function, [&](const Call& c) {
    if (!sizes)
      return c.Refuse(NullPointer(Arg::Only));
    // Zeros first, so that every failure leaves them behind.
    std::fill(sizes, sizes + 4, 0);
    return OnDesignControl(c, [&](CDesignControl& dc) {
      for (int i = 0; i < 4; ++i)
        sizes[i] = SizeOf(group[i](dc));
      return MORV_OK;
    });
  });
}

int Get(const char* function, char* text, Field field) {
  return Entry(function, [&](const Call& c) {
    if (!text)
      return c.Refuse(NullPointer(Arg::Only));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      CopyText(field(dc), text);
      return MORV_OK;
    });
  });
}

// "The argument of the function (<label>) cannot be used: <reason>.\n"
std::string Unusable(const char* label, const std::string& reason) {
  return LabelLine(Arg::Only, label) + "cannot be used: " + reason + ".\n";
}

// An empty text is refused: a text can be replaced but never cleared here.
// A transfer-file name is refused as a run would refuse it.
int Put(const char* function, const char* text, const char* label, Field field,
        bool transferFile = false) {
  return Entry(function, [&](const Call& c) {
    if (IsEmpty(text))
      return c.Refuse(EmptyText(Arg::Only, label, kStringRule));
    if (transferFile)
      if (const char* fault = CTransferFile::NameFault(text, ENameRule::kInWorkDir))
        return c.Refuse(Unusable(label, fault));
    return OnDesignControl(c, [&](CDesignControl& dc) {
      if (transferFile)
        if (const std::string fault = StudyFileFault(GetPOD(), text); !fault.empty())
          return c.Refuse(Unusable(label, fault));
      field(dc) = text;
      return StoreDesignControl(c, dc);
    });
  });
}

} // namespace

extern "C" {

int MORV_Get_Analysis_Strings_Info(int* sizes) {
  return Sizes("MORV_Get_Analysis_Strings_Info", sizes, kAnalysis);
}
int MORV_Get_Analysis_Exe(char* text) {
  return Get("MORV_Get_Analysis_Exe", text, kAnalysis[kExe]);
}
int MORV_Get_Analysis_Args(char* text) {
  return Get("MORV_Get_Analysis_Args", text, kAnalysis[kArgs]);
}
int MORV_Get_Analysis_Inp(char* text) {
  return Get("MORV_Get_Analysis_Inp", text, kAnalysis[kInp]);
}
int MORV_Get_Analysis_Out(char* text) {
  return Get("MORV_Get_Analysis_Out", text, kAnalysis[kOut]);
}

int MORV_Put_Analysis_Exe(const char* text) {
  return Put("MORV_Put_Analysis_Exe", text, "Name of analysis executable", kAnalysis[kExe]);
}
int MORV_Put_Analysis_Args(const char* text) {
  return Put("MORV_Put_Analysis_Args", text, "Command line arguments to analysis executable",
             kAnalysis[kArgs]);
}
int MORV_Put_Analysis_Inp(const char* text) {
  return Put("MORV_Put_Analysis_Inp", text, "Input file to analysis executable", kAnalysis[kInp],
             true);
}
int MORV_Put_Analysis_Out(const char* text) {
  return Put("MORV_Put_Analysis_Out", text, "Output file from analysis executable",
             kAnalysis[kOut], true);
}

int MORV_Get_Grad_Strings_Info(int* sizes) {
  return Sizes("MORV_Get_Grad_Strings_Info", sizes, kGrad);
}
int MORV_Get_Grad_Exe(char* text) { return Get("MORV_Get_Grad_Exe", text, kGrad[kExe]); }
int MORV_Get_Grad_Args(char* text) { return Get("MORV_Get_Grad_Args", text, kGrad[kArgs]); }
int MORV_Get_Grad_Inp(char* text) { return Get("MORV_Get_Grad_Inp", text, kGrad[kInp]); }
int MORV_Get_Grad_Out(char* text) { return Get("MORV_Get_Grad_Out", text, kGrad[kOut]); }

int MORV_Put_Grad_Exe(const char* text) {
  return Put("MORV_Put_Grad_Exe", text, "Executable for gradients evaluation", kGrad[kExe]);
}
// "argumrnts" is the interface's own spelling.
int MORV_Put_Grad_Args(const char* text) {
  return Put("MORV_Put_Grad_Args", text,
             "Command line argumrnts for gradient evaluation executable", kGrad[kArgs]);
}
int MORV_Put_Grad_Inp(const char* text) {
  return Put("MORV_Put_Grad_Inp", text, "Input file for gradient evaluation executable",
             kGrad[kInp], true);
}
int MORV_Put_Grad_Out(const char* text) {
  return Put("MORV_Put_Grad_Out", text, "Output file for gradient evaluation executable",
             kGrad[kOut], true);
}

} // extern "C"
