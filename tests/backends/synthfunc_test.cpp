// Synthetic functions: the generated source, evaluation through a module
// file of one call, and the check that lets only plain expressions through.
#include "backends/backends_fixture.h"

#include "pybridge/PyBridge.h"
#include "pybridge/SynthFunc.h"

#include "journal/MorvErr.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using morvtest::Entries;
using morvtest::LogCapture;
using morvtest::MaskLines;
using morvtest::MaskTimes;
using morvtest::MatchesGolden;
using morvtest::WorkDir;

namespace {
// The message of the failure that f throws; empty when it throws none.
template <class F>
std::string Thrown(F&& f) {
  try {
    f();
  } catch (const CMorvErr& e) {
    return e.what();
  }
  return {};
}
} // namespace

TEST(SynthFunc, GeneratedSource) {
  struct Case {
    const char* body;
    int flag;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a = w*h\na/2", 0, {"from math import *", "def area(w, h):", "  a = w*h", "  return a/2"}},
      {"return w*h\n", 1, {"", "def area(w, h):", "  return w*h"}}, // has "return": unchanged
      {"w*h\n# note\n   \n", 0, {"from math import *", "def area(w, h):", "  return w*h", "  # note", "     "}},
      {"  w +\\\n  h", 0, {"from math import *", "def area(w, h):", "    return w +\\\n    h"}}, // continued line
      {"w # x \\\nh", 0, {"from math import *", "def area(w, h):", "  w # x \\", "  return h"}}, // in a comment
      {"w\n\nh", 0, {"from math import *", "def area(w, h):", "  w", "  ", "  return h"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines{"stale"};
    Synth2Python("area", "w, h", c.body, lines, c.flag);
    EXPECT_EQ(lines, c.lines) << c.body;
  }
  EXPECT_EQ(trim("  a b \t "), "a b \t");
  EXPECT_EQ(trim("   "), "");
}

// One evaluation in a fresh interpreter; the module file goes with it.
TEST(SynthFunc, TestFuncValues) {
  LogCapture log;
  WorkDir dir;
  struct Case {
    const char* args;
    const char* body;
    SynthArgs values;
    double value;
  };
  const Case cases[] = {
      {"w, h", "w*h", {{2}, {3}}, 6},
      {"x, y", "x + y[0] + y[1] * y[-1]", {{1}, {1, 2, 3}}, 8}, // a float and a tuple of three
      {"r", "# area of a circle\npi * r**2\n", {{1}}, 3.141592653589793},
      {"a, b", "max(a, b) - abs(-a) + sqrt(b) + (a < b) + 7 // 2", {{1}, {4}}, 4 - 1 + 2 + 1 + 3},
      {"x", "return 2**-1 + x % 2", {{5}}, 1.5}, // whole numbers are floats: no integer division
  };
  for (const Case& c : cases) {
    std::vector<double> results;
    const std::string err = Thrown([&] { TestFunc("f", c.args, c.body, results, c.values); });
    ASSERT_EQ(err, "") << c.body;
    ASSERT_EQ(results.size(), 1u) << c.body;
    EXPECT_DOUBLE_EQ(results[0], c.value) << c.body;
  }
  EXPECT_TRUE(Entries(dir.path()).empty()); // no module file, no compiled file
  EXPECT_EQ(GetPythonErr(), nullptr);       // the interpreter was closed
}

// Bodies, argument lists and names that are not a plain expression are
// refused before anything of them runs, with a text naming the function.
TEST(SynthFunc, RefusedDefinitions) {
  LogCapture log;
  WorkDir dir;
  struct Case {
    const char* name;
    const char* args;
    const char* body;
    const char* refusal;
  };
  const Case cases[] = {
      {"f", "x", "__import__('os').system('touch ran')", "a call of __import__('os').system"},
      {"f", "x", "import os\nx", "a body of more than one statement"},
      {"f", "x", "x.real", "an attribute access"},
      {"f", "x", "open('ran', 'w')", "a call of open"},
      {"f", "x", "eval('1')", "a call of eval"},
      {"f", "x", "(lambda: 1)()", "a call of lambda: 1"},
      {"f", "x", "sin", "the name sin"},
      {"f", "x", "__builtins__", "the name __builtins__"},
      {"f", "x", "'text'", "the constant 'text'"},
      {"f", "x", "x if x else 1", "a conditional expression"},
      {"f", "x", "x and 1", "a logical operator"},
      {"f", "x", "x[x]", "an index other than a whole number on an argument"},
      {"f", "x", "sqrt(x=1)", "a call with named or unpacked arguments"},
      {"f", "x", "a = x\na", "a body of more than one statement"},
      {"f", "x", "y", "the name y"},
      {"f", "x=__import__('os').system('touch ran')", "x", "a parameter list other than the declared argument names"},
      {"f", "x):\n  pass\nimport os\ndef g(x", "x", "anything but the one function definition"},
      {"f():\n  return 1\nimport os\ndef f", "x", "x", "anything but the one function definition"},
  };
  for (const Case& c : cases) {
    std::vector<double> results;
    const std::string err = Thrown([&] { TestFunc(c.name, c.args, c.body, results, {{1.0}}); });
    const std::string refusal = std::string("Synthetic function (") + c.name + ") is not a plain expression: " +
                                c.refusal + " is not allowed\n";
    EXPECT_EQ(err.compare(0, refusal.size(), refusal), 0) << c.body << "\n" << err;
  }
  EXPECT_TRUE(Entries(dir.path()).empty()); // nothing ran, nothing is left
}

// A syntax error fails the load; the text lists the generated source.
TEST(SynthFunc, SyntaxErrorListsTheSource) {
  LogCapture log;
  WorkDir dir;
  std::vector<double> results;
  const std::string err = Thrown([&] { TestFunc("bad", "x", "x +* 2", results, {{1.0}}); });
  EXPECT_NE(err.find("SyntaxError"), std::string::npos) << err;
  std::string logged = MaskLines(MaskTimes(log.text()));
  // The module's name is new for each call.
  const size_t at = logged.find("mpyth");
  ASSERT_NE(at, std::string::npos);
  for (size_t p = at; (p = logged.find("mpyth", p)) != std::string::npos; p += 5)
    logged.replace(p + 5, 6, "XXXXXX");
  EXPECT_TRUE(MatchesGolden("backends/synth_syntax_error.log", logged));
}

// The evaluation library's way: many functions loaded once, evaluated often;
// a failure inside a function and a refused one in the list.
TEST(SynthFunc, LoadedModule) {
  LogCapture log;
  WorkDir dir;
  ASSERT_EQ(OpenPython(), 0);
  const std::vector<CSynthDef> defs{{"area", "w, h", "w*h"}, {"ratio", "a, b", "a / b"}, {"big", "x", "9**9**9**x"}};
  ASSERT_EQ(Thrown([&] { LoadSynthModule("morv_synth", defs); }), "");
  std::vector<double> results;
  EvalFunc("morv_synth", "area", results, {{2}, {3.5}});
  EXPECT_EQ(results, std::vector<double>{7.0});
  EvalFunc("morv_synth", "ratio", results, {{1}, {4}});
  EXPECT_EQ(results, std::vector<double>{0.25});
  EXPECT_EQ(Thrown([&] { EvalFunc("morv_synth", "ratio", results, {{1}, {0}}); }),
            "Cannot evaluate synthetic function\n\n<class 'ZeroDivisionError'>: float division by zero\n");
  // A power that would be a huge whole number overflows at once as a float.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(Thrown([&] { EvalFunc("morv_synth", "big", results, {{1}}); }).find("OverflowError"), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // One refused definition and nothing of the list is loaded.
  EXPECT_NE(Thrown([&] { LoadSynthModule("other", {{"ok", "x", "x"}, {"bad", "x", "x.y"}}); })
                .find("Synthetic function (bad) is not a plain expression"),
            std::string::npos);
  EXPECT_NE(Thrown([&] { EvalFunc("other", "ok", results, {{1}}); }).find("is not yet loaded"), std::string::npos);
  ClosePython();
}
