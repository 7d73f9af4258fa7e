// Run timers: process-wide accumulators of elapsed wall-clock seconds, one
// per kind of work done during a task run. The dispatcher stores their totals
// in the task's result record.
//
// A timed stretch is written by the code being timed:
//     timeval tv; gettimeofday(&tv, nullptr);
//     dbReadTime.m_dStart = tv.tv_sec + tv.tv_usec / 1e6;
//     ... the work ...
//     gettimeofday(&tv, nullptr);
//     dbReadTime.m_dTotal += tv.tv_sec + tv.tv_usec / 1e6 - dbReadTime.m_dStart;
//
// Plain globals without locking: one thread per process uses them.
#pragma once

class CLogTime {
public:
  CLogTime() = default;
  virtual ~CLogTime() = default;

  double m_dStart = 0.0; // seconds of the time of day when the current stretch began
  double m_dTotal = 0.0; // seconds of all finished stretches
};

// The 19 timers, constructed when the library is loaded, in this order. The
// evaluation code adds to those without a note here; the dispatcher reads them.
extern CLogTime totalTime;     // the whole run (the dispatcher subtracts the others)
extern CLogTime kepTime;       // inside the optimizer
extern CLogTime analyTime;     // analyses
extern CLogTime dbReadTime;    // design database reads
extern CLogTime dbWriteTime;   // design database writes
extern CLogTime mefWriteTime;  // writing the analysis exchange files
extern CLogTime mefReadTime;   // reading the analysis exchange files
extern CLogTime linkTime;
extern CLogTime synthTime;
extern CLogTime consTime;
extern CLogTime objTime;
extern CLogTime gradTime;      // gradients
extern CLogTime mlimitsTime;
extern CLogTime dmodelTime;    // experiment point generation and model-term definition
extern CLogTime mbuildTime;    // approximation model building, D-optimal selection
extern CLogTime mevalTime;
extern CLogTime convTime;
extern CLogTime discSetupTime; // discrete sub-task set-up and discrete rounding
extern CLogTime residTime;     // regression residuals

// Sets start and total of all 19 timers to 0.
void ResetTiming();
