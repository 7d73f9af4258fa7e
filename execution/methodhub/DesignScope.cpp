#include "methodhub/DesignScope.h"

#include <memory>

#include "runstore/RunContext.h"
#include "session/CLock.h"

namespace {

int nRuns = 0;                 // the Runs alive
std::unique_ptr<CLock> held;   // the open design's guard

} // namespace

DesignScope::Run::Run() { ++nRuns; }

DesignScope::Run::~Run() {
  --nRuns;
  held.reset(); // the guard's destructor commits and logs a failure
}

void DesignScope::Begin() {
  if (nRuns == 0)
    return;
  End();
  Hold();
}

void DesignScope::Hold() {
  if (nRuns > 0 && !held)
    held = std::make_unique<CLock>(RunDatabase(), 0);
}

void DesignScope::End() {
  if (!held)
    return;
  const std::unique_ptr<CLock> lock = std::move(held);
  lock->UnLock();
}
