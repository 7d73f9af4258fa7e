// The checks that decide whether the current design control can become a
// task: CDesignControl::CheckDesignControl with the program and transfer-file
// rules of CheckExeParams, and CGPoint::CheckGPoints, which compares the user
// design-point matrix with the study. They follow the check convention of the
// method controls (CControlCheck): every rule is tested, every fault logged,
// and the log texts, misspellings included, are an interface.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "MorvCodes.h"
#include "morvkit/CMUtil.h"
#include "morvkit/COSUtil.h"
#include "morvkit/CTransferFile.h"
#include "results/CGPoint.h"
#include "session/CLock.h"
#include "session/StudyFiles.h"
#include "tasks/CControlCheck.h"
#include "tasks/CDesignControl.h"

namespace {

enum class ProgramKind { Matlab, Python, Spreadsheet, Perl, Ordinary };

bool EndsWith(const std::string& name, const char* ending) {
  const std::string e(ending);
  return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
}

// Only these exact spellings count; "analyze.Py" is an ordinary program.
ProgramKind KindOf(const std::string& name) {
  const struct {
    const char* lower;
    const char* upper;
    ProgramKind kind;
  } endings[] = {{".m", ".M", ProgramKind::Matlab},
                 {".py", ".PY", ProgramKind::Python},
                 {".mxl", ".MXL", ProgramKind::Spreadsheet},
                 {".pl", ".PL", ProgramKind::Perl}};
  for (const auto& e : endings)
    if (EndsWith(name, e.lower) || EndsWith(name, e.upper))
      return e.kind;
  return ProgramKind::Ordinary;
}

// A name written in quotes loses them: the last and the first double quote.
void Unquote(std::string& name) {
  const auto first = name.find('"');
  const auto last = name.rfind('"');
  if (first == std::string::npos || first == last)
    return;
  name.erase(last, 1);
  name.erase(first, 1);
}

// The transfer files are written and read in the analysis' working directory;
// a name that climbs out of it or starts at the root would let a stored design
// control overwrite any file the user can write.
bool PlainRelative(const std::string& name) {
  if (name.front() == '/' || name.front() == '\\')
    return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2)
      return false;
    start = end + 1;
  }
  return true;
}

bool Exists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

// One transfer file: named, a plain relative name, and, when it exists
// already, readable and writable by its owner (the owner bits, so that the
// answer does not depend on who runs the check). indent is the file's own
// continuation indent, which differs between the two files.
void CheckTransferFile(CControlCheck& check, const char* kind, const char* which,
                       const std::string& name, const char* indent) {
  if (name.empty()) {
    check.Error("(Design Control): %s %s transfer file not specified.\n", kind, which);
    return;
  }
  if (!PlainRelative(name)) {
    check.Error("(Design Control): %s %s transfer file (%s)", kind, which, name.c_str());
    check.Print("%smust be a relative name inside the working directory.\n\n", indent);
    return;
  }
  struct stat st;
  if (stat(name.c_str(), &st) != 0)
    return; // written by the first analysis
  const char* missing = !(st.st_mode & S_IRUSR)   ? "read"
                        : !(st.st_mode & S_IWUSR) ? "write"
                                                  : nullptr;
  if (!missing)
    return;
  check.Error("(Design Control): %s %s transfer file (%s)", kind, which, name.c_str());
  check.Print("%sdoes not have %s permission.\n\n", indent, missing);
}

void CheckASCII(CControlCheck& check, const char* first, const char* kind,
                const std::string& name) {
  if (CMUtil::IsASCII(name))
    return;
  check.Error(first, kind, name.c_str());
  check.Print("     invalid characters.  Use ASCII characters only.\n\n");
}

// The transfer names a run of the task writes and removes (the analysis's,
// and a gradient task's gradient files): refused, whether the program
// checks run or not, when no run would take them as they stand or when they
// reach one of the study's own files, so that a task that is defined also
// runs and never destroys its study. A name that is not a plain relative
// one is the program checks' to report; without them it is reported here.
void CheckRunNames(CControlCheck& check, const POD* pod, const CDesignControl& dc,
                   bool skipProgramChecks) {
  struct Name {
    const char* kind;
    const char* which;
    std::string name;
    const char* indent;
  };
  std::vector<Name> names = {{"Analysis", "variable", dc.ExeInFile, "     "},
                             {"Analysis", "response", dc.ExeOutFile, "      "}};
  if (long(dc.TaskType) == kDGOTask) {
    names.push_back({"Gradient", "variable", dc.m_DGOControl.GradIn, "     "});
    names.push_back({"Gradient", "response", dc.m_DGOControl.GradOut, "      "});
  }
  for (Name& n : names) {
    Unquote(n.name);
    if (n.name.empty() || (!skipProgramChecks && !PlainRelative(n.name)))
      continue;
    std::string refused;
    if (const char* fault = CTransferFile::NameFault(n.name, ENameRule::kInWorkDir))
      refused = fault;
    else
      refused = StudyFileFault(pod, n.name);
    if (refused.empty())
      continue;
    check.Error("(Design Control): %s %s transfer file (%s)", n.kind, n.which, n.name.c_str());
    check.Print("%scannot be used: %s.\n\n", n.indent, refused.c_str());
  }
}

// The database's design control; CObjectNotFound when none is stored.
CDesignControl Current(POD* pod) {
  CDesignControl dc(pod);
  if (!dc.GetObject())
    throw CObjectNotFound(__FILE__, __LINE__);
  return dc;
}

} // namespace

bool CDesignControl::CheckExeParams(bool warnOnly, bool gradient, bool skipProgramChecks) const {
  const char* kind = gradient ? "Gradient" : "Analysis";
  if (skipProgramChecks)
    return true;
  const bool useGradient = gradient && long(TaskType) == kDGOTask;
  std::string program = useGradient ? m_DGOControl.GradExe : ExeName;
  std::string input = useGradient ? m_DGOControl.GradIn : ExeInFile;
  std::string output = useGradient ? m_DGOControl.GradOut : ExeOutFile;
  for (std::string* s : {&program, &input, &output})
    Unquote(*s);

  CControlCheck check;
  CheckASCII(check, "(Design Control): %s program filename (%s) contains\n", kind, program);
  CheckASCII(check, "(Design Control): %s program input filename (%s)contains\n", kind, input);
  CheckASCII(check, "(Design Control): %s program output (%s) filename contains\n", kind, output);

  const ProgramKind programKind = KindOf(program);
  if (program.empty()) {
    check.Error("(Design Control): %s program not specified.\n", kind);
  } else {
    if (programKind == ProgramKind::Perl) {
      // "automatially" is the message as users know it.
      check.Error("(Design Control): %s program is a Perl file.\n", kind);
      check.Print("       Perl is no longer directly supported by Morvanite.\n");
      check.Print("       If this is an old Flowdraft script, please re-export\n");
      check.Print("       the script from Flowdraft to automatially get a new\n");
      check.Print("       Python (.py) script.  If you still want to run the Perl\n");
      check.Print("       file, and you have Perl installed on your computer, you\n");
      check.Print("       can specify the Perl executable as the analysis program\n");
      check.Print("       and the Perl file as the command line argument.\n");
    }
    bool found;
    if (programKind == ProgramKind::Matlab || programKind == ProgramKind::Python ||
        programKind == ProgramKind::Spreadsheet) {
      found = Exists(program); // opened by its engine from the working directory
    } else {
      std::string path = program;
      found = COSUtil::FindExeInStringPATH(path, COSUtil::GetUserPATH());
    }
    // Evaluated on approximation models, the task never runs the program.
    if (!found && long(ApproxAnaFlag) == 0) {
      if (warnOnly)
        check.Warn("(Design Control): %s program (%s) not found.\n", kind, program.c_str());
      else
        check.Error("(Design Control): %s program (%s) not found.\n", kind, program.c_str());
    }
  }

  if (programKind != ProgramKind::Matlab) { // a MATLAB function exchanges values in memory
    CheckTransferFile(check, kind, "variable", input, "     ");
    CheckTransferFile(check, kind, "response", output, "      ");
  }
  return check.Ok();
}

bool CDesignControl::CheckDesignControl(POD* pod, bool warnOnly, bool skipProgramChecks,
                                        int nIndDV, int nDiscreteDV, int nCombDV, int nIndResp,
                                        int nObj, int nUsedAnalyzePoints, int nUsedPoints,
                                        int nLockedPoints, int nRandomDV, int nRandomResp) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    CDesignControl dc = Current(pod);
    CControlCheck check;

    // Independent responses that the random responses account for; the
    // analysis program has to supply the rest.
    const int covered = nRandomResp > 0 ? 2 * nRandomResp - 1 : 0;
    if (long(dc.TaskType) == kRSATask && nIndResp <= covered) {
      check.Warn("(Design Control): Independent responses not defined.");
      check.Print("     Approximate Optimization (RSA) cannot generate approximations\n");
      check.Print("     without independent responses.\n");
      check.Print("     Switching to Direct Optimization (DGO).\n\n");
      dc.TaskType = kDGOTask;
      dc.PutObject();
    }
    const long type = dc.TaskType;
    if (type != kDOETask && type != kANLTask && nObj <= 0)
      check.Error("(Design Control): Objective not defined.\n");
    // "Combinatroial" is the message as users know it.
    if (type == kDOETask && nCombDV > 0)
      check.Error("(Design Control): Combinatroial design variables can not be used with DOE.\n");

    const bool analysed = nIndResp - covered > 0;
    auto program = [&](bool gradient) {
      if (!dc.CheckExeParams(warnOnly, gradient, skipProgramChecks))
        check.Fail();
    };
    auto block = [&](bool ok) {
      if (!ok)
        check.Fail();
    };
    switch (type) {
    case kDGOTask:
      if (analysed)
        program(long(dc.m_DGOControl.IGRAD) == kGradUser);
      block(dc.m_DGOControl.CheckParams(warnOnly, skipProgramChecks, nIndResp, nRandomDV));
      break;
    case kRSATask:
      if (analysed)
        program(false);
      block(dc.m_RSAControl.CheckParams(warnOnly, skipProgramChecks, nIndDV, nIndResp, nUsedPoints,
                                        nRandomDV));
      dc.PutObject(); // the block check fills in its default point counts
      break;
    case kDOETask: {
      const CDOEControl& doe = dc.m_DOEControl;
      const bool pointsOnly = long(doe.Action) == kDOEPointsOnly;
      const bool nothingToAnalyse = long(doe.Method) == kDOEUserDefined && nUsedAnalyzePoints == 0;
      if (!pointsOnly && !nothingToAnalyse)
        program(false);
      block(doe.CheckParams(pod, warnOnly, skipProgramChecks, nIndDV, nIndResp,
                            nUsedAnalyzePoints, nLockedPoints, nRandomDV));
      break;
    }
    case kNGOTask:
      if (analysed)
        program(false);
      block(dc.m_NGOControl.CheckParams(warnOnly, skipProgramChecks, nIndDV, nIndResp, nDiscreteDV,
                                        nUsedPoints, nRandomDV));
      break;
    case kANLTask:
      if (analysed)
        program(false);
      block(dc.m_ANLControl.CheckParams(warnOnly, skipProgramChecks, nIndDV, nIndResp, nDiscreteDV,
                                        nRandomDV));
      break;
    default:
      check.Error("(Design Control):  Invalid task type (%d).\n", static_cast<int>(type));
      break;
    }
    CheckRunNames(check, pod, dc, skipProgramChecks);
    return check.Ok();
  });
}

bool CGPoint::CheckGPoints(POD* pod, int numDV, int numResp) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    const CDesignControl dc = Current(pod);
    const long type = dc.TaskType;
    const bool usesPoints =
        (type == kDGOTask && long(dc.m_DGOControl.MultiPoint) != 0) ||
        (type == kRSATask && long(dc.m_RSAControl.InitDOE) == kDOEUserDefined) ||
        (type == kDOETask && long(dc.m_DOEControl.Method) == kDOEUserDefined);
    if (!usesPoints)
      return true;
    CGPoint points(pod);
    if (!points.GetObject())
      throw CObjectNotFound(__FILE__, __LINE__);
    CControlCheck check;
    const int dvCols = points.GetNumColsDVMatrix();
    if (dvCols != numDV) {
      check.Error("(Design Points): Number of design variables (%d) does not match\n", numDV);
      check.Print("     the number of columns (%d) in the design matrix.\n\n", dvCols);
    }
    const int respCols = points.GetNumColsRespMatrix();
    if (respCols != numResp) {
      check.Error("(Design Points): Number of design responses (%d) does not match\n", numResp);
      check.Print("     the number of columns (%d) in the design matrix.\n\n", respCols);
    }
    return check.Ok();
  });
}
