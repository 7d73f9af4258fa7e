#include "matbridge/CMatBridge.h"

#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "matlab/MatEngine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

// The session of the process; null while none is open.
Engine* ep = nullptr;

// What the engine prints for one command is read back through this buffer.
constexpr int kOutputSize = 2048;
char gOutput[kOutputSize];

constexpr const char* kStartCommand = "matlab -nosplash";
constexpr size_t kMaxNameLength = 63; // the longest name MATLAB accepts

// The workspace names and messages of one kind of evaluation. The texts are
// compared in logs: keep them byte for byte.
struct EvalKind {
  const char* m_pX;
  const char* m_pR;
  const char* m_pPutFailed;
  const char* m_pEvalFailed;
  const char* m_pGetFailed;
  const char* m_pNotDouble;
  const char* m_pNotVector;
};

constexpr EvalKind kResponses{
    "X_MORV",
    "R_MORV",
    "Could not put design variable vector in MATLAB workspace!\n",
    "Could not evaluate responses using MATLAB and user's analyze m-file\n",
    "Could not get response vector from MATLAB workspace!\n",
    "Responses returned from m-function are not double precision values!\n",
    "Responses returned from m-function are not a vector\n"};

constexpr EvalKind kGradients{
    "X_GRADS_MORV",
    "R_GRADS_MORV",
    "Could not put the vector for gradient calculations in MATLAB workspace!\n",
    "Could not evaluate gradients using MATLAB and user's m-file\n",
    "Could not get the vector with gradients from MATLAB workspace!\n",
    "Gradients returned from m-function are not double precision values!\n",
    "Gradients returned from m-function are not a vector\n"};

// Every failure of the bridge: the error line, the exception line naming
// this file, and the runtime error the callers catch.
[[noreturn]] void Fail(const char* error, int line, const char* exceptionText, const char* operation) {
  LError("%s", error);
  LException(__FILE__, line, exceptionText);
  throw std::runtime_error(operation);
}

void RequireOpen() {
  if (!ep)
    throw CNullPtr(__FILE__, __LINE__);
}

using ArrayPtr = std::unique_ptr<mxArray, decltype(&mxDestroyArray)>;

// A letter, then letters, digits and "_": anything else would change the
// meaning of the command the function name is written into.
bool IsFunctionName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength || !std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return false;
  }
  return true;
}

// Position of the separator of a path ("/" or a backslash), -1 when it has
// none. When both kinds occur, the earlier of the two last ones counts.
long SeparatorPos(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t back = path.rfind('\\');
  if (slash != std::string::npos && back != std::string::npos)
    return static_cast<long>(std::min(slash, back));
  if (slash != std::string::npos)
    return static_cast<long>(slash);
  if (back != std::string::npos)
    return static_cast<long>(back);
  return -1;
}

} // namespace

void CMatBridge::OpenMATLAB() {
  // A second session would only leave the first engine running unused.
  if (ep)
    CloseMATLAB();
  ep = engOpen(kStartCommand);
  if (!ep)
    Fail("Could not open the MATLAB computational engine!\n", __LINE__, "general", "OpenMATLAB");
}

void CMatBridge::CloseMATLAB() {
  RequireOpen();
  engClose(ep);
  ep = nullptr;
}

void CMatBridge::EvalMATLAB(std::string& function, std::valarray<double>& x, std::valarray<double>& result,
                            bool gradients) {
  RequireOpen();
  const EvalKind& kind = gradients ? kGradients : kResponses;
  if (!IsFunctionName(function)) {
    LError("%s", kind.m_pEvalFailed);
    LPrint("     Not a valid MATLAB function name: %s\n", function.c_str());
    LException(__FILE__, __LINE__, "EvalMATLAB");
    throw std::runtime_error("EvalMATLAB");
  }

  ArrayPtr input(mxCreateDoubleMatrix(1, x.size(), mxREAL), &mxDestroyArray);
  if (!input)
    Fail("Could not allocate MATLAB memory!\n", __LINE__, "general", "EvalMATLAB");
  mxSetName(input.get(), kind.m_pX);
  if (x.size() > 0)
    std::copy(std::begin(x), std::end(x), mxGetPr(input.get()));
  if (engPutArray(ep, input.get()) != 0)
    Fail(kind.m_pPutFailed, __LINE__, "EvalMATLAB", "EvalMATLAB");

  engOutputBuffer(ep, gOutput, kOutputSize);
  const std::string command = std::string(kind.m_pR) + " = " + function + "( " + kind.m_pX + " );";
  const int failed = engEvalString(ep, command.c_str());
  if (gOutput[0] != '\0')
    LPrint("%s", gOutput); // as it is: the text may hold "%"
  input.reset();
  if (failed) {
    LError("%s", kind.m_pEvalFailed);
    LPrint("     Eval string passed to MATLAB: %s\n", command.c_str());
    LException(__FILE__, __LINE__, "EvalMATLAB");
    throw std::runtime_error("EvalMATLAB");
  }

  ArrayPtr output(engGetArray(ep, kind.m_pR), &mxDestroyArray);
  if (!output)
    Fail(kind.m_pGetFailed, __LINE__, "EvalMATLAB", "EvalMATLAB");
  if (!mxIsDouble(output.get()))
    Fail(kind.m_pNotDouble, __LINE__, "EvalMATLAB", "EvalMATLAB");
  const size_t rows = mxGetM(output.get());
  const size_t cols = mxGetN(output.get());
  if (rows != 1 && cols != 1)
    Fail(kind.m_pNotVector, __LINE__, "EvalMATLAB", "EvalMATLAB");
  result.resize(rows * cols);
  const double* values = mxGetPr(output.get());
  if (!values)
    Fail("No double precision responses returned from m-function!\n", __LINE__, "EvalMATLAB", "EvalMATLAB");
  std::copy(values, values + rows * cols, std::begin(result));
}

void CMatBridge::PathMATLAB(std::string& directory, std::string& output) {
  RequireOpen();
  engOutputBuffer(ep, gOutput, kOutputSize);
  // A MATLAB string literal writes a single quote twice.
  std::string quoted;
  for (char c : directory) {
    quoted += c;
    if (c == '\'')
      quoted += '\'';
  }
  const std::string command = "path( '" + quoted + "', path )";
  engEvalString(ep, command.c_str());
  output = gOutput;
}

void CMatBridge::GetMFunc(std::string& name, std::string& path) {
  name.clear();
  const size_t end = path.find_last_of(".m");
  if (end == std::string::npos)
    return;
  // The name lies after the separator and before the full stop that comes
  // before the last "m" (position end - 1).
  const long first = SeparatorPos(path) + 1;
  const long stop = static_cast<long>(end) - 1;
  if (stop > first)
    name = path.substr(static_cast<size_t>(first), static_cast<size_t>(stop - first));
}

void CMatBridge::GetMPath(std::string& directory, std::string& path) {
  directory.clear();
  const long sep = SeparatorPos(path);
  if (sep >= 0) {
    directory = path.substr(0, static_cast<size_t>(sep));
    return;
  }
  if (char* cwd = getcwd(nullptr, 0)) {
    directory = cwd;
    std::free(cwd);
  }
}
