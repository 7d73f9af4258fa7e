/*
 * Defines the process-wide timers and sets them back together. ResetTiming walks a hand-written
 * list of their addresses, so a timer added here must also be added to that list, or it would
 * carry its total over a reset.
 */
#include "morvkit/CLogTime.h"

#include <initializer_list>

// Definition order is construction order.
CLogTime totalTime;
CLogTime kepTime;
CLogTime analyTime;
CLogTime dbReadTime;
CLogTime dbWriteTime;
CLogTime mefWriteTime;
CLogTime mefReadTime;
CLogTime linkTime;
CLogTime synthTime;
CLogTime consTime;
CLogTime objTime;
CLogTime gradTime;
CLogTime mlimitsTime;
CLogTime dmodelTime;
CLogTime mbuildTime;
CLogTime mevalTime;
CLogTime convTime;
CLogTime discSetupTime;
CLogTime residTime;

void ResetTiming() {
  for (CLogTime* t : {&totalTime, &kepTime, &analyTime, &dbReadTime, &dbWriteTime, &mefWriteTime, &mefReadTime,
                      &linkTime, &synthTime, &consTime, &objTime, &gradTime, &mlimitsTime, &dmodelTime, &mbuildTime,
                      &mevalTime, &convTime, &discSetupTime, &residTime}) {
    t->m_dStart = 0.0;
    t->m_dTotal = 0.0;
  }
}
