// The bridge's C++ helpers that need no JVM: the used flags of a task's
// points, the bridge mutex's wait and the version.
#include <future>
#include <thread>
#include <valarray>

#include <gtest/gtest.h>

#include "TaskPoints.h"
#include "morv_util.h"
#include "morvkit/COSUtil.h"
#include "results/CRDOE.h"
#include "results/CResult.h"
#include "session/OpenDatabase.h"
#include "support/test_support.h"

namespace {

using morvtest::TempDir;

// A home whose preferences set a short lock time-out, so that a wait that
// gives up does so within seconds (the process reads it at its first wait).
void ShortLockTimeOut() { morvtest::WriteFile(COSUtil::GetInitFile(), "LockTimeOut = 4\n"); }

class UsedArrayTest : public ::testing::Test {
protected:
  void SetUp() override {
    ShortLockTimeOut();
    OpenDatabase(dir.file("used"));
  }
  void TearDown() override { CloseDatabase(); }

  void Store(int task, int total, int listed) {
    POD* pod = GetPOD();
    CLock lock(pod, 0);
    if (total >= 0) {
      CResult r(pod);
      r.TaskID = task;
      r.TotalPoints = total;
      r.PutObject();
    }
    if (listed >= 0) {
      CRDOE s(pod);
      s.TaskID = task;
      std::valarray<int> points(listed);
      s.SetDOEPoints(points);
      s.PutObject();
    }
    lock.UnLock();
  }

  TempDir dir;
};

TEST_F(UsedArrayTest, FirstListedPointsOfTheDesignSpace) {
  struct Case {
    int total, listed;
    std::vector<bool> used;
  };
  const Case cases[] = {
      {15, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}},
      {3, 5, {1, 1, 1}}, // more listed than stored: every point
      {4, 0, {0, 0, 0, 0}},
      {0, 3, {}},
  };
  int task = 1;
  for (const Case& c : cases) {
    Store(task, c.total, c.listed);
    std::valarray<bool> used(true, 7); // replaced whole
    GetUsedArray(task, used);
    ASSERT_EQ(c.used.size(), used.size()) << "total " << c.total;
    for (std::size_t i = 0; i < used.size(); ++i)
      EXPECT_EQ(c.used[i], used[i]) << "total " << c.total << " point " << i;
    ++task;
  }
}

TEST_F(UsedArrayTest, MissingRecordsAndDatabase) {
  Store(1, 4, -1); // no experiment summary
  Store(2, -1, 3); // no result
  std::valarray<bool> used;
  EXPECT_THROW(GetUsedArray(1, used), CGetObject);
  EXPECT_THROW(GetUsedArray(2, used), CGetObject);
  CloseDatabase();
  EXPECT_THROW(GetUsedArray(1, used), CNullPtr);
}

TEST(BridgeHold, NestsOnOneThreadAndGivesUpOnAnother) {
  TempDir home;
  ShortLockTimeOut();
  std::promise<void> taken, done;
  std::thread holder([&] {
    bridge::Hold outer;
    bridge::Hold inner; // recursive on its own thread
    taken.set_value();
    done.get_future().wait();
  });
  taken.get_future().wait();
  EXPECT_THROW(bridge::Hold other, CFileLock);
  done.set_value();
  holder.join();
  EXPECT_NO_THROW(bridge::Hold free);
}

TEST(BridgeVersion, SixTwentyOneZero) {
  int v[3] = {-1, -1, -1};
  GetNtvGuiUtilVersion(&v[0], &v[1], &v[2]);
  EXPECT_EQ((std::vector<int>{6, 21, 0}), std::vector<int>(v, v + 3));
}

} // namespace
