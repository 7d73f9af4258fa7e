// Design evaluation: the designs that a method module asks for are analysed,
// completed and stored. The driver loop calls AnalysisGeneral for a request;
// a C program that analyses the designs itself uses the two halves
// AnalysisGeneralInp and AnalysisGeneralOut around its own analyses.
// All three need an open database and a built problem copy.
#pragma once

#include <string>
#include <valarray>

#include "CMatrix.h"

// Evaluates every design (column) of the design matrix: runs the analyses
// (serially, all at once or in parallel processes through the two parallel
// exchange files; a parallel request of one analysis serially), completes
// the responses, stores each design as a point and fills the per-design
// outputs the module reads.
void AnalysisGeneral(CMatrix<double>& designs, bool parallel, bool allAtOnce, int processes,
                     int debugLevel, const std::string& parDVarFile,
                     const std::string& parRespFile, std::valarray<int>& flags,
                     std::valarray<int>& ids, std::valarray<double>& objectives,
                     std::valarray<double>& constraints, std::valarray<double>& table,
                     CMatrix<double>& responses, int freshStart, bool keepWorkFiles,
                     std::string& excludedFiles);

// First half of the split evaluation: true when the caller must analyse the
// columns of inputs into outputs; false when every design of the request was
// processed here.
bool AnalysisGeneralInp(int* counter, CMatrix<double>& designs, std::valarray<int>& ids,
                        std::valarray<int>& indexMap, std::valarray<double>& objectives,
                        std::valarray<double>& constraints, std::valarray<double>& table,
                        CMatrix<double>& responses, CMatrix<double>& analysedDesigns,
                        CMatrix<double>& analysedResponses, CMatrix<double>& inputs,
                        CMatrix<double>& outputs, int freshStart);

// Second half: takes the caller's outputs back; the number of retried designs
// now waiting in inputs (analyse again and call again), 0 when the request is
// complete.
int AnalysisGeneralOut(int* counter, std::valarray<int>& indexMap, CMatrix<double>& designs,
                       CMatrix<double>& analysedDesigns, CMatrix<double>& analysedResponses,
                       CMatrix<double>& inputs, CMatrix<double>& outputs,
                       std::valarray<int>& flags, std::valarray<int>& ids,
                       std::valarray<double>& objectives, std::valarray<double>& constraints,
                       std::valarray<double>& table, CMatrix<double>& responses,
                       int freshStart);
