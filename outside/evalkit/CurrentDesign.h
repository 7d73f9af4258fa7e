// The problem copy's current design (pDB's value arrays): its linked and
// synthetic values computed from the rest, and the design point that holds
// all of them.
#pragma once

#include <valarray>

#include "results/CDPoint.h"

class CDB;

// The linked, then the synthetic design variables from the independent and
// constant ones (EvalLinks, EvalSynth with the design-variable lists).
void EvalDependentDVs(CDB& db);

// The linked, then the synthetic responses from the design variables and the
// independent responses (EvalLinks, EvalSynth with the response lists).
void EvalDependentResps(CDB& db);

// Every constraint value of the current design into db.m_valdConsValue; the
// worst (EvalConstr with the problem copy's constraint lists).
double EvalCurrentConstr(CDB& db);

// The current design's combined objective with the normalisers worst
// (EvalObj with the problem copy's objective lists).
double EvalCurrentObj(CDB& db, std::valarray<double>& worst);

// Design point id of task holding every current value; not stored.
CDPoint CurrentPoint(const CDB& db, int task, int id);
