// A timed stretch of a run: adds the seconds between its construction and its
// end to one of the process timers (CLogTime), on every path out, exceptions
// included. The dispatcher stores the timers' totals in the task's result.
#pragma once

#include "morvkit/CLogTime.h"

// Seconds of the time of day, microseconds included.
double NowSeconds();

class CTimedStretch {
public:
  explicit CTimedStretch(CLogTime& timer) : m_timer(timer) { m_timer.m_dStart = NowSeconds(); }
  ~CTimedStretch() { m_timer.m_dTotal += NowSeconds() - m_timer.m_dStart; }
  CTimedStretch(const CTimedStretch&) = delete;
  CTimedStretch& operator=(const CTimedStretch&) = delete;

private:
  CLogTime& m_timer;
};
