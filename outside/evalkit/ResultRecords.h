// The records that tell how a run went and where its best design is: the
// task's result (CResult), its iteration history (CIter) and the best design
// written out for the user.
//
// What the readers of the records rely on, and these functions keep for every
// task that has run (task types other than the design of experiments, whose
// module keeps its own records):
// - an iteration record (task, i, 0) exists for every i from 0 to the
//   result's LastIter;
// - the record (task, BestIter, BestSubIter) exists and its BestPoint is a
//   stored design point of the task; the result's BestObjective and
//   WorstConstraint are that record's best values;
// - RunStopped is the time text of the call that ended the run.
// Each record of iteration i (sub-iteration 0) holds as This the best design
// checked during iteration i and as Best the best design of the run up to
// and including iteration i. An iteration in which no design was checked
// carries the best design so far in both.
//
// Every function takes the database lock for its reads and writes, throws
// CNullPtr without an open database and CGetObject when the task's result is
// missing, and logs a passing exception once more before throwing it on.
#pragma once

#include <string>
#include <valarray>

#include "CMatrix.h"

// The DOE status argument of UpdateResult that keeps the stored one.
inline constexpr int kKeepDOEStatus = -1;

// Sets the result's run status. Status 1 (running) stores text as the start
// time; any other status stores the current time (ctime form, no line end) as
// the stop time, and a non-empty text as the last message. A DOE status other
// than kKeepDOEStatus replaces the stored one.
void UpdateResult(int task, int status, int doeStatus, const std::string& text);

// Records why a run stopped. stopCode is the caller's verdict; it is replaced
// by an optimizer error code (10 storage, 11 bounds, 12 too many active or
// violated constraints for the storage, 13 any other) when status (the
// optimizer's IPRM(18)) is not 0;
// by 13 and a last message naming the constraint when constraint (from 1) is
// a violated constraint with a zero gradient of subject subjectType and index
// subjectIndex; by 14 when a normal end came at the iteration limit. A run
// whose best design violates a constraint by more than ctmin ends with 18 (no
// feasible solution) unless an error code was set.
void SetStopCode(int task, int status, double ctmin, int constraint, int subjectType,
                 int subjectIndex, int iteration, int iterLimit, int stopCode);

// Offers a design (stored as point pointId) to the iteration history of
// iteration `iteration`. *checked counts the designs checked in the current
// iteration: the caller sets it to -1 at the start of a run and to 0 when an
// iteration ends; the first design of an iteration becomes its This whatever
// its values, a later one when it is better (IsBetterPoint with minmax, nCon,
// ctmin). The run's Best follows the same comparison. A design that is not
// valid (its analysis failed) or not stored (pointId < 0) changes nothing.
// With updateResult the result's LastIter, and its best design when it
// changed, follow. Records of earlier iterations that are missing are written
// first, carrying the best design forward. Returns 1 when the design became
// its iteration's This or the run's Best (the records now name pointId), else
// 0.
int CheckBestDesign(int task, int iteration, int* checked, int pointId, int minmax, double obj,
                     int nCon, double ctmin, double con, int updateResult, bool valid);

// Keeps the history complete up to *iteration: once the run has a checked
// design, missing records up to *iteration are written carrying the best
// design forward and the result's LastIter follows. endOfIteration then
// advances *iteration by one.
void MaintainBest(int task, int* iteration, bool endOfIteration);

// Stores a single analysis: column 0 of responses (a full response vector)
// into the problem copy and into design point `point` of the task (which the
// evaluation stored), its objective and worst constraint into objectives[0]
// and constraints[0] when they have room, and the design as iteration 0 and
// the best design of the run. The two one-row matrices, the point counts and
// the two int arrays are not used. Returns 1. CNullPtr without a problem
// copy, CGetObject for a missing point.
int SetupResponses(int task, int point, CMatrix<double>& responses, std::valarray<int>& ids,
                   CMatrix<double>& designRow, CMatrix<double>& responseRow,
                   std::valarray<double>& objectives, std::valarray<double>& constraints,
                   int nPoints, int flag, std::valarray<int>& more);

// Writes the task's best design (followed into the best branch-and-bound
// sub-task when there is one) in transfer order and the transfer-file format
// (CTransferFile): its design variables into dvFile and its responses into
// respFile, both names inside the working directory. false, and nothing
// written, when the task has no best design yet. CTransferNameErr for a name
// outside the working directory, CGetObject when the design-variable or
// response table is missing, CFileWrite when a file cannot be written.
bool WriteBestPoint(int task, const std::string& dvFile, const std::string& respFile);
