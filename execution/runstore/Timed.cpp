/*
 * Reads the system clock, which can be adjusted, so differences between readings may be negative.
 */
#include "runstore/Timed.h"

#include <sys/time.h>

double NowSeconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1000000.0;
}
