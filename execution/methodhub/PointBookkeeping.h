// Design-point bookkeeping of the design evaluation: one evaluated design of
// the running task becomes its records. These functions move a design and its
// responses between a request's matrices and the problem copy pDB, complete
// the responses, compute the objective and constraint values, decide whether
// the design is the best so far, store it as a design point and keep the
// result's point counts. They need an open database and a built problem copy.
//
// What the readers of the records rely on, and these functions keep:
// - the points of a run are numbered 0, 1, 2, ... in the order of storing
//   (the caller's point counter, handed over by address, holds the last
//   number used), and the result's point counts never fall below the highest
//   stored number + 1, so points 0 .. TotalPoints - 1 have no gap;
// - a stored point holds the problem copy's seven value arrays as they were
//   when it was stored.
//
// Every exception that passes is logged once more (LException for the
// family, LGenException for anything else) and thrown on unchanged.
#pragma once

#include <valarray>

#include "CMatrix.h"

// Stores the problem copy's current design as point (task, number) with the
// flag (0 design, 1 sample point of a probabilistic analysis), replacing a
// stored point of that number; the result's point counts become
// max(their value, number + 1). In a run of the driver loop the design's lock
// scope begins here (DesignScope.h). CNullPtr without a database or problem copy,
// CGetObject when the task has no result.
void SavePoint(int number, int flag);

// Sets the result's point count and total point count to n and marks them
// set. CNullPtr, CGetObject as SavePoint.
void SetNPointsInResults(int n);

// Splits the response vector into the problem copy; unless complete,
// computes the linked and synthetic responses from the current design and
// writes the full vector back into responses; with store, SavePoint(number,
// flag) and AdjustDOEPoints(number, flag, false). Above debug level 0 the
// three response arrays go to the log.
void ProcessArrResps(int number, int flag, std::valarray<double>& responses, bool store,
                     bool complete);

// Processes and stores the design in the given column: its design variables
// and responses into the problem copy, the point counter incremented and
// written into ids[slot], the design stored under it, and, unless the task
// is a design of experiments, IsCurrentBestPoint(slot, ...). The response
// matrix is not changed; the third matrix is not read.
void ProcessPoint(CMatrix<double>& designs, CMatrix<double>& responses, CMatrix<double>& third,
                  int column, int flag, int* counter, std::valarray<int>& ids, int slot,
                  std::valarray<double>& objectives, std::valarray<double>& constraints);
// The same for the multi-objective genetic algorithm, with PointForMultiObj.
void ProcessPointMultiObj(CMatrix<double>& designs, CMatrix<double>& responses,
                          CMatrix<double>& third, int column, int flag, int* counter,
                          std::valarray<int>& ids, int slot, std::valarray<double>& objectives,
                          std::valarray<double>& constraints, std::valarray<double>& table);

// The current design's combined objective and worst constraint into
// objectives[slot] and constraints[slot]; 1 when it is the new best design of
// the evaluation, else 0. The best-design reference is process-wide: reset
// (or the first call of the process) makes this design the reference
// whatever its values, and takes the worst-objective normalisers from it.
int IsCurrentBestPoint(int slot, std::valarray<double>& objectives,
                       std::valarray<double>& constraints, bool reset);

// Every objective value of the current design into objectives[slot * nObj +
// i], every constraint value into table[slot * nCon + i], the worst into
// constraints[slot]. The best-design reference is not touched.
void PointForMultiObj(int slot, std::valarray<double>& objectives,
                      std::valarray<double>& constraints, std::valarray<double>& table);

// Removes the newest design points of a sample set under the database lock:
// with removeCurrent the point at the counter; then, for a sampling
// reliability method (0 or 1) with random design variables and random
// responses and count >= 0, count + 1 more. The counter goes down by one per
// point removed or found missing.
void RemoveUnwantedPoints(int task, int* counter, int nRandomDV, int nRandomRespLess1, int method,
                          int count, bool removeCurrent);

// The progress of an experiment-design task (one whose DOE-task flag is set)
// in its experiment summary (CRDOE): start takes the design's point numbers
// from the summary into a process-wide list and stores the list {0}; every
// stored design point of the list (flag 0) then stores the list up to and
// including it, so the summary holds the design's points evaluated so far, in
// the design's order. A point not in the list, a sample point, a negative
// number or another task type changes nothing. CGetObject when the task has
// no summary.
void AdjustDOEPoints(int number, int flag, bool start);

// The designs to analyse: with flags of another length than the designs, or
// all 1, copies of all of them and the map 0 .. n-1; else the columns whose
// flag is 1, in order, and map[k] the design column of analysed column k.
void AdjustMORVMatrices(std::valarray<int>& flags, CMatrix<double>& designs,
                        CMatrix<double>& responses, CMatrix<double>& analysedDesigns,
                        CMatrix<double>& analysedResponses, std::valarray<int>& map);

// Folds analysis inputs into a design vector as long as the map, all zeros:
// the first entry, a negative entry, or one that differs from the previous
// entry takes the next input value; a repeated entry stays 0. CInvalidArgument
// when the inputs run out.
void MORVDVsFromAnalysisInpsArray(std::valarray<double>& inputs, std::valarray<int>& map,
                                  std::valarray<double>& vector);
