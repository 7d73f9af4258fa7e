/*
 * Keeps the one last-error text of the process and builds the standard lines that go into it.
 * Call::Fail puts the function's header before the details of a failure, while Call::Caught stores
 * a block's text as given and then logs the exception.
 */
#include "Frame.h"

namespace capi {

namespace {
// Process-wide, created on first use and destroyed at exit.
std::string& ErrorText() {
  static std::string text;
  return text;
}
} // namespace

// The reference is to the live string, so the next failure that sets a text changes what it reads.
const std::string& LastError() { return ErrorText(); }

void SetLastError(std::string text) { ErrorText() = std::move(text); }

std::string Header(const char* function) {
  return std::string("ERROR in the function ") + function + ":\n";
}

std::string FunctionText(const char* function) {
  return std::string("ERROR in the function ") + function + ".\n";
}

std::string GettingText(const char* word) {
  return std::string("Error when getting ") + word + " object from the database.\n";
}

std::string PuttingText(const char* word) {
  return std::string("Error when putting ") + word + " object into the database.\n";
}

int Call::Fail(int code, const std::string& lines) const {
  SetLastError(Header(m_function) + lines);
  return code;
}

void Call::Caught(const std::string& text, const std::source_location& at, const char* what) {
  SetLastError(text);
  if (what)
    LException(at.file_name(), static_cast<int>(at.line()), what);
  else
    LGenException(at.file_name(), static_cast<int>(at.line()));
}

SessionState& Session() {
  static SessionState state;
  return state;
}

} // namespace capi
