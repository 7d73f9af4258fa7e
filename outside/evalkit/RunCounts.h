// What the evaluation counts and reads for a whole run of the process.
#pragma once

// Analyses run and gradient requests answered since they were last set to 0
// (the multi-start takes and zeroes them between its children; the
// dispatcher stores nNumAnalyses in the task's result).
extern int nNumAnalyses;
extern int nNumGradCalc;

// The probabilistic-analysis method of the running task (0, 1 sampling, 2
// mean value, 3, 4 sampling on an approximation) and its sample count per
// design, from the probabilistic block of the task's own control (the
// analysis control for analysis tasks). CNullPtr without a problem copy,
// CInvalidType for a task type outside 0..4.
void GetRBOMethodNSamplePoints(int& method, int& count);
