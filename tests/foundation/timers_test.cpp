/*
 * Checks that a new timer holds zeros and that one reset call clears the listed global timers.
 */
#include "morvkit/CLogTime.h"

#include <gtest/gtest.h>

namespace {

CLogTime* const kAllTimers[] = {&totalTime, &kepTime,     &analyTime,  &dbReadTime, &dbWriteTime,
                                &mefWriteTime, &mefReadTime, &linkTime,  &synthTime,  &consTime,
                                &objTime,   &gradTime,    &mlimitsTime, &dmodelTime, &mbuildTime,
                                &mevalTime, &convTime,    &discSetupTime, &residTime};

TEST(Timers, StartAtZeroAndResetClearsAll) {
  CLogTime fresh;
  EXPECT_EQ(fresh.m_dStart, 0.0);
  EXPECT_EQ(fresh.m_dTotal, 0.0);

  // Starts run from 1.0 to 19.0, so two names sharing one object would show up as an overwritten
  // start in the next loop.
  double v = 1.0;
  for (CLogTime* t : kAllTimers) {
    t->m_dStart = v;
    t->m_dTotal = v + 0.5;
    v += 1.0;
  }
  v = 1.0;
  for (CLogTime* t : kAllTimers) { // 19 separate objects
    EXPECT_EQ(t->m_dStart, v);
    v += 1.0;
  }
  ResetTiming();
  for (CLogTime* t : kAllTimers) {
    EXPECT_EQ(t->m_dStart, 0.0);
    EXPECT_EQ(t->m_dTotal, 0.0);
  }
}

} // namespace
