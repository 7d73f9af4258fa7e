#include "parallex/ParRequest.h"

#include "parallex/ProcDir.h"

#include "journal/CreateFile.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kFirstPointLine = 8;
constexpr mode_t kNewDirMode = 0777; // before the umask

struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};

bool NextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line))
    return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.pop_back();
  return true;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return s.substr(b, e - b);
}

// A count line in the usual base conventions; text that is no number reads 0.
int Count(const std::string& line) {
  const long long v = std::strtoll(line.c_str(), nullptr, 0);
  return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

const char* const kFrom = " from the multi-processor transfer file";

// The most responses a request may claim: every child holds them and the
// response file repeats "***FAILED***" that often for a failed point, so a
// count only a damaged or hostile file would give must not get that far.
constexpr int kMaxResponses = 1000000;

// A program named by a relative path with a "/" names a file of the folder
// Parallex was started in, as it does for the serial run there; the children
// run one or two levels below, so the path is made absolute here. Double
// quotes around the name go as the analysis would drop them.
std::string FromStartFolder(const std::string& program) {
  std::string name = program;
  const size_t open = name.find('"'), close = name.rfind('"');
  if (open != std::string::npos && close > open)
    name = name.substr(open + 1, close - open - 1);
  if (name.empty() || name[0] == '/' || name.find('/') == std::string::npos)
    return program;
  char* cwd = getcwd(nullptr, 0);
  if (!cwd)
    return program;
  const std::string absolute = std::string(cwd) + "/" + name;
  free(cwd);
  return absolute;
}

// Counts the lines left in the stream, up to limit, and puts the stream back
// where it was.
int LinesAhead(std::istream& in, int limit) {
  const std::streampos here = in.tellg();
  int n = 0;
  std::string line;
  while (n < limit && std::getline(in, line))
    ++n;
  in.clear();
  in.seekg(here);
  return n;
}
} // namespace

int ProcessDVars(const std::string& dir, const std::string& requestFile, CParRequest& request, std::string& message) {
  std::ifstream in(requestFile);
  if (!in) {
    message = "Was  not able to open the multi-processor design variable transfer file";
    return kRequestFailed;
  }
  // The counts: what is missing, what fails its rule.
  struct CountLine {
    int* value;
    const char* what;
    bool (*valid)(int);
  };
  CShortRun& run = request.m_run;
  const CountLine counts[] = {
      {&run.m_nDV, "number of design variables", [](int v) { return v > 0; }},
      {&run.m_nResp, "number of responses", [](int v) { return v > 0 && v <= kMaxResponses; }},
      {&request.m_nPoints, "number of points", [](int v) { return v != 0; }},
  };
  std::string line;
  for (const CountLine& c : counts) {
    if (!NextLine(in, line)) {
      message = std::string("Was  not able to read the ") + c.what + kFrom;
      return kRequestFailed;
    }
    *c.value = Count(line);
    if (!c.valid(*c.value)) {
      message = std::string("Was  not able to read a valid ") + c.what + kFrom;
      return kRequestFailed;
    }
  }
  struct TextLine {
    std::string* value;
    const char* what;
    bool isFile;
  };
  const TextLine texts[] = {{&run.m_sInput, "name of the input file", true},
                            {&run.m_sOutput, "name of the output file", true},
                            {&run.m_sProgram, "executable name", false},
                            {&run.m_sArgs, "command line arguments", false}};
  for (const TextLine& t : texts) {
    if (!NextLine(in, line)) {
      message = std::string("Was  not able to read the ") + t.what + kFrom;
      return kRequestFailed;
    }
    *t.value = Trimmed(line);
    // The names come from outside: they must stay inside the work directory.
    if (const char* fault = t.isFile ? CTransferFile::NameFault(*t.value, ENameRule::kInWorkDir) : nullptr) {
      message = std::string("Was  not able to read a valid ") + t.what + kFrom + " (" + *t.value + ": " + fault + ")";
      return kRequestFailed;
    }
  }
  run.m_sProgram = FromStartFolder(run.m_sProgram);
  // The points the file claims must all be there before a point file is
  // written: a count the file cannot hold fails at its first missing line.
  if (request.m_nPoints > 0) {
    const int present = LinesAhead(in, request.m_nPoints);
    if (present < request.m_nPoints) {
      message = "Was not able to read point # " + std::to_string(present + 1) +
                " from the design variables multi-processor transfer file";
      return kRequestFailed;
    }
  }
  for (int k = 0; k < request.m_nPoints; ++k) {
    const std::string nr = std::to_string(k + 1);
    if (!NextLine(in, line)) {
      message = "Was not able to read point # " + nr + " from the design variables multi-processor transfer file";
      return kRequestFailed;
    }
    // A line of L characters holds at most L / 2 + 1 numbers, so a larger
    // count fails on a missing number without ever holding that many.
    std::vector<double> values(std::min<size_t>(static_cast<size_t>(run.m_nDV), line.size() / 2 + 1));
    const CTransferResult r = CTransferFile::ReadLine(line, values);
    if (!r.Ok() || values.size() < static_cast<size_t>(run.m_nDV)) {
      CTransferResult missing = r;
      if (r.Ok()) {
        missing.m_eReason = CTransferResult::EReason::kNothing;
        missing.m_sLine = line;
      }
      message = ConversionMessage(k + kFirstPointLine, requestFile, missing);
      return kRequestFailed;
    }
    if (!CTransferFile::Write(dir + "/dvar_" + nr + ".mef", values).Ok()) {
      message = "Was not able to open a dvar.mef file for point # " + nr + "\n";
      return kRequestFailed;
    }
  }
  return 0;
}

int InitiateDir(const std::string& name, std::string& message) {
  struct stat st;
  if (lstat(name.c_str(), &st) == 0) {
    message = "Could not setup dvar/resp directory.\nFile or directory with same name already exists.\nTried to "
              "create:\n" +
              name + "\n";
    return kExchangeDirFailed;
  }
  if (mkdir(name.c_str(), kNewDirMode) != 0) {
    message = "Could not setup dvar/resp directory.\nCould not create directory:\n" + name + "\n";
    return kExchangeDirFailed;
  }
  return 0;
}

int WriteResps(int nresp, int npts, const std::string& inputDir, const std::string& outputDir,
               const std::string& responseFile, std::string& message) {
  const std::unique_ptr<FILE, FileCloser> out(morv::OpenCreatedFile(responseFile.c_str(), "w"));
  if (!out) {
    message = "Was  not able to open the multi-processor responses transfer file";
    return kResponseFileFailed;
  }
  for (int n = 1; n <= npts; ++n) {
    std::ifstream resp(outputDir + "/resp_" + std::to_string(n) + ".mef");
    std::string line;
    if (resp) {
      while (NextLine(resp, line))
        fprintf(out.get(), "%s\t", line.c_str());
    } else {
      for (int i = 0; i < nresp; ++i)
        fputs("***FAILED***\t", out.get());
    }
    fputs("\n", out.get());
  }
  if (fflush(out.get()) != 0 || ferror(out.get())) {
    message = "Was  not able to write the multi-processor responses transfer file";
    return kResponseFileFailed;
  }
  RemoveTree(inputDir);
  RemoveTree(outputDir);
  return 0;
}
