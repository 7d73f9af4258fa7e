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
#include "session/StudyEntry.h"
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

// Message `task` with `lines` lines that tell their task and place.
CMessage NumberedMessage(POD* pod, int task, int lines) {
  CMessage m(pod);
  m.m_nTaskID = task;
  for (int i = 0; i < lines; ++i)
    m.Lines.push_back("task " + std::to_string(task) + " line " + std::to_string(i));
  return m;
}

struct Way {
  const char* how;
  void (*store)(POD*);
};

// Every way of storing a record whose commit grows the data file.
const Way kWays[] = {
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

} // namespace

TEST_F(CommitFailure, ReachesTheCallerOfEveryWayOfStoring) {
  const std::string data = m_base + ".mrb";
  for (const Way& c : kWays) {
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

// On a data file larger than a commit's journal, a commit that fails when it
// writes the grown file leaves the headers it could not write in memory; the
// scope goes on from the last commit, so the release writes none of them (an
// end of file beyond the file's bytes would refuse every later store). The
// records stored before stay, and the database takes more.
TEST_F(CommitFailure, LeavesTheStoredRecordsWhole) {
  const auto lines = [](int task) { return task == 1 ? 20000 : 3; };
  int way = 0;
  for (const Way& c : kWays) {
    // A database of its own for each way.
    CloseDatabase();
    const std::string base = m_dir.file("way" + std::to_string(++way));
    OpenDatabase(base);
    m_pod = GetPOD();
    for (int task = 1; task <= 3; ++task)
      NumberedMessage(m_pod, task, lines(task)).PutObject();
    POD* pod = m_pod;
    EXPECT_EQ(InLimitedChild(base + ".mrb", [&] { c.store(pod); }), 0) << c.how;
    for (int task = 10; task < 20; ++task)
      EXPECT_NO_THROW(NumberedMessage(m_pod, task, 3).PutObject()) << c.how << ", task " << task;
    int walked = 0;
    {
      CLock lock(m_pod, 0);
      study::ForEachStored<CMessage>(m_pod, [&](CMessage&) { return ++walked > 0; });
    }
    EXPECT_EQ(walked, 13) << c.how;
    for (int task : {1, 2, 3, 10, 19}) {
      CMessage r(m_pod);
      r.m_nTaskID = task;
      ASSERT_TRUE(r.GetObject()) << c.how << ", task " << task;
      EXPECT_EQ(r.Lines, NumberedMessage(m_pod, task, lines(task)).Lines)
          << c.how << ", task " << task;
    }
  }
}
