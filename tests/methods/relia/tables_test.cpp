// The tables of a reliability evaluation built from the problem copy of the
// running task: a law per random design variable, a record with its bounds
// per random response, and each build reading its own task.
#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "methods/relia/relia_fixture.h"
#include "relia/ReliaTables.h"
#include "session/session_fixture.h"

namespace {

using namespace reliatest;

TEST_F(RandRespTest, RandomVariablesOfTheTask) {
  struct Case {
    unsigned count;
    I dists;
  };
  const Case cases[] = {{1, {CRandVar::kNormal}},
                        {3, {CRandVar::kWeibull, CRandVar::kUniform, CRandVar::kLogNormal}},
                        {0, {}}};
  for (const Case& c : cases) {
    m_db->m_Task.NumRandomDV = c.count;
    m_db->m_valnDVarRBODists = c.dists;
    std::valarray<CRandVar> table(CRandVar(0, 9.0, 9.0), 5); // left from another task
    RandVarsOfTask(m_db, table);
    ASSERT_EQ(table.size(), std::size_t(c.count));
    for (std::size_t k = 0; k < table.size(); ++k) {
      EXPECT_EQ(table[k].m_nType, c.dists[k]);
      EXPECT_EQ(table[k].m_dParams[0], 0.0); // a Weibull's location among them
    }
  }
  m_db->m_Task.NumRandomDV = 2;
  m_db->m_valnDVarRBODists = I{CRandVar::kNormal};
  std::valarray<CRandVar> table;
  morvtest::LogCapture log;
  EXPECT_THROW(RandVarsOfTask(m_db, table), CInvalidArgument);
}

TEST_F(RandRespTest, RandomResponsesOfTheTaskWithTheirBounds) {
  m_db->m_Task.NumRandomResp = 3; // two random responses
  m_db->m_valnRespRBOIndices = m_randIdx;
  m_db->m_valnRespRBOParams = m_codes;
  Constrain({{4, kUpperSide, 2.5, 0.5}, {1, kLowerSide, -1.0, 2.0}});
  std::valarray<CRandResp> table(CRandResp(7.0, 7.0, 7.0), 4); // left from another task
  table[0].m_bUpper = true;
  RandRespsOfTask(m_db, table);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].m_dSum, 0.0);
  EXPECT_EQ(table[0].m_nRespIndex, 1);
  EXPECT_TRUE(table[0].m_bLower);
  EXPECT_EQ(table[0].m_dLower, -1.0);
  EXPECT_FALSE(table[0].m_bUpper);
  EXPECT_EQ(table[1].m_nRespIndex, 4);
  EXPECT_TRUE(table[1].m_bUpper);
  EXPECT_EQ(table[1].m_dUpper, 2.5);
  EXPECT_EQ(table[1].m_dUpperScale, 0.5);
  EXPECT_FALSE(table[1].m_bLower);

  m_db->m_Task.NumRandomResp = 0; // none: an empty table
  m_db->m_valnRespRBOIndices = I(-1, m_randIdx.size());
  RandRespsOfTask(m_db, table);
  EXPECT_EQ(table.size(), 0u);
}

} // namespace
