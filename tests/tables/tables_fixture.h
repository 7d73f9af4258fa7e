// Shared pieces of the table tests: a fresh database, a text form of every
// stored field, and the fixture task whose reports are compared with golden
// text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "session/OpenDatabase.h"
#include "support/field_text.h"
#include "support/test_support.h"

namespace tablestest {

// A new database in its own folder, open for the test's run.
class TablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    ASSERT_NE(m_pod, nullptr);
  }
  void TearDown() override { CloseDatabase(); }

  morvtest::TempDir m_dir;
  POD* m_pod = nullptr;
};

using morvtest::Fields;

// A stand-in for a study auxiliary object (link, equation or set): the
// tables take what they need from any object with these members.
struct Aux {
  int DB_ID = 0;
  std::string Name, ArgsString, Body;
  std::vector<double> values;
  void GetLink(std::vector<double>& v) const { v = values; }
  void GetDiscreteSet(std::vector<double>& v) const { v = values; }
};

// The fixture task: an array input, an integer and a discrete variable, a
// linked, a synthetic and a constant variable, a random variable, a
// pass/fail response, linked and synthetic responses, constraints and
// objectives, with names long enough to wrap.
CDVar FixtureVars(POD* pod, int task);
CDResp FixtureResps(POD* pod, int task);
CDCons FixtureCons(POD* pod, int task);
CDObj FixtureObjs(POD* pod, int task);
CDLink FixtureLinks(POD* pod, int task);
CDEqn FixtureEqns(POD* pod, int task);
CDSet FixtureSets(POD* pod, int task);
// Stores all seven under the task ID.
void StoreFixtureTask(POD* pod, int task);

// Text written to a stream by a report.
template <class F> std::string Captured(F&& write) {
  FILE* f = tmpfile();
  write(f);
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    s.append(buf, n);
  std::fclose(f);
  return s;
}

} // namespace tablestest
