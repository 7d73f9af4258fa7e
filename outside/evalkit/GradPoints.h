// Finite-difference points of a gradient request as best-design candidates,
// for a caller that has not stored them: each point is evaluated here from
// its design column and response column and stored only when the history
// takes it.
#pragma once

#include "CMatrix.h"

// Walks the columns of X (full design vectors, transfer order) with their
// response columns in R (full response vectors). A column whose independent
// values all lie within the working bounds and whose analysis did not fail
// (pDB->m_valbFailed) is evaluated into the problem copy's current values:
// its independent values, the linked and synthetic design variables computed
// from them, its responses with the linked and synthetic ones computed
// (for a sampling reliability run, with random design variables and other
// than one random response, the column's random entries are kept as they
// are), its constraint values and combined objective. It is then offered to
// CheckBestDesign (task, iteration, best) as point *counter + 1, with flag
// as CheckBestDesign's updateResult; when the history takes it, it is stored
// as that design point of the task and *counter is raised, otherwise the
// counter stays. The current values are left at the last column evaluated.
// CNullPtr without a problem copy or database, CInvalidArgument for a null
// pointer or matrices whose columns do not match.
void CheckBestDesignGrads(int task, int iteration, int* best, int* counter, int flag,
                          CMatrix<double>& X, CMatrix<double>& R);
