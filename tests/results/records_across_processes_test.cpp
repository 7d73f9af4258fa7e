// A run's records written by one process and read back by another: a child
// process opens the database, stores a result, design points and iteration
// records and exits; the parent reopens the database, reads every record
// field by field and prints the same reports as in-process tests do.
#include <sys/wait.h>
#include <unistd.h>

#include "results/results_fixture.h"
#include "support/field_text.h"

using morvtest::Fields;

namespace {

constexpr int kTask = 3;
constexpr int kSubTask = 8;

CIter Step(POD* pod, int iteration, int sub) {
  CIter it(pod);
  it.TaskID = kTask;
  it.Iteration = iteration;
  it.SubIteration = sub;
  it.ThisPoint = 2 * iteration + sub;
  it.BestPoint = iteration;
  it.BestObjective = 10.0 - iteration;
  it.ThisObjective = 10.5 - iteration;
  it.SetParetoFront({iteration, iteration + 1});
  it.SetConsViol({-0.5, 0.25});
  return it;
}

// Everything the child stores, in one place so that the parent can build
// the same records to compare with.
struct StoredRun {
  explicit StoredRun(POD* pod)
      : result(morvtest::FilledResult(pod, kTask, kSubTask)),
        subResult(morvtest::FilledResult(pod, kSubTask, 0)) {
    for (int i = 0; i < 2; ++i)
      for (int s = 0; s < 2; ++s) iters.push_back(Step(pod, i, s));
  }
  CResult result, subResult;
  std::vector<CIter> iters;
};

class RecordsAcrossProcesses : public morvtest::SessionTest {};

} // namespace

TEST_F(RecordsAcrossProcesses, WrittenByOneReadByAnother) {
  morvtest::StoreTaskRecord(m_pod, kTask, kDGOTask, 0, 2);
  morvtest::StoreStudyTables(m_pod, kTask);
  CloseDatabase();
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 0;
    try {
      OpenDatabase(m_base);
      POD* pod = GetPOD();
      StoredRun run(pod);
      run.result.PutObject();
      run.subResult.PutObject();
      morvtest::StorePoint(pod, kTask, 0, morvtest::StudyPoint(0));
      morvtest::StorePoint(pod, kTask, 1, morvtest::StudyPoint(100));
      for (CIter& it : run.iters) it.PutObject();
      CloseDatabase();
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  OpenDatabase(m_base);
  m_pod = GetPOD();
  const StoredRun expected(m_pod);
  CResult r(m_pod);
  r.TaskID = kTask;
  ASSERT_TRUE(r.GetObject());
  EXPECT_EQ(Fields(r), Fields(expected.result));
  for (const CIter& e : expected.iters) {
    CIter it(m_pod);
    it.SetKey(e.Key());
    ASSERT_TRUE(it.GetObject());
    EXPECT_EQ(Fields(it), Fields(e));
  }
  CDPoint p(m_pod);
  p.TaskID = kTask;
  p.PointID = 1;
  ASSERT_TRUE(p.GetObject());
  EXPECT_EQ(p.FindDesign(kTask, {101.5, 102.5, 3, 1, 0.25}, 0), 1);

  const std::string summary =
      morvtest::Captured([&](FILE* f) { CResult::Dump(m_pod, f, kTask, true); });
  EXPECT_NE(summary.find("Best Objective (cont.) : -12.34568"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Discrete Sub-Task Results Summary"), std::string::npos) << summary;
  const std::string point =
      morvtest::Captured([&](FILE* f) { CDPoint::Dump(m_pod, f, kTask, 0); });
  ASSERT_FALSE(point.empty());
  const std::string expectedPoint = morvtest::ReadFile(
      std::string(MORV_GOLDEN_SOURCE_DIR) + "/results/point_report.txt");
  EXPECT_EQ(expectedPoint.compare(0, point.size(), point), 0)
      << "point 0 prints as in the in-process report\n" << point;
}
