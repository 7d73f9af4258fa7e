// What the tests of defining a task share: a database whose temporary folder
// is also the working directory (program and transfer-file names are relative
// to it), files with chosen permission bits, the study builders of the
// session tests and the log text up to the first exception line.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <valarray>
#include <vector>

#include "session/study_fixture.h"
#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"

namespace morvtest {

class MakeTaskTest : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_oldDir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
  }
  void TearDown() override {
    std::filesystem::current_path(m_oldDir);
    SessionTest::TearDown();
  }

  // A file in the working directory with the given mode bits.
  void MakeFile(const std::string& name, mode_t mode) {
    const std::string path = m_dir.file(name);
    WriteFile(path, "x\n");
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
  }

  // Changes the stored design control.
  template <class Edit> void EditControl(Edit&& edit) {
    CDesignControl dc(m_pod);
    ASSERT_TRUE(dc.GetObject());
    edit(dc);
    dc.PutObject();
  }

  CDesignControl StoredControl() {
    CDesignControl dc(m_pod);
    EXPECT_TRUE(dc.GetObject());
    return dc;
  }

  // Study entries with the fields the builders of the session tests do not
  // cover set by edit.
  void Input(const In& s, const std::function<void(CInput&)>& edit = [](CInput&) {}) {
    StoreEdited<CInput>(m_pod, s, edit);
  }
  void Resp(const Out& s, const std::function<void(CResp&)>& edit = [](CResp&) {}) {
    StoreEdited<CResp>(m_pod, s, edit);
  }

  // The task whose tables the set-ups write; it is not stored itself.
  static constexpr int kTask = 3;
  CTask Task(int type = 0) {
    CTask t(m_pod);
    t.TaskID = kTask;
    t.TaskType = type;
    return t;
  }

  // A stored record of the task (key TaskID, and PointID for a point); false
  // when there is none.
  template <class Rec> bool Stored(Rec& rec) {
    rec = Rec(m_pod);
    rec.TaskID = kTask;
    return rec.GetObject();
  }

private:
  std::filesystem::path m_oldDir;
};

// Random settings of an input (param: its RandParam; dist: its RandDist) and
// of a response.
inline std::function<void(CInput&)> RandomInput(int param, int dist = 0) {
  return [=](CInput& r) {
    r.IsRandomFlag = 1;
    r.RandParam = param;
    r.RandDist = dist;
  };
}
inline std::function<void(CResp&)> RandomResp(int param) {
  return [=](CResp& r) {
    r.IsRandomFlag = 1;
    r.RandParam = param;
  };
}

template <class T> std::vector<T> AsVector(const std::valarray<T>& a) {
  return std::vector<T>(std::begin(a), std::end(a));
}

// The log text before the first exception line: the messages of a refusal
// without the exception trail, whose lines name source lines.
inline std::string BeforeExceptions(const std::string& log) {
  return log.substr(0, log.find("\nEXCEPTION:"));
}

} // namespace morvtest
