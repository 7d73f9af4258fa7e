/*
 * Gives a run a folder of its own and an analysis a child process. WorkFolder changes the working
 * directory of the whole process and children inherit it, so Analyse can exchange dvar.mef and
 * resp.mef by bare name. Analyse writes the design, starts the program through RunProgram and
 * takes the answer back through ReadValues; two analyses at once in one folder would overwrite
 * each other's files.
 */
#include "Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dgobench {

WorkFolder::WorkFolder(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("dgo_bench_" + tag + "_XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a work folder " + pattern);
  m_path = pattern;
  m_previous = std::filesystem::current_path().string();
  std::filesystem::current_path(m_path);
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  std::filesystem::current_path(m_previous, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

int RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be a path to the program.
  if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
    return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

Vec ReadValues(const std::string& file) {
  Vec v;
  std::ifstream in(file);
  double value;
  while (in >> value)
    v.push_back(value);
  return v;
}

bool Analyse(const DgoProblem& p, const Vec& x, Vec& r) {
  r.clear();
  if (std::FILE* out = std::fopen("dvar.mef", "w")) {
    for (double v : x)
      std::fprintf(out, "%.17g\n", v);
    std::fclose(out);
  } else {
    return false;
  }
  // Without this, a program that exits 0 but writes nothing would hand back the previous design's
  // responses.
  std::remove("resp.mef");
  std::vector<std::string> argv{p.program};
  argv.insert(argv.end(), p.args.begin(), p.args.end());
  if (RunProgram(argv) != 0)
    return false;
  r = ReadValues("resp.mef");
  // The objective plus one response per limit: 3 limits need at least 4 values.
  if (r.size() < p.limits.size() + 1) {
    r.clear();
    return false;
  }
  return true;
}

} // namespace dgobench
