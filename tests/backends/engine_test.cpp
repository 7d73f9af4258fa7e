// The embedded interpreter: modules, calls, results and the texts of every
// failure, on modules written into a fresh working directory.
#include "backends/backends_fixture.h"

#include "pybridge/PyBridge.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using morvtest::EnvVar;
using morvtest::LogCapture;
using morvtest::WorkDir;
using morvtest::WriteFile;

namespace {
// An interpreter opened in a working directory that holds the test module.
class Engine : public ::testing::Test {
protected:
  LogCapture m_log;
  WorkDir m_dir;

  void SetUp() override {
    WriteFile("userfuncs.py", "def half(x):\n    return x / 2.0\n"
                              "def three(x):\n    return 3\n"
                              "def pair(x):\n    return (x, x)\n"
                              "def word(x):\n    return 'abc'\n"
                              "def crash(x):\n    return x / 0\n"
                              "def kinds(a, b):\n"
                              "    return 10.0 * isinstance(a, float) + len(b) + b[2]\n");
    WriteFile("never.py", "def f(x):\n    return x\n");
    ASSERT_EQ(OpenPython(), 0) << GetPythonErr();
    ASSERT_EQ(LoadPythonModule("userfuncs"), 0) << GetPythonErr();
  }
  void TearDown() override { ClosePython(); }

  // Calls userfuncs.function (or another module's) with the arguments.
  int Call(const char* function, const std::vector<std::vector<double>>& args, double& value,
           const char* module = "userfuncs") {
    std::vector<int> lengths;
    std::vector<const double*> pointers;
    for (const auto& a : args) {
      lengths.push_back(static_cast<int>(a.size()));
      pointers.push_back(a.data());
    }
    int count = 0;
    double* values = nullptr;
    const int rc = EvalPython(module, function, &count, &values, static_cast<int>(args.size()), lengths.data(),
                              pointers.data());
    if (rc == 0) {
      EXPECT_EQ(count, 1);
      value = values[0];
      free(values);
    }
    return rc;
  }
};
} // namespace

TEST_F(Engine, Results) {
  struct Case {
    const char* function;
    std::vector<std::vector<double>> args;
    double value;
  };
  const Case cases[] = {
      {"half", {{5.0}}, 2.5},
      {"three", {{1.0}}, 3.0},                // an integer result
      {"kinds", {{7.0}, {1.0, 2.0, 4.5}}, 17.5}, // a float and a tuple of three floats
  };
  for (const Case& c : cases) {
    double value = 0;
    ASSERT_EQ(Call(c.function, c.args, value), 0) << c.function << ": " << GetPythonErr();
    EXPECT_EQ(value, c.value) << c.function;
  }
}

// The whole last-error text of every failure, the same text in the log.
TEST_F(Engine, FailureTexts) {
  struct Case {
    const char* module;
    const char* function;
    std::vector<std::vector<double>> args;
    const char* text;
  };
  const Case cases[] = {
      {"userfuncs", "pair", {{1.0}},
       "A synthetic function cannot return more then one value.\nSynthetic function (pair) returned (2) values.\n\n\n"},
      {"userfuncs", "word", {{1.0}},
       "Invalid response type found\nResponse must be either a single double precision value\n"
       "or a one dimensional array of double precision values\n\n<class 'TypeError'>: must be real number, not str\n"},
      {"userfuncs", "crash", {{1.0}},
       "Cannot evaluate synthetic function\n\n<class 'ZeroDivisionError'>: float division by zero\n"},
      {"never", "f", {{1.0}}, "The requested Python module \"never\" is not yet loaded\n\n\n"}, // its file exists
      {"userfuncs", "nothing", {{1.0}}, "Cannot find function \"nothing\" in module \"userfuncs\"\n\n\n"},
      {"userfuncs", "half", {{}}, "Argument (1) has no value\n\n\n"},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(Call(c.function, c.args, value, c.module), -1) << c.function;
    ASSERT_NE(GetPythonErr(), nullptr);
    EXPECT_EQ(std::string(GetPythonErr()), c.text) << c.function;
    EXPECT_NE(m_log.text().find(std::string(c.text) + "\n"), std::string::npos) << c.function;
  }
  // A failed import: a blank line, then Python's error.
  EXPECT_EQ(LoadPythonModule("no_such_module"), -1);
  EXPECT_EQ(std::string(GetPythonErr()), "\n<class 'ModuleNotFoundError'>: No module named 'no_such_module'\n");
  ClosePython();
  EXPECT_EQ(GetPythonErr(), nullptr);
  double value = 0;
  EXPECT_EQ(Call("half", {{1.0}}, value), -1);
  EXPECT_EQ(std::string(GetPythonErr()), "The Python environment is not yet initialized\n\n\n");
  EXPECT_EQ(LoadPythonModule("userfuncs"), -1);
  EXPECT_EQ(std::string(GetPythonErr()), "Could not open the Python interperter\n\n\n");
}

// A file named like a standard module in the working directory cannot stand
// in for it, and the interpreter ignores a PYTHONHOME meant for another one.
TEST_F(Engine, StandardLibraryComesFirst) {
  ClosePython();
  WriteFile("json.py", "def dumps(x):\n    return 'planted'\n");
  WriteFile("probe.py", "import json\ndef planted(x):\n    return float(json.dumps(1.5) == 'planted')\n");
  const EnvVar home("PYTHONHOME", "/nonexistent/Python");
  ASSERT_EQ(OpenPython(), 0) << GetPythonErr();
  ASSERT_EQ(LoadPythonModule("probe"), 0) << GetPythonErr();
  double value = -1;
  ASSERT_EQ(Call("planted", {{0.0}}, value, "probe"), 0) << GetPythonErr();
  EXPECT_EQ(value, 0.0);
}

// A traceback as Python prints it, from a failure in code run here.
TEST_F(Engine, Traceback) {
  PyObject* globals = PyDict_New();
  PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
  EXPECT_EQ(PyRun_String("def inner():\n    return 1 / 0\ninner()\n", Py_file_input, globals, globals), nullptr);
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  ASSERT_NE(traceback, nullptr);
  char* text = PyTraceback_AsString(traceback);
  ASSERT_NE(text, nullptr);
  EXPECT_NE(std::string(text).find("line 2, in inner\n"), std::string::npos) << text;
  free(text);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  Py_DECREF(globals);
  char* none = PyTraceback_AsString(nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(std::string(none), "");
  free(none);
}
