// Synthetic functions: the generated source, evaluation through a module
// file of one call, and the check that lets only assignments and one
// expression through.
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

// Each body in a fresh interpreter through a module file of its own: the
// value it gives, the error its evaluation ends with, or the refusal that
// keeps it from running at all (with a text naming the function). Nothing is
// left in the folder either way.
TEST(SynthFunc, BodiesGiveAValueOrTheRefusal) {
  LogCapture log;
  WorkDir dir;
  const std::string longBody = "x" + [] {
    std::string s;
    while (s.size() < 100 * 1024)
      s += " + x";
    return s;
  }();
  struct Case {
    const char* args;
    std::string body;
    SynthArgs values;
    double value;         // when neither of the two below
    const char* error;    // a text the evaluation's failure holds
    const char* refusal;  // what the check refuses
  };
  const Case cases[] = {
      // Values.
      {"w, h", "a = w*h\na/2", {{2}, {3}}, 3, nullptr, nullptr}, // the example of the definition
      {"w, h", "a = w*h\nb = a + h\nb/2", {{2}, {3}}, 4.5, nullptr, nullptr},
      {"w, h", "a = w*h\n# half of it\n\na/2\n", {{2}, {3}}, 3, nullptr, nullptr},
      {"x", "1 if x > 0 else -1", {{-2}}, -1, nullptr, nullptr},
      {"x", "x > 0 and not x > 5 or 7", {{3}}, 1, nullptr, nullptr},
      {"x", "x > 0 and not x > 5 or 7", {{9}}, 7, nullptr, nullptr},
      {"x", "a = b = x\na *= 2\na + b", {{3}}, 9, nullptr, nullptr},
      {"w", "w = w + 1\nreturn w", {{1}}, 2, nullptr, nullptr}, // an argument may be assigned anew
      {"w, h", "w*h", {{2}, {3}}, 6, nullptr, nullptr},
      {"x, y", "x + y[0] + y[1] * y[-1]", {{1}, {1, 2, 3}}, 8, nullptr, nullptr}, // a float and a tuple of three
      {"r", "# area of a circle\npi * r**2\n", {{1}}, 3.141592653589793, nullptr, nullptr},
      {"a, b", "max(a, b) - abs(-a) + sqrt(b) + (a < b) + 7 // 2", {{1}, {4}}, 4 - 1 + 2 + 1 + 3, nullptr, nullptr},
      {"x", "return 2**-1 + x % 2", {{5}}, 1.5, nullptr, nullptr}, // whole numbers are floats
      // Evaluations that fail at once instead of building a huge number or
      // a growing tuple.
      {"x", "9**9**9", {{1}}, 0, "OverflowError", nullptr},
      {"x", "ceil(x)**ceil(x)**ceil(x)", {{9}}, 0, "OverflowError", nullptr},
      {"x", "(x < 1)**(x < 1)**99999 + 2**2**99", {{0}}, 0, "OverflowError", nullptr},
      {"y", "z = y\nz = z + z\nz = z + z\nmax(z)", {{1, 2}}, 0, "TypeError", nullptr},
      {"x", "a = 1\nb = a / (x - x)", {{1}}, 0, "SyntaxError", nullptr}, // the last statement gives no value
      // Refusals.
      {"x", "__import__('os').system('touch ran')", {{1}}, 0, nullptr, "a call of __import__('os').system"},
      {"x", "__import__('os')", {{1}}, 0, nullptr, "a call of __import__"},
      {"x", "().__class__", {{1}}, 0, nullptr, "an attribute access"},
      {"x", "x.real", {{1}}, 0, nullptr, "an attribute access"},
      {"x", "import os\nx", {{1}}, 0, nullptr, "an import"},
      {"x", "from os import system\nx", {{1}}, 0, nullptr, "an import"},
      {"x", "open('ran', 'w')", {{1}}, 0, nullptr, "a call of open"},
      {"x", "eval('1')", {{1}}, 0, nullptr, "a call of eval"},
      {"x", "(lambda: 1)()", {{1}}, 0, nullptr, "a call of lambda: 1"},
      {"x", "a = lambda: 1\nx", {{1}}, 0, nullptr, "a lambda"},
      {"y", "max([v for v in y])", {{1, 2}}, 0, nullptr, "a comprehension"},
      {"y", "max(v for v in y)", {{1, 2}}, 0, nullptr, "a comprehension"},
      {"y", "for v in y:\n  pass\n0", {{1, 2}}, 0, nullptr, "a loop"},
      {"x", "while x:\n  x = 0\nx", {{1}}, 0, nullptr, "a loop"},
      {"x", "if x:\n  a = 1\nx", {{1}}, 0, nullptr, "an if statement"},
      {"x", "def g():\n  return 1\nx", {{1}}, 0, nullptr, "a function definition"},
      {"x", "class C:\n  pass\nx", {{1}}, 0, nullptr, "a class definition"},
      {"x", "_a = x\n_a", {{1}}, 0, nullptr, "the name _a"},
      {"x", "__builtins__", {{1}}, 0, nullptr, "the name __builtins__"},
      {"x", "x.a = 1\nx", {{1}}, 0, nullptr, "an assignment to x.a"},
      {"y", "y[0] = 1\ny[0]", {{1, 2}}, 0, nullptr, "an assignment to y[0]"},
      {"y", "*a, = y\n0", {{1, 2}}, 0, nullptr, "an assignment to more than one name"},
      {"x", "a, b = x, x\na", {{1}}, 0, nullptr, "an assignment to more than one name"},
      {"x", "x += 1\nx", {{1}}, 0, nullptr, "an augmented assignment to the argument x"},
      {"x", "b = a\na = 1\nb", {{1}}, 0, nullptr, "the name a"}, // read before it is assigned
      {"x", "(a := x)", {{1}}, 0, nullptr, "an assignment inside an expression"},
      {"x", "x\nx", {{1}}, 0, nullptr, "an expression before the last statement"},
      {"x", "sin", {{1}}, 0, nullptr, "the name sin"},
      {"x", "'text'", {{1}}, 0, nullptr, "the constant 'text'"},
      {"x", "x[x]", {{1}}, 0, nullptr, "an index other than a whole number on an argument"},
      {"x", "sqrt(x=1)", {{1}}, 0, nullptr, "a call with named or unpacked arguments"},
      {"x", "y", {{1}}, 0, nullptr, "the name y"},
      {"x", longBody, {{1}}, 0, nullptr, "a body longer than 65536 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 80));
    std::vector<double> results;
    const auto start = std::chrono::steady_clock::now();
    const std::string err = Thrown([&] { TestFunc("f", c.args, c.body, results, c.values); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // never a hang
    if (c.refusal) {
      const std::string refusal =
          std::string("Synthetic function (f) is not a plain expression: ") + c.refusal + " is not allowed\n";
      EXPECT_EQ(err.substr(0, refusal.size()), refusal) << err.substr(0, 400);
    } else if (c.error) {
      EXPECT_NE(err.find(c.error), std::string::npos) << err.substr(0, 400);
    } else {
      ASSERT_EQ(err, "");
      ASSERT_EQ(results.size(), 1u);
      EXPECT_DOUBLE_EQ(results[0], c.value);
    }
  }
  // A body too long is refused before anything of it is written or listed.
  std::vector<double> results;
  EXPECT_EQ(Thrown([&] { TestFunc("f", "x", longBody, results, {{1}}); }),
            "Synthetic function (f) is not a plain expression: a body longer than 65536 characters is not allowed\n");
  EXPECT_TRUE(Entries(dir.path()).empty()); // no module file, no compiled file, nothing a body made
  EXPECT_EQ(GetPythonErr(), nullptr);       // the interpreter was closed
}

// Argument lists and names that would smuggle code in around the body.
TEST(SynthFunc, RefusedDefinitions) {
  LogCapture log;
  WorkDir dir;
  struct Case {
    const char* name;
    const char* args;
    const char* refusal;
  };
  const Case cases[] = {
      {"f", "x=__import__('os').system('touch ran')", "a parameter list other than the declared argument names"},
      {"f", "x):\n  pass\nimport os\ndef g(x", "anything but the one function definition"},
      {"f():\n  return 1\nimport os\ndef f", "x", "anything but the one function definition"},
      {"_morv_number", "x", "the name _morv_number"}, // would replace the module's own helper
  };
  for (const Case& c : cases) {
    std::vector<double> results;
    const std::string err = Thrown([&] { TestFunc(c.name, c.args, "x", results, {{1.0}}); });
    const std::string refusal = std::string("Synthetic function (") + c.name + ") is not a plain expression: " +
                                c.refusal + " is not allowed\n";
    EXPECT_EQ(err.compare(0, refusal.size(), refusal), 0) << c.args << "\n" << err;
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
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // One refused definition and nothing of the list is loaded.
  EXPECT_NE(Thrown([&] { LoadSynthModule("other", {{"ok", "x", "x"}, {"bad", "x", "x.y"}}); })
                .find("Synthetic function (bad) is not a plain expression"),
            std::string::npos);
  EXPECT_NE(Thrown([&] { EvalFunc("other", "ok", results, {{1}}); }).find("is not yet loaded"), std::string::npos);
  ClosePython();
}
