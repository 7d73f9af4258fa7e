// Reaching the database's current design control, the one record that the
// program settings, the debug level and every method-control entry point
// read and store again: loaded under the lock in the block whose text is
// "Error when getting design control object from the database.\n", stored in
// the block of "Error when putting design control object into the
// database.\n".
#pragma once

#include <utility>

#include "Frame.h"
#include "tasks/CDesignControl.h"

namespace capi {

// The record word of the design-control texts.
inline constexpr const char* kDesignControlWord = "design control";

// Steps 2 to 4 on the design control (none open: MORV_ERR_NO_DB; not
// stored: MORV_ERR_NOT_FOUND); body(dc) gives the code.
template <class Body> int OnDesignControl(const Call& c, Body&& body) {
  return OnSingleton<CDesignControl>(c, GettingText(kDesignControlWord),
                                     std::forward<Body>(body));
}

// Stores the design control in its own block.
inline int StoreDesignControl(const Call& c, CDesignControl& dc) {
  return c.Store(dc, PuttingText(kDesignControlWord));
}

} // namespace capi
