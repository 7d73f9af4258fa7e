// Objective and constraint values of a design, and the comparison of two
// designs.
//
// The values are those the iteration report prints, so that what a run
// decides and what the report shows agree:
// - constraint: the report's own formula (results::ConstraintValue): for a
//   bound b with scale s (0 taken as 1) and the subject's value x, (x - b)/|s|
//   on an upper side (side 0 or more), (b - x)/|s| on a lower side; satisfied
//   when not positive. The worst constraint is the largest; a task without
//   constraints has -DBL_MAX.
// - combined objective: the sum of CDObj::Eval over the objectives; a single
//   maximized objective keeps the report's sign (its value, not its negation),
//   and the run's sense (CDB::GetKEPMinimize) then maximizes it.
// The value arrays are the problem copy's: independent, linked and synthetic
// design variables and responses. A subject of another type or outside its
// kind throws CInvalidSubject; lists shorter than the subject list throw
// CInvalidArgument.
#pragma once

#include <valarray>

class CDB;

// Writes every constraint's value into values (resized to the bounds) and
// returns the worst.
double EvalConstr(std::valarray<double>& ind, std::valarray<double>& link,
                  std::valarray<double>& syn, std::valarray<double>& iresp,
                  std::valarray<double>& lresp, std::valarray<double>& sresp,
                  std::valarray<double>& bound, std::valarray<double>& scale,
                  std::valarray<int>& side, std::valarray<double>& values,
                  std::valarray<int>& subj, std::valarray<int>& subjType);

// One value per constraint on a design variable (independent, linked or
// synthetic subject), in the order of the constraint list, by EvalConstr's
// formula; the constraints on responses are left out. values is resized to
// their count, which is returned. A design's constraints on its design
// variables alone can so be checked before it is analysed.
int EvalConstrDV(std::valarray<double>& ind, std::valarray<double>& link,
                 std::valarray<double>& syn, std::valarray<double>& bound,
                 std::valarray<double>& scale, std::valarray<int>& side,
                 std::valarray<double>& values, std::valarray<int>& subj,
                 std::valarray<int>& subjType);

// The combined objective. worstDefined does not enter: the normalisers in
// worst are complete once SetWorstObj has run.
double EvalObj(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& iresp,
               std::valarray<double>& lresp, std::valarray<double>& sresp,
               std::valarray<int>& worstDefined, std::valarray<int>& subj,
               std::valarray<int>& subjType, std::valarray<double>& worst,
               std::valarray<int>& goal, std::valarray<double>& target,
               std::valarray<double>& weight);

// One value per objective, each to be minimized: goal 0 weight * x, goal 1
// -weight * x, goal 2 weight * |x - target|; another goal gives a quiet NaN.
// out is resized to the number of objectives.
void EvalMultiObj(std::valarray<double>& ind, std::valarray<double>& link,
                  std::valarray<double>& syn, std::valarray<double>& iresp,
                  std::valarray<double>& lresp, std::valarray<double>& sresp,
                  std::valarray<int>& subj, std::valarray<int>& subjType,
                  std::valarray<int>& goal, std::valarray<double>& target,
                  std::valarray<double>& weight, std::valarray<double>& out);

// The normaliser of every objective whose worst value the user left
// undefined (flag 0) becomes the magnitude of its subject at this design (1
// when that is 0); defined ones keep theirs. Called with a run's first design.
void SetWorstObj(std::valarray<double>& ind, std::valarray<double>& link,
                 std::valarray<double>& syn, std::valarray<double>& iresp,
                 std::valarray<double>& lresp, std::valarray<double>& sresp,
                 std::valarray<int>& worstDefined, std::valarray<int>& subj,
                 std::valarray<int>& subjType, std::valarray<double>& worst);

// 1 when the candidate (obj, con) is better than the best (bestObj, bestCon),
// else 0. With constraints, a feasible design (worst constraint <= ctmin)
// beats an infeasible one, two feasible ones compare by objective in the
// sense minmax (0 minimize, 1 maximize), two infeasible ones by the smaller
// violation; without constraints only the objective counts. Ties are not
// better.
int IsBetterPoint(int nCon, int minmax, double ctmin, double obj, double bestObj, double con,
                  double bestCon);

// Sets *failed when a pass/fail response (passFail[i] 1) of the problem
// copy's current design violates a constraint on it by more than CTMIN (the
// second real optimizer parameter): its largest scaled distance over the
// first two constraints whose subject is that independent response. Leaves
// *failed alone otherwise.
void PassFailPoint(CDB* db, std::valarray<int>& passFail, bool* failed);

// The pass/fail flags of the running task's independent responses, read
// from its response table under the database lock (the read timed as a
// database read): CNullPtr without an open database, CGetObject without the
// table.
std::valarray<int> ReadPassFailFlags(const CDB& db);
