// The catch-log-rethrow rule of the report program: every report method and
// every report entry function lets a failure pass on unchanged after logging
// it once more, so that one failure leaves one "EXCEPTION:" line per level it
// crossed and the program's exit code (decided by counting those lines) says
// the run was not clean. Anything derived from std::exception is logged with
// its what() text, anything else as a general exception.
#pragma once

#include <utility>

#include "journal/MorvErr.h"

namespace reportex {

template <class Body>
decltype(auto) Guarded(const char* file, int line, Body&& body) {
  return morv::RelogAny(file, line, std::forward<Body>(body));
}

} // namespace reportex
