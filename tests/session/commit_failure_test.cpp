// A store whose commit cannot reach the disk is reported to the caller: the
// changes of a lock scope are written when the outermost guard lets go, so
// that is where a full disk shows, and it must not look like a success.
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/MorvErr.h"
#include "session/CLock.h"
#include "session/CMessage.h"
#include "session/session_fixture.h"

namespace {

using CommitFailure = morvtest::SessionTest;

// Runs body in a child whose files may not grow past the data file's size;
// the exit status tells what body saw: 0 thrown, 1 returned normally.
template <class Body> int InLimitedChild(const std::string& dataFile, Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t size = static_cast<rlim_t>(std::filesystem::file_size(dataFile));
    const rlimit limit{size, size};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      body();
    } catch (const CMorvErr&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CMessage BigMessage(POD* pod) {
  CMessage m(pod);
  m.m_nTaskID = 7;
  m.Lines.assign(200, std::string(100, 'x'));
  return m;
}

} // namespace

TEST_F(CommitFailure, ReachesTheCallerOfEveryWayOfStoring) {
  const std::string data = m_base + ".mrb";
  struct Case {
    const char* how;
    void (*store)(POD*);
  };
  const Case cases[] = {
      {"PutObject, outermost guard", [](POD* pod) { BigMessage(pod).PutObject(); }},
      {"WriteObject, outermost guard", [](POD* pod) { BigMessage(pod).WriteObject(true); }},
      {"PutObject under an outer guard that ends with UnLock",
       [](POD* pod) {
         CLock lock(pod, 0);
         BigMessage(pod).PutObject();
         lock.UnLock();
       }},
      {"PutObject under an outer guard, committed while held",
       [](POD* pod) {
         CLock lock(pod, 0);
         BigMessage(pod).PutObject();
         CLock::CommitHeld(pod);
       }},
  };
  for (const Case& c : cases) {
    POD* pod = m_pod;
    EXPECT_EQ(InLimitedChild(data, [&] { c.store(pod); }), 0) << c.how;
    // Nothing of the failed store is visible afterwards, and the database
    // still takes records.
    CMessage r(m_pod);
    r.m_nTaskID = 7;
    EXPECT_FALSE(r.GetObject()) << c.how;
  }
  CMessage ok = BigMessage(m_pod);
  ok.PutObject();
  CMessage r(m_pod);
  r.m_nTaskID = 7;
  ASSERT_TRUE(r.GetObject());
  EXPECT_EQ(r.Lines.size(), 200u);
}
