// The tables a reliability evaluation works with, built from the problem
// copy of the running task: one CRandVar per random design variable and one
// CRandResp per random response. Build them for each run: a table kept from
// another task would carry that task's laws and bounds.
#pragma once

#include <valarray>

#include "relia/CRandResp.h"
#include "relia/CRandVar.h"

class CDB;

// One default random variable per random design variable of the task
// (NumRandomDV), of the law its distribution code names; its parameters
// come from each design (SetRandomParamsForPoint). CNullPtr without a
// problem copy, CInvalidArgument when the task has fewer codes than random
// variables.
void RandVarsOfTask(CDB* db, std::valarray<CRandVar>& table);

// One record per random response of the task (the stored count less 1),
// with the types, indices and bounds the response entries and constraints
// of the problem copy give (SetRandRespsConstrParams). CNullPtr without a
// problem copy.
void RandRespsOfTask(CDB* db, std::valarray<CRandResp>& table);
