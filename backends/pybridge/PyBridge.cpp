/*
 * Runs an embedded Python interpreter behind a C interface, to evaluate functions on double
 * values. OpenPython comes first, then LoadPythonModule, which leaves the module in the
 * interpreter's table, where EvalPython looks it up before it calls a function from it. Failures
 * in these calls go through Fail, which stores the text in sErr, logs it and gives -1;
 * GetPythonErr hands that text out. ClosePython ends the interpreter and forgets the text.
 */
#include "pybridge/PyBridge.h"

#include "pybridge/PyRef.h"

#include "journal/Journal.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

using pybridge::detail::PyRef;
using pybridge::detail::Str;

namespace {
// The last-error text; the library's only state besides the interpreter.
std::string sErr;
// Tells "no error yet" from an error with an empty text: GetPythonErr gives null while this is
// false.
bool bHasErr = false;

constexpr const char* kNotOpen = "Could not open the Python interperter\n"; // misspelt on purpose: the text is compared

void SetErr(const std::string& text) {
  sErr = text;
  bHasErr = true;
}

// Appends dir to sys.path unless it is there already.
bool AppendPath(PyObject* path, const std::string& dir) {
  PyRef entry(PyUnicode_DecodeFSDefault(dir.c_str()));
  if (!entry)
    return false;
  // The answer is 1 for found, 0 for not found and -1 for an error. Only 0 leads to the append,
  // and the list takes its own reference, so entry may be released afterwards.
  const int has = PySequence_Contains(path, entry.get());
  return has == 1 || (has == 0 && PyList_Append(path, entry.get()) == 0);
}

// PYTHONPATH's entries and then the working directory go after the standard
// library (see the header for why).
bool ExtendPath() {
  PyObject* path = PySys_GetObject("path"); // borrowed
  if (path == nullptr || !PyList_Check(path))
    return false;
  // Read here by hand because OpenPython turns the interpreter's own use of the environment off.
  // Empty entries are skipped: "a::b" appends "a" and "b".
  if (const char* env = getenv("PYTHONPATH")) {
    const std::string list = env;
    for (size_t begin = 0; begin <= list.size();) {
      size_t end = list.find(':', begin);
      if (end == std::string::npos)
        end = list.size();
      if (end > begin && !AppendPath(path, list.substr(begin, end - begin)))
        return false;
      begin = end + 1;
    }
  }
  std::vector<char> cwd(4096);
  // ERANGE means the buffer is too small, so it is doubled, from 4096 to 8192 and on, until the
  // path fits.
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE)
      return true; // no working directory to offer: the standard library still works
    cwd.resize(cwd.size() * 2);
  }
  return AppendPath(path, cwd.data());
}

// Looks a loaded module up without importing it; borrowed or null.
PyObject* LoadedModule(const char* name) {
  // This is sys.modules. The lookup runs no module code, and the borrowed result stays valid while
  // the table holds the module.
  PyObject* modules = PyImport_GetModuleDict();
  return modules ? PyDict_GetItemString(modules, name) : nullptr;
}

// One argument of EvalPython as a Python object; null after Fail.
PyRef MakeArgument(int i, int length, const double* values) {
  const std::string nr = std::to_string(i + 1);
  if (length < 1) {
    pybridge::detail::Fail("Argument (" + nr + ") has no value\n");
    return nullptr;
  }
  // A single value is passed as a plain float, not as a tuple of one. Lengths 1 and 3 therefore
  // call the function as f(x, (a, b, c)).
  if (length == 1) {
    PyRef f(PyFloat_FromDouble(values[0]));
    if (!f)
      pybridge::detail::Fail("Cannot convert argument (" + nr + ") to double\n");
    return f;
  }
  PyRef tuple(PyTuple_New(length));
  if (!tuple) {
    pybridge::detail::Fail("Cannot allocate memory for the Python function argument (" + nr + ")\n");
    return nullptr;
  }
  for (int j = 0; j < length; ++j) {
    PyObject* f = PyFloat_FromDouble(values[j]);
    if (f == nullptr || PyTuple_SetItem(tuple.get(), j, f) != 0) { // SetItem steals f
      pybridge::detail::Fail("Cannot add element (" + std::to_string(j + 1) + ") to array argument (" + nr + ")\n");
      return nullptr;
    }
  }
  return tuple;
}
} // namespace

// Must be called while the Python exception is still pending: PythonErrorToString adds it to the
// text and clears it. The fixed -1 lets callers write "return Fail(...)".
int pybridge::detail::Fail(const std::string& text) {
  PythonErrorToString(text.c_str());
  LPrint("%s\n", sErr.c_str());
  return -1;
}

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only: the interpreter keeps some of its own allocations
// past Py_FinalizeEx (interned objects, static types), which the leak checker
// would report at the end of every process that opened it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3\n"; }
#endif

extern "C" {

void GetPyBridgeVersion(int* major, int* minor, int* build) {
  *major = pybridge::kVersionMajor;
  *minor = pybridge::kVersionMinor;
  *build = pybridge::kVersionBuild;
}

int OpenPython() {
  // A second call succeeds without touching the running interpreter or its search path.
  if (Py_IsInitialized())
    return 0;
  PyConfig config;
  PyConfig_InitPythonConfig(&config);
  config.use_environment = 0;        // no PYTHONHOME, PYTHONPATH, ... from the run
  config.safe_path = 1;              // no script directory in front of the library
  config.user_site_directory = 0;
  config.install_signal_handlers = 0; // the program's own handling of signals stays
  config.parse_argv = 0;
  config.configure_c_stdio = 0;
  config.pathconfig_warnings = 0;
  // The interpreter the build was made for finds its own library.
  PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, MORV_PYTHON_EXECUTABLE);
  // Initialization is tried only when the program name was accepted. The config is cleared on both
  // ways, and status is looked at after that, so neither failure leaks it.
  if (!PyStatus_Exception(status))
    status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status) || !Py_IsInitialized())
    return pybridge::detail::Fail(kNotOpen);
  if (!ExtendPath())
    return pybridge::detail::Fail(kNotOpen);
  return 0;
}

// Also ends the life of any pointer that GetPythonErr gave out, so its text must be copied before
// this call if it is still needed.
int ClosePython() {
  if (Py_IsInitialized())
    Py_FinalizeEx();
  sErr.clear();
  bHasErr = false;
  return 0;
}

int LoadPythonModule(const char* module) {
  if (!Py_IsInitialized())
    return pybridge::detail::Fail(kNotOpen);
  // The reference is dropped on return, but sys.modules keeps the module loaded for EvalPython. On
  // failure the empty prefix leaves the text to the import's own exception.
  PyRef m(PyImport_ImportModule(module));
  if (!m)
    return pybridge::detail::Fail("");
  return 0;
}

// Calls function with n arguments, the i-th built from the lengths[i] doubles at args[i]. count
// and values are written only on success; on failure they keep what the caller had in them.
int EvalPython(const char* module, const char* function, int* count, double** values, int n, const int* lengths,
               const double* const* args) {
  using pybridge::detail::Fail;
  if (!Py_IsInitialized())
    return Fail("The Python environment is not yet initialized\n");
  PyObject* m = LoadedModule(module);
  if (m == nullptr)
    return Fail(std::string("The requested Python module \"") + module + "\" is not yet loaded\n");
  PyObject* f = PyDict_GetItemString(PyModule_GetDict(m), function); // borrowed
  if (f == nullptr || !PyCallable_Check(f))
    return Fail(std::string("Cannot find function \"") + function + "\" in module \"" + module + "\"\n");
  PyRef tuple(PyTuple_New(n));
  if (!tuple)
    return Fail("Cannot allocate memory for the Python function arguments\n");
  for (int i = 0; i < n; ++i) {
    PyRef arg = MakeArgument(i, lengths[i], args[i]);
    // MakeArgument has already stored and logged its failure; a second Fail here would overwrite
    // that text.
    if (!arg)
      return -1;
    // PyTuple_SetItem takes over the reference even when it fails, hence release: keeping it in
    // arg would give it back twice.
    if (PyTuple_SetItem(tuple.get(), i, arg.release()) != 0)
      return Fail("Cannot add argument (" + std::to_string(i + 1) + ") to tuple of all arguments\n");
  }
  PyRef result(PyObject_CallObject(f, tuple.get()));
  tuple.reset();
  if (!result)
    return Fail("Cannot evaluate synthetic function\n");
  // Tested before the conversion so that the message can name the number of values; a tuple of one
  // is refused as well.
  if (PyTuple_Check(result.get()))
    return Fail(std::string("A synthetic function cannot return more then one value.\n") + "Synthetic function (" +
                function + ") returned (" + std::to_string(PyTuple_Size(result.get())) + ") values.\n");
  const double value = PyFloat_AsDouble(result.get());
  // -1.0 is both the error mark and a possible result, so only a pending exception decides: a
  // function that really returns -1.0 succeeds.
  if (value == -1.0 && PyErr_Occurred())
    return Fail("Invalid response type found\n"
                "Response must be either a single double precision value\n"
                "or a one dimensional array of double precision values\n");
  // Ownership passes to the caller, who has to release the value with free, as it comes from
  // malloc.
  double* out = static_cast<double*>(malloc(sizeof(double)));
  if (out == nullptr)
    return Fail("Cannot allocate memory for response value\n");
  *out = value;
  *count = 1;
  *values = out;
  return 0;
}

void PythonErrorToString(const char* prefix) {
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  if (Py_IsInitialized()) {
    // Fetching clears the pending exception and hands its three references over; the PyRefs below
    // release them. Normalizing turns a value that is still raw into a real exception object, so
    // that its text is the usual message.
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
  }
  const PyRef t(type), v(value), tb(traceback);
  // With neither a prefix nor an exception the earlier text stays as it is.
  if (prefix == nullptr && type == nullptr)
    return;
  std::string text;
  if (prefix != nullptr)
    text = std::string(prefix) + "\n";
  if (type != nullptr)
    text += Str(type) + ": ";
  if (value != nullptr)
    text += Str(value);
  SetErr(text + "\n");
}

// Lets traceback.print_tb write into an io.StringIO and returns what it collected. The result is a
// strdup copy that the caller frees, also when it holds a failure text, so the two cannot be told
// apart by the pointer.
char* PyTraceback_AsString(PyObject* traceback) {
  // Each step names itself when it fails; the error it leaves is cleared.
  auto failed = [](const char* text) {
    // The error functions need a running interpreter, and the first use of this helper is for the
    // case without one.
    if (Py_IsInitialized())
      PyErr_Clear();
    char* copy = strdup(text);
    return copy;
  };
  if (!Py_IsInitialized())
    return failed("cant import io\n");
  PyRef io(PyImport_ImportModule("io"));
  if (!io)
    return failed("cant import io\n");
  PyRef tbModule(PyImport_ImportModule("traceback"));
  if (!tbModule)
    return failed("cant import traceback\n");
  PyRef stringIO(PyObject_GetAttrString(io.get(), "StringIO"));
  if (!stringIO)
    return failed("cant find io.StringIO\n");
  PyRef buffer(PyObject_CallNoArgs(stringIO.get()));
  if (!buffer)
    return failed("io.StringIO() failed\n");
  PyRef printTb(PyObject_GetAttrString(tbModule.get(), "print_tb"));
  if (!printTb)
    return failed("cant find traceback.print_tb\n");
  // A null traceback is passed as None, for which print_tb writes nothing, so the result is an
  // empty string. The second None means no limit on the entries printed.
  PyRef callArgs(Py_BuildValue("(OOO)", traceback ? traceback : Py_None, Py_None, buffer.get()));
  if (!callArgs)
    return failed("cant make print_tb arguments\n");
  PyRef printed(PyObject_CallObject(printTb.get(), callArgs.get()));
  if (!printed)
    return failed("traceback.print_tb() failed\n");
  PyRef getValue(PyObject_GetAttrString(buffer.get(), "getvalue"));
  if (!getValue)
    return failed("cant find getvalue function\n");
  PyRef text(PyObject_CallNoArgs(getValue.get()));
  if (!text)
    return failed("getvalue() failed.\n");
  const char* utf8 = PyUnicode_Check(text.get()) ? PyUnicode_AsUTF8(text.get()) : nullptr;
  if (utf8 == nullptr)
    return failed("getvalue() did not return a string\n");
  // The UTF-8 bytes belong to the text object, which is released on return, so they have to be
  // copied.
  char* copy = strdup(utf8);
  return copy ? copy : failed("memory error duplicating the traceback string\n");
}

// The pointer leads into sErr and holds only until the next stored error or ClosePython.
const char* GetPythonErr() { return bHasErr ? sErr.c_str() : nullptr; }

} // extern "C"
