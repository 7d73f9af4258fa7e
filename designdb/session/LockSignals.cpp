#include "session/LockSignals.h"

#include <csignal>

#include "session/LockDir.h"

namespace {

void Abandon(int sig) {
  LockDir::AbandonForSignal();
  // SA_RESETHAND put the default action back: the process ends as the
  // signal says (its parent sees the signal, not an exit code).
  raise(sig);
}

} // namespace

void ReleaseLockOnSignals() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    struct sigaction old{};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
      continue;
    struct sigaction action{};
    action.sa_handler = Abandon;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(sig, &action, nullptr);
  }
}
