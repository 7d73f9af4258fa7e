// The design evaluation of a task whose random variables are sampled, run in
// this process on a stored random study with its compiled analysis program:
// what becomes of the stored samples of a design that is not kept.
#include <string>
#include <valarray>

#include <gtest/gtest.h>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "execution/random_study_fixture.h"
#include "methodhub/AnalysisGeneral.h"
#include "outside/evalkit/analysis_fixture.h"
#include "runstore/CDB.h"

namespace {

using namespace exectest;

// The test's folder is the working directory, where the program runs.
class SampledDesigns : public evaltest::AnalysisTest {
protected:
  // X0 ~ N(m0, 0.1), X1 ~ N(2, 0.1); the mean of r = x0 - x1 >= 0 is
  // minimized (a gradient task: a single analysis would keep the largest).
  // Every sample is stored.
  void Start(int task) {
    RandomStudy s;
    s.type = kDGOTask;
    s.vars = {{0, true, {4.0, 0.1}}, {0, true, {2.0, 0.1}}};
    s.resps = {{kLowerSide, 0.0}};
    s.terms = "d";
    s.samples = kSamples;
    s.saveSim = 1;
    StoreRandomStudy(m_pod, task, s);
    delete pDB;
    pDB = new CDB(task, 0);
  }

  // One request of the design with X0's mean m0, evaluation flag 1 (stored
  // only when it is the best so far); its point ID.
  int Evaluate(double m0, bool allAtOnce, int freshStart) {
    CMatrix<double> designs;
    std::valarray<double> x = {m0, 0.1, 2.0, 0.1};
    designs.AppendCol(x);
    std::valarray<int> flags = {1}, ids;
    std::valarray<double> objectives, constraints, table;
    CMatrix<double> responses;
    std::string excluded;
    AnalysisGeneral(designs, false, allAtOnce, 1, 0, "dvar_par.mef", "resp_par.mef", flags, ids,
                    objectives, constraints, table, responses, freshStart, false, excluded);
    return ids.size() > 0 ? ids[0] : -2;
  }

  int SampleFlag(int task, int id) {
    CDPoint p(m_pod);
    p.TaskID = task;
    p.PointID = id;
    EXPECT_TRUE(p.GetObject()) << id;
    return int(p.SamplePointFlag);
  }

  static constexpr int kSamples = 3;
};

// The first design is point 0 with its samples 1 .. 3. A worse design is
// not kept: its samples, stored as they were analysed, are removed again and
// the point counter goes back, so the next design kept has its samples at 4
// .. 6 and is point 7, and the result counts only the points kept.
TEST_F(SampledDesigns, SamplesOfADesignNotKeptAreRemoved) {
  int task = 0;
  for (bool allAtOnce : {false, true}) {
    SCOPED_TRACE(allAtOnce ? "all at once" : "sample by sample");
    Start(++task);
    EXPECT_EQ(Evaluate(4.0, allAtOnce, 1), 0);
    EXPECT_EQ(Result(task).NumPoints, 1 + kSamples);

    EXPECT_EQ(Evaluate(12.0, allAtOnce, 0), -1); // mean 10 against about 2
    for (int id = 1 + kSamples; id <= 1 + 2 * kSamples; ++id)
      EXPECT_FALSE(PointExists(task, id)) << id;
    EXPECT_EQ(Result(task).NumPoints, 1 + kSamples);

    EXPECT_EQ(Evaluate(3.0, allAtOnce, 0), 1 + 2 * kSamples); // mean about 1: better
    EXPECT_EQ(Result(task).NumPoints, 2 + 2 * kSamples);
    for (int id = 0; id <= 1 + 2 * kSamples; ++id) {
      const bool design = id == 0 || id == 1 + 2 * kSamples;
      EXPECT_EQ(SampleFlag(task, id), design ? 0 : 1) << id;
    }
    EXPECT_FALSE(PointExists(task, 2 + 2 * kSamples));
  }
}

} // namespace
