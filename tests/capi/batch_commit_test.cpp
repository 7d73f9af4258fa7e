// The entry points that store several records (the whole sets, the transfer
// orders, the single-record creations that remove the others, the
// auxiliary creations, Make Task, Load Task) make one commit: counted by the
// journal, which every commit writes and then removes. The records they
// leave are compared, field by field and in data-file order, with what they
// stored when every record was a commit of its own (the golden texts). A
// call that fails on its way stores nothing, except what a listed record
// that is missing leaves before it.
#include <sys/inotify.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <sstream>
#include <vector>

#include "capi/capi_fixture.h"
#include "capi/records_fixture.h"
#include "results/CDPoint.h"
#include "results/CGPoint.h"
#include "results/CResult.h"
#include "session/CAuxiliary.h"
#include "session/CDBCtrl.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CMessage.h"
#include "session/CResp.h"
#include "session/OpenDatabase.h"
#include "store/vbDatabase.h"
#include "store/vbJournal.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"

using namespace morvtest;

namespace {

// Counts the commits this process makes from its making on (each writes the
// journal's idle header), and the removals of the journal "study.mrj" in the
// working directory: a roll-back's (a lock scope that changed nothing writes
// none). The journal's creations are watched too: identical events in a row
// would be read as one.
class CommitCounter {
public:
  CommitCounter() : m_fd(inotify_init1(IN_NONBLOCK)), m_nFirst(vbJournal::Commits()) {
    if (m_fd >= 0)
      inotify_add_watch(m_fd, ".", IN_CREATE | IN_DELETE);
  }
  ~CommitCounter() {
    if (m_fd >= 0)
      close(m_fd);
  }
  CommitCounter(const CommitCounter&) = delete;
  CommitCounter& operator=(const CommitCounter&) = delete;

  // The commits and journal removals so far; -1 when the folder cannot be
  // watched.
  int Count() {
    if (m_fd < 0)
      return -1;
    alignas(inotify_event) char buf[8192];
    ssize_t n;
    while ((n = read(m_fd, buf, sizeof buf)) > 0)
      for (char* p = buf; p < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if ((e->mask & IN_DELETE) && e->len > 0 && std::string(e->name) == "study.mrj")
          ++m_count;
        p += sizeof(inotify_event) + e->len;
      }
    return m_count + static_cast<int>(vbJournal::Commits() - m_nFirst);
  }

private:
  int m_fd;
  long m_nFirst;
  int m_count = 0;
};

// Every record of the study "study" in dir that the entry points here store
// or remove, read by a process of its own.
std::string StoredRecords(const std::filesystem::path& dir) {
  return InChild(dir,
                 [] {
                   std::ostringstream out;
                   try {
                     OpenDatabase("study");
                     POD* pod = GetPOD();
                     CLock lock(pod, 0);
                     ListRecords<CDBCtrl>(pod, "DBCtrl", out);
                     ListRecords<CDesignControl>(pod, "DesignControl", out);
                     ListRecords<CInput>(pod, "Input", out);
                     ListRecords<CResp>(pod, "Resp", out);
                     ListRecords<CAuxiliary>(pod, "Aux", out);
                     ListRecords<CGPoint>(pod, "GPoint", out);
                     ListRecords<CTask>(pod, "Task", out);
                     ListRecords<CResult>(pod, "Result", out);
                     ListRecords<CMessage>(pod, "Message", out);
                     ListRecords<CDVar>(pod, "DVar", out);
                     ListRecords<CDResp>(pod, "DResp", out);
                     ListRecords<CDCons>(pod, "DCons", out);
                     ListRecords<CDObj>(pod, "DObj", out);
                     ListRecords<CDLink>(pod, "DLink", out);
                     ListRecords<CDEqn>(pod, "DEqn", out);
                     ListRecords<CDSet>(pod, "DSet", out);
                     ListRecords<CDPoint>(pod, "DPoint", out);
                     lock.UnLock();
                     CloseDatabase();
                   } catch (const std::exception& e) {
                     out << "failed: " << e.what() << "\n";
                   }
                   return out.str();
                 })
      .text;
}

// The lines of text that start with none of the prefixes.
std::string Without(const std::string& text, std::initializer_list<const char*> prefixes) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line))
    if (std::none_of(prefixes.begin(), prefixes.end(),
                     [&](const char* p) { return line.rfind(p, 0) == 0; }))
      out += line + "\n";
  return out;
}

// The values of the caller's arrays.
const double kV[4] = {1.5, 2.5, 3.5, 4.5};
const double kLow[4] = {-1, -2, -3, -4};
const double kUp[4] = {10, 20, 30, 40};
const double kScale[4] = {0.5, 0.25, 2, 4};

std::string Ids(const int* ids, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += (i ? " " : "") + std::to_string(ids[i]);
  return s;
}

// The values of a new discrete set.
const double kSet[4] = {3, 1, 3, 2};

// What AfterPut reports with the code.
constexpr bool kWithText = true;

// Calls put with the caller's IDs (given) and reports "<code> <IDs after>",
// or with withText "<code> <last-error text>|<IDs after>".
template <std::size_t N, class Put>
std::string AfterPut(std::array<int, N> ids, Put put, bool withText = false) {
  const int rc = put(ids.data());
  return (withText ? CodeAndText(rc) + "|" : std::to_string(rc) + " ") + Ids(ids.data(), N);
}

// The codes of calls made in the order listed (a braced list is evaluated
// in order), one after the other.
std::string Codes(std::initializer_list<int> codes) {
  std::string s;
  for (int rc : codes)
    s += std::to_string(rc);
  return s;
}

// The study every row starts from: inputs 1 to 3, responses 1 and 2, a
// link (auxiliary 1). The codes of the calls, "1" each.
std::string MakeStudy() {
  int in[3] = {0, 0, 0}, resp[2] = {0, 0}, link = 0;
  return Codes({MORV_Put_Input_All(3, in, kV, kLow, kUp),
                MORV_Put_Resp_All(2, resp, kLow, kUp, kScale, kScale),
                MORV_Put_Link(&link, "lk", 2, kV)});
}

// A task made of the study: type 4 (analysis), its ID.
int MakeAnalysisTask() {
  int task = 0;
  MORV_Put_Task_Type(4);
  MORV_Make_Task(&task);
  return task;
}

// What a row saw: the call's code and what it wrote back, its commits, and
// the study's records before and after the call.
struct Seen {
  std::string report;
  int commits = -1;
  std::string before, after;
};

// How a row's call meets the study.
enum class Disturb {
  kNone,
  kDamagedInput, // input 2 is named "beamwidth" and that record damaged
  kNoGrowth,     // the files may not grow past the data file's size
};

// Runs a row in dir: the study and the row's set-up (prepare, whose codes
// must all be 1) in one child, the disturbance, then the call in another
// child with its commits counted.
Seen RunRow(const std::filesystem::path& dir, std::string (*prepare)(), std::string (*call)(),
            Disturb disturb = Disturb::kNone) {
  Seen seen;
  const ChildResult made = InChild(dir, [&] {
    int id = 2;
    std::string codes = std::to_string(MORV_Open_DB("study", 0));
    codes += MakeStudy();
    codes += prepare();
    if (disturb == Disturb::kDamagedInput)
      codes += std::to_string(MORV_Put_Input_Name(&id, "beamwidth"));
    MORV_Close_DB();
    return codes;
  });
  if (made.text.find_first_not_of('1') != std::string::npos) {
    seen.report = "set-up failed: " + made.text;
    return seen;
  }
  if (disturb == Disturb::kDamagedInput && !DamageStoredText(dir / "study.mrb", "beamwidth")) {
    seen.report = "no damaged input";
    return seen;
  }
  seen.before = StoredRecords(dir);
  const ChildResult r = InChild(dir, [&] {
    MORV_Open_DB("study", 0);
    if (disturb == Disturb::kNoGrowth) {
      signal(SIGXFSZ, SIG_IGN);
      const rlim_t size = static_cast<rlim_t>(std::filesystem::file_size("study.mrb"));
      const rlimit limit{size, size};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    CommitCounter counter;
    const std::string report = call();
    const int commits = counter.Count();
    MORV_Close_DB();
    return report + "|" + std::to_string(commits);
  });
  const std::size_t bar = r.text.rfind('|');
  if (bar == std::string::npos) {
    seen.report = "child failed: " + r.text;
    return seen;
  }
  seen.report = r.text.substr(0, bar);
  seen.commits = std::stoi(r.text.substr(bar + 1));
  seen.after = StoredRecords(dir);
  return seen;
}

std::string Nothing() { return ""; }

// User points that make the data file large (about 640 kB): larger than the
// journal of a commit of a few records.
std::string LargeStudy() {
  const int points = 20000;
  const std::vector<double> x(2 * points, 1.0);
  const std::vector<int> flags(points, 1);
  return Codes({MORV_Put_G_Points(2, points, 0, x.data(), flags.data(), flags.data(), nullptr)});
}

} // namespace

TEST(CBatchCommit, EachBatchEntryPointCommitsOnceAndStoresTheSameRecords) {
  struct Case {
    const char* name;         // also the golden file's
    std::string (*call)();    // "<code> <what it wrote back>"
    std::string (*prepare)(); // further set-up: the codes of its calls
  };
  const Case cases[] = {
      {"input_all",
       [] {
         return AfterPut<3>({2, 0, 0},
                            [](int* ids) { return MORV_Put_Input_All(3, ids, kV, kLow, kUp); });
       },
       Nothing},
      {"resp_all",
       [] {
         return AfterPut<3>({0, 1, 0}, [](int* ids) {
           return MORV_Put_Resp_All(3, ids, kLow, kUp, kScale, kScale);
         });
       },
       Nothing},
      {"resp_all_bounds",
       [] {
         return AfterPut<2>({2, 0},
                            [](int* ids) { return MORV_Put_Resp_All_Bounds(2, ids, kUp, kV); });
       },
       Nothing},
      {"input_order",
       [] {
         return AfterPut<3>({3, 0, 1}, [](int* ids) { return MORV_Put_Input_Order(ids); });
       },
       Nothing},
      {"resp_order",
       [] {
         return AfterPut<2>({2, 1}, [](int* ids) { return MORV_Put_Resp_Order(ids); });
       },
       Nothing},
      {"input_name_new",
       [] { return AfterPut<1>({0}, [](int* id) { return MORV_Put_Input_Name(id, "alone"); }); },
       Nothing},
      {"input_descript_new",
       [] {
         return AfterPut<1>({-1}, [](int* id) { return MORV_Put_Input_Descript(id, "only one"); });
       },
       Nothing},
      {"input_obj_goal_new",
       [] { return AfterPut<1>({0}, [](int* id) { return MORV_Put_Input_Obj_Goal(id, 1); }); },
       Nothing},
      {"resp_name_new",
       [] { return AfterPut<1>({0}, [](int* id) { return MORV_Put_Resp_Name(id, "alone"); }); },
       Nothing},
      {"resp_descript_new",
       [] {
         return AfterPut<1>({0}, [](int* id) { return MORV_Put_Resp_Descript(id, "only one"); });
       },
       Nothing},
      {"resp_obj_goal_new",
       [] { return AfterPut<1>({0}, [](int* id) { return MORV_Put_Resp_Obj_Goal(id, 2); }); },
       Nothing},
      {"discr_set_new",
       [] { return AfterPut<1>({0}, [](int* id) { return MORV_Put_Discr_Set(id, 4, kSet); }); },
       Nothing},
      {"link_new",
       [] { return AfterPut<1>({0}, [](int* id) { return MORV_Put_Link(id, "second", 3, kV); }); },
       Nothing},
      {"eq_new",
       [] {
         return AfterPut<1>({0}, [](int* id) { return MORV_Put_Eq(id, "f", "x1,x2", "x1+x2"); });
       },
       Nothing},
      // A gradient task with sequential quadratic programming: the adjusted
      // gradient settings are stored with the task.
      {"make_task_sqp",
       [] { return AfterPut<1>({0}, [](int* task) { return MORV_Make_Task(task); }); },
       [] {
         int resp = 1;
         return Codes({MORV_Put_Resp_Obj_Goal(&resp, 0), MORV_Put_Task_Type(0),
                       MORV_Put_DGO_Control_Method(3)});
       }},
      {"load_task", [] { return std::to_string(MORV_Load_Task(1)); },
       [] {
         const int task = MakeAnalysisTask();
         // The study moves away from the task, which the load brings back.
         int ids[2] = {0, 0};
         return Codes({task, MORV_Put_Input_All(2, ids, kUp, kLow, kUp)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home, dir(false);
    const Seen seen = RunRow(dir.path(), c.prepare, c.call);
    EXPECT_EQ(seen.commits, 1);
    EXPECT_TRUE(MatchesGolden(std::string("capi/batch/") + c.name + ".txt",
                              seen.report + "\n" + seen.after));
  }
}

// A call that fails on its way: a listed record that is missing leaves the
// elements before it stored (one commit, the records as before the change),
// nothing removed; a record that cannot be read, a removal that fails or a
// commit that cannot reach the disk leaves nothing of the call stored and
// the caller's IDs as they were given.
TEST(CBatchCommit, AFailureMidwayStoresNothingButAMissingRecordKeepsWhatCameBefore) {
  struct Case {
    const char* what;
    std::string (*prepare)();
    Disturb disturb;
    std::string (*call)(); // "<code> <last-error text>|<IDs after the call>"
    const char* report;
    int removals;       // of the journal: commits, or a roll-back's; -1 not counted
    const char* golden; // the records left; nullptr: those before the call
  };
  const Case cases[] = {
      {"a listed input is missing", Nothing, Disturb::kNone,
       [] {
         return AfterPut<3>(
             {1, 99, 0}, [](int* ids) { return MORV_Put_Input_All(3, ids, kUp, kV, kUp); },
             kWithText);
       },
       "-11 ERROR in the function MORV_Put_Input_All:\n"
       "Could not get the input object (99 )\nfrom the database\n|1 99 0",
       1, "capi/batch/input_all_missing.txt"},
      {"a listed response is missing", Nothing, Disturb::kNone,
       [] {
         return AfterPut<3>(
             {0, 99, 1}, [](int* ids) { return MORV_Put_Resp_All_Bounds(3, ids, kV, kUp); },
             kWithText);
       },
       "-11 ERROR in the function MORV_Put_Resp_All_Bounds:\n"
       "Could not get the response object with ID = 99from the database.\n|3 99 1",
       1, "capi/batch/resp_all_bounds_missing.txt"},
      {"an input named in the order is missing", Nothing, Disturb::kNone,
       [] {
         return AfterPut<3>(
             {2, 99, 0}, [](int* ids) { return MORV_Put_Input_Order(ids); }, kWithText);
       },
       "-11 |2 99 0", 1, "capi/batch/input_order_missing.txt"},
      {"an element cannot be read", Nothing, Disturb::kDamagedInput,
       [] {
         return AfterPut<3>(
             {1, 0, 2}, [](int* ids) { return MORV_Put_Input_All(3, ids, kUp, kV, kUp); },
             kWithText);
       },
       "-2 ERROR in the function MORV_Put_Input_All:\n"
       "Could not get an input object from the database.\n|1 0 2",
       0, nullptr},
      {"the removal after a new single input fails", Nothing, Disturb::kDamagedInput,
       [] {
         return AfterPut<1>(
             {0}, [](int* id) { return MORV_Put_Input_Name(id, "alone"); }, kWithText);
       },
       "-2 Error when syncronizing input objects in the database.\n|0", 0, nullptr},
      // With a cache of two changed pages the set reaches the files (and
      // the journal its first copies) long before the damaged input: the
      // roll-back restores the files from the journal and removes it.
      {"an element cannot be read after part of the set reached the files", Nothing,
       Disturb::kDamagedInput,
       [] {
         vbDatabase::SetCacheLimits(2, 4);
         std::vector<int> ids(300, 0);
         ids.back() = 2;
         const std::vector<double> v(ids.size(), 1.0);
         const int rc = MORV_Put_Input_All(300, ids.data(), v.data(), v.data(), v.data());
         const bool given = std::count(ids.begin(), ids.end(), 0) == 299 && ids.back() == 2;
         return CodeAndText(rc) + "|" + (given ? "as given" : "changed");
       },
       "-2 ERROR in the function MORV_Put_Input_All:\n"
       "Could not get an input object from the database.\n|as given",
       1, nullptr},
      {"the whole set's commit cannot reach the disk", LargeStudy, Disturb::kNoGrowth,
       [] {
         std::vector<int> ids(300, 0);
         const std::vector<double> v(ids.size(), 1.0);
         const int rc = MORV_Put_Input_All(300, ids.data(), v.data(), v.data(), v.data());
         const bool given = std::all_of(ids.begin(), ids.end(), [](int id) { return id == 0; });
         return CodeAndText(rc) + "|" + (given ? "as given" : "changed");
       },
       "-2 ERROR in the function MORV_Put_Input_All:\n"
       "Could not put an input object into the database.\n|as given",
       -1, nullptr},
      // One record's store committed in its block: the failed commit leaves
      // nothing for the lock's release to write.
      {"one record's commit cannot reach the disk", LargeStudy, Disturb::kNoGrowth,
       [] {
         int id = 1;
         const std::string name(100000, 'n');
         const int rc = MORV_Put_Input_Name(&id, name.c_str());
         return CodeAndText(rc) + "|" + Ids(&id, 1);
       },
       "-2 Error when putting input object into the database.\n|1", -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home, dir(false);
    const Seen seen = RunRow(dir.path(), c.prepare, c.call, c.disturb);
    EXPECT_EQ(seen.report, c.report);
    if (c.removals >= 0) {
      EXPECT_EQ(seen.commits, c.removals);
    }
    if (c.golden) {
      EXPECT_TRUE(MatchesGolden(c.golden, seen.after));
    } else {
      EXPECT_EQ(seen.after, seen.before);
    }
    // The study takes new records afterwards, and the others stay as they
    // were: a new set of responses replaces the old ones (a damaged input
    // stays damaged).
    const ChildResult again = InChild(dir.path(), [] {
      int ids[2] = {0, 0};
      std::ostringstream out;
      out << MORV_Open_DB("study", 0) << MORV_Put_Resp_All(2, ids, kV, kV, kV, kV)
          << MORV_Close_DB();
      return out.str();
    });
    EXPECT_EQ(again.text, "111");
    EXPECT_EQ(Without(StoredRecords(dir.path()), {"DBCtrl ", "Resp "}),
              Without(seen.after, {"DBCtrl ", "Resp "}));
  }
}
