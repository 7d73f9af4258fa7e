/*
 * Turns a user's name, argument list and body into Python source and runs it in the embedded
 * interpreter. Synth2Python writes the lines, LoadGuarded checks them and registers the module,
 * and EvalFunc calls a function of it by name. TestFunc does all of this for one definition, with
 * a module file and an interpreter of its own, while LoadSynthModule and EvalFunc work in an
 * interpreter that the caller has opened. Engine failures come back as -1 and are rethrown here as
 * CMorvErr with the last-error text.
 */
#include "pybridge/SynthFunc.h"

#include "pybridge/PyBridge.h"
#include "pybridge/SynthGuard.h"

#include "journal/MorvErr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using pybridge::detail::GuardedDef;

namespace {
constexpr const char* kTemplate = "mpythXXXXXX";
const std::string kRule = std::string(30, '-') + "\n";

[[noreturn]] void Throw(int line, const std::string& text) { throw CMorvErr(__FILE__, line, text.c_str()); }

// Copies the text, because ClosePython forgets it; a message must be built before the interpreter
// is closed.
std::string EngineErr() {
  const char* err = GetPythonErr();
  return err ? err : "";
}

// A body too long to be looked at is refused in the words of the check.
void RefuseLongBody(const std::string& name, const std::string& body) {
  if (body.size() > kMaxSynthBody)
    Throw(__LINE__, "Synthetic function (" + name + ") is not a plain expression: a body longer than " +
                        std::to_string(kMaxSynthBody) + " characters is not allowed\n");
}

// A piece continues into the next physical line when it ends with a
// backslash outside a comment.
bool Continues(const std::string& piece) {
  const std::string t = trim(piece);
  return !t.empty() && t.back() == '\\' && t.find('#') == std::string::npos;
}

// The module file of one TestFunc call: made exclusively under a fresh
// unique name in the working directory, removed when the call ends.
class TempModule {
public:
  TempModule() {
    std::string path = std::string(kTemplate) + ".py";
    // The 3 keeps the suffix .py out of the pattern: mpythXXXXXX.py becomes, say, mpythQ4x7Lb.py,
    // and the module name is then mpythQ4x7Lb.
    const int fd = mkstemps(path.data(), 3);
    if (fd < 0)
      Throw(__LINE__, "ERROR: Could not generate temporary Python source file\n");
    m_fd = fd;
    m_sPath = path;
    m_sName = path.substr(0, path.size() - 3);
  }
  ~TempModule() {
    if (m_fd >= 0)
      close(m_fd);
    unlink(m_sPath.c_str());
  }
  TempModule(const TempModule&) = delete;
  TempModule& operator=(const TempModule&) = delete;

  void Write(const std::vector<std::string>& lines) {
    FILE* f = fdopen(m_fd, "w");
    bool ok = f != nullptr;
    if (ok) {
      m_fd = -1; // the stream owns it now
      for (const std::string& l : lines)
        ok = ok && fprintf(f, "%s\n", l.c_str()) >= 0;
      // fclose stands first so that the stream is closed even after a failed write. It also
      // flushes the text, which must be in the file before LoadGuarded reads it by path.
      ok = fclose(f) == 0 && ok;
    }
    if (!ok)
      Throw(__LINE__, "ERROR: Opening temporary Python source file\n");
  }
  const std::string& Name() const { return m_sName; }
  const std::string& Path() const { return m_sPath; }

private:
  int m_fd = -1;
  std::string m_sPath, m_sName;
};

// The interpreter of one TestFunc call, closed on every path.
struct Interpreter {
  Interpreter() {
    // OpenPython also succeeds when an interpreter is already running, and the destructor closes
    // that one too, so modules loaded earlier do not outlive a TestFunc call.
    if (OpenPython() != 0)
      Throw(__LINE__, EngineErr());
  }
  ~Interpreter() { ClosePython(); }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;
};
} // namespace

std::string trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos)
    return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

void Synth2Python(const std::string& name, const std::string& args, const std::string& body,
                  std::vector<std::string>& lines, int flag) {
  lines.clear();
  lines.push_back(flag == 0 ? "from math import *" : "");
  lines.push_back("def " + name + "(" + args + "):");
  const size_t firstBody = lines.size();
  bool continued = false;
  for (size_t begin = 0; begin < body.size();) {
    size_t end = body.find('\n', begin);
    if (end == std::string::npos)
      end = body.size();
    const std::string piece = body.substr(begin, end - begin);
    if (continued)
      lines.back() += "\n  " + piece;
    else
      lines.push_back("  " + piece);
    continued = Continues(piece);
    begin = end + 1;
  }
  // Walks back over empty and comment lines to the last statement. The body lines "a = w*h" and
  // "a" end as "  a = w*h" and "  return a"; an empty body gets no return.
  for (size_t i = lines.size(); i > firstBody; --i) {
    std::string& line = lines[i - 1];
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#')
      continue;
    // A continued statement is one element, so "return " goes after the indent of its first
    // physical line, not into its last one.
    if (t.find("return") == std::string::npos)
      line.insert(line.find(t[0]), "return ");
    break;
  }
}

void EvalFunc(const std::string& module, const std::string& function, std::vector<double>& results,
              const SynthArgs& values) {
  std::vector<int> lengths;
  std::vector<const double*> args;
  for (const std::vector<double>& v : values) {
    // Only pointers into values are passed on, without a copy. {{1.0, 2.0}, {3.0}} gives n = 2
    // with the lengths 2 and 1.
    lengths.push_back(static_cast<int>(v.size()));
    args.push_back(v.data());
  }
  int count = 0;
  double* out = nullptr;
  if (EvalPython(module.c_str(), function.c_str(), &count, &out, static_cast<int>(values.size()), lengths.data(),
                 args.data()) != 0)
    Throw(__LINE__, EngineErr());
  results.assign(out, out + count);
  free(out);
}

void LoadSynthModule(const std::string& module, const std::vector<CSynthDef>& defs) {
  for (const CSynthDef& d : defs)
    RefuseLongBody(d.m_sName, d.m_sBody);
  std::vector<GuardedDef> guarded;
  for (const CSynthDef& d : defs) {
    std::vector<std::string> lines;
    Synth2Python(d.m_sName, d.m_sArgs, d.m_sBody, lines, 0);
    std::string source;
    for (const std::string& l : lines)
      source += l + "\n";
    // The source holds at least the def line and so is not empty; otherwise the check would try to
    // open the name in angle brackets as a file.
    guarded.push_back({d.m_sName, d.m_sArgs, source, "<synthetic function " + d.m_sName + ">"});
  }
  if (pybridge::detail::LoadGuarded(module, guarded) != 0)
    Throw(__LINE__, EngineErr());
}

void TestFunc(const std::string& name, const std::string& args, const std::string& body,
              std::vector<double>& results, const SynthArgs& values) {
  RefuseLongBody(name, body);
  TempModule file;
  std::vector<std::string> lines;
  Synth2Python(name, args, body, lines, 0);
  file.Write(lines);
  // Declared after file, so it is closed before the module file is removed.
  const Interpreter python;
  // Read back by its path: the file is the module, found nowhere else.
  if (pybridge::detail::LoadGuarded(file.Name(), {{name, args, "", file.Path()}}) != 0) {
    std::string text = EngineErr() + "\n" + "\n" + "\nFile " + file.Path() + "\n" + kRule;
    char number[16];
    for (size_t i = 0; i < lines.size(); ++i) {
      snprintf(number, sizeof number, "% 4d: ", static_cast<int>(i));
      text += number + lines[i] + "\n";
    }
    Throw(__LINE__, text + kRule + "\n" + "\n");
  }
  EvalFunc(file.Name(), name, results, values);
}
