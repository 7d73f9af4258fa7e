// The design-control report ("Design Control Object"): the general task
// settings, then every field of the five method-control blocks.
#include "tasks/CDesignControl.h"

#include "MorvCodes.h"

namespace {
// Any non-zero value counts as set, so a stored 2 also prints as Yes.
const char* YesNo(long v) { return v != 0 ? "Yes" : "No"; }

// A code outside the five gives "Unknown" instead of an error, so a record with an odd task type
// can still be reported in full.
const char* TaskTypeWords(long t) {
  switch (t) {
  case kDGOTask: return "Direct-Gradient Optimization";
  case kRSATask: return "Response Surface Optimization";
  case kDOETask: return "Design of Experiments";
  case kNGOTask: return "Non-Gradient Based Optimization";
  case kANLTask: return "Analysis Only Task";
  default: return "Unknown";
  }
}

// fputs adds no newline, so each title passed in has to end with its own.
void Section(FILE* out, const char* title) {
  fputs(kRuleDashes, out);
  fputs(title, out);
  fputs(kRuleDashes, out);
}
} // namespace

void CDesignControl::Dump(POD* pod, FILE* out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CDesignControl dc(pod);
    // Nothing below may run on a failed read: dc would then not hold the stored settings, and the
    // report would show them as if it did.
    if (!dc.GetObject())
      throw CObjectNotFound(__FILE__, __LINE__);

    // Picks which set of three templates is printed; the other set is left out even when it is
    // filled in. RmtRunFlag plays no part in the choice.
    const bool ssh = long(dc.SSHConnectionFlag) != 0;
    fprintf(out, "                             Design Control Object\n");
    fputs(kRuleEquals, out);
    fprintf(out, "Current Task Type: %s\n", TaskTypeWords(dc.TaskType));
    fprintf(out, "Title: %s\n", dc.TaskTitle.c_str());
    fprintf(out, "Analysis Program: %s\n", dc.ExeName.c_str());
    fprintf(out, "Call User Routine: %s\n", YesNo(dc.UsrExeLinkFlag));
    // "Approxmation" is the report's own spelling.
    fprintf(out, "Use Approxmations: %s\n", YesNo(dc.ApproxAnaFlag));
    // A variadic call does not convert its arguments to suit the format, so integer fields are
    // brought to int for %d and real ones to double for %g.
    fprintf(out, "The Approxmation is from task: %d\n", int(long(dc.ApproxID)));
    fprintf(out, "Arguments: %s\n", dc.ExeCmdArgs.c_str());
    fprintf(out, "Design Variable Transfer File: %s\n", dc.ExeInFile.c_str());
    fprintf(out, "Responses Transfer File: %s\n", dc.ExeOutFile.c_str());
    fprintf(out, "Run on Remote Machine: %s\n", YesNo(dc.RmtRunFlag));
    fprintf(out, "Connect using SSH: %s\n", YesNo(dc.SSHConnectionFlag));
    fprintf(out, "Connect To Template: %s\n", (ssh ? dc.SSHConnect : dc.RSHConnect).c_str());
    fprintf(out, "Copy To Template: %s\n", (ssh ? dc.SCPCopyTo : dc.RCPCopyTo).c_str());
    fprintf(out, "Copy From Template: %s\n", (ssh ? dc.SCPCopyFrom : dc.RCPCopyFrom).c_str());
    fprintf(out, "User name: %s\n", dc.UserName.c_str());
    fprintf(out, "Host name: %s\n", dc.HostName.c_str());
    fprintf(out, "Remote work directory: %s\n", dc.RemoteDir.c_str());
    fprintf(out, "Remote Run Timeout: %d\n", int(long(dc.TimeOut)));
    if (long(dc.ReuseDPointsFlag) != 0) {
      fprintf(out, "Reuse Design Points? Yes\n");
      fprintf(out, "Design Point Tolerance: %g\n", double(dc.DPointTolerance));
      // An empty ChkTask means that only this task's points are searched. The IDs in a filled list
      // are not printed.
      fputs(dc.ChkTask.empty() ? "Check Points in This Task Only.\n"
                               : "Check Points in Multiple Tasks.\n",
            out);
    } else {
      fprintf(out, "Reuse Design Points? No\n");
    }

    // "Optimimzation" is the report's own spelling.
    Section(out, "                  Direct-Gradient Optimimzation Parameters\n");
    // All five blocks are printed whatever TaskType holds, so settings kept for another method
    // show up too.
    dc.m_DGOControl.Dump(out);
    Section(out, "                  Response Surface Optimimzation Parameters\n");
    dc.m_RSAControl.Dump(out);
    Section(out, "                   Design of Experiments (DOE) Parameters\n");
    dc.m_DOEControl.Dump(out);
    Section(out, "                   Non-Gradient Optimization (NGO) Parameters\n");
    dc.m_NGOControl.Dump(out);
    Section(out, "                   Analysis Only Task (ANL) Parameters\n");
    dc.m_ANLControl.DumpTail(out);
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
