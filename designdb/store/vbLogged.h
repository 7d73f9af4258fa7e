// The exception trail of the record store: an operation runs its body through
// vbLogged, so that an exception leaving it is logged once more at the
// operation's own place (LException for the family, LGenException for
// anything else) and then passes on unchanged. The log then shows a failure
// where it was constructed and at every store operation it left, innermost
// first.
#pragma once

#include <utility>

#include "Journal.h"
#include "MorvErr.h"

template <class F> decltype(auto) vbLogged(const char* file, int line, F&& body) {
  try {
    return std::forward<F>(body)();
  } catch (const CMorvErr& e) {
    LException(file, line, e.what());
    throw;
  } catch (...) {
    LGenException(file, line);
    throw;
  }
}
