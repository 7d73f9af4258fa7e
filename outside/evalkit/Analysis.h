// Running the user's analysis and gradient programs on the designs of a
// request.
//
// Matrices: one column per design. A design column is a full design vector
// and a response column a full response vector, both in the task's transfer
// order (Vectors.h). The analysis program reads the design's full vector from
// the design-variable transfer file and writes the full response vector
// (every response of the task, in transfer order; the linked and synthetic
// ones are recomputed afterwards, so their values there are placeholders) to
// the response transfer file. Transfer files are plain relative names inside
// the working directory; their format is CTransferFile's.
//
// Where and how a program runs (here, remotely, or as a MATLAB function) is
// ProgramRun.h's; a failed analysis is never an exception: its design is
// marked in the problem copy's failed flags (pDB->m_valbFailed, one per
// analysis column, grown when it is too short) and logged, and its response
// column keeps the values it had. Every analysis run is counted in
// nNumAnalyses.
#pragma once

#include <string>
#include <valarray>

#include "CMatrix.h"
#include "journal/MorvErr.h"

// A parallel evaluation or a gradient program that could not do its work at
// all; the text says what and why.
class CAnalysisErr : public CMorvErr {
public:
  CAnalysisErr(const char* file, const int line, const std::string& text)
      : CMorvErr(file, line, text.c_str()) {}
};

// Analyses every column of designs into the same column of responses (which
// has as many columns). design is -1 for a whole matrix, whose column c is
// marked as failed analysis c; otherwise designs holds one column, analysis
// number design (0-based) of the request, and that number is marked. With
// allAtOnce non-zero and more than one column, the program runs once on all
// of them: the design-variable file holds the designs one after the other
// and the response file must hold their response vectors in the same order
// (a design whose values are all there counts as analysed when the program
// itself succeeded). Above debug level 1 each design's outcome is logged.
// CNullPtr without a problem copy; CTransferNameErr, CArgTextErr for a task
// whose names or argument text are unusable; CInvalidArgument when the
// column counts differ.
void Analysis(CMatrix<double>& designs, CMatrix<double>& responses, const std::string& dvFile,
              const std::string& respFile, const std::string& program, const std::string& args,
              int allAtOnce, int debug, int design);

// The same through the Parallex program (found on PATH, where the run put
// the installation's programs): writes the request file parDVarFile, starts
// "Parallex -np <processes> -id <task> -nc <analysesSoFar> [-ef <excluded>]
// [-b]" in the working directory, waits for it and reads parRespFile: a
// point whose line reads "***FAILED***" or does not hold every response (or
// one that is not finite) is a failed analysis. Parallex ends with 0 when
// every point ran and with 1 when some point failed, the response file
// written in both cases; anything else, or 1 without a response file, is a
// Parallex that could not do its work. Does not count the analyses (the
// caller does). Throws CAnalysisErr for a process count below 1 (before
// anything is written or started), when Parallex cannot be started, could
// not do its work, or leaves a response file without one line per design.
void AnalysePar(CMatrix<double>& designs, CMatrix<double>& responses,
                const std::string& parDVarFile, const std::string& parRespFile,
                const std::string& dvFile, const std::string& respFile, const std::string& program,
                const std::string& args, int processes, bool keepWorkFiles,
                const std::string& excludedFiles, int analysesSoFar);

// The text of the last analysis of this process that was marked failed (in
// the problem copy's failed flags): what went wrong, naming the program or
// the file ("the response file \"resp.txt\" holds 1 of 3 values"); empty
// before the first.
const std::string& LastAnalysisFailure();

// Marks as failed every analysis column of outputs that holds a value that
// is not finite, as the readers of response files refuse such a value; for
// the responses a caller analysed itself (the split evaluation).
void FailNonFinite(const CMatrix<double>& outputs);

// Refuses, before the first design, a program that the run could not start:
// CAnalysisErr naming it ("The analysis program (x) was not found on the
// search path", "... does not exist", "... is not executable"). A name with
// a "/" is taken from the working directory, any other looked up on PATH as
// the run does; double quotes around the name are dropped. gradient: the
// texts say "gradient program". A Python script (".py") only has to exist,
// since it is run by the interpreter.
void CheckProgramExists(const std::string& program, bool gradient);

// Runs the user's gradient program on the design designs (one full design
// column). The program reads the design from gradDVFile and writes to
// gradRespFile the gradients of every independent response of the task, one
// response after the other in the order of the independent responses, each
// as one value per entry of the full design vector (MATLAB: R_GRADS_MORV
// returns the same values as one vector). Row i of gradients (resized to
// requested.size() rows and one column per design-vector entry) becomes the
// gradient of independent response requested[i]. A failed gradient program
// throws CAnalysisErr (the method cannot go on without its gradients);
// CInvalidArgument for a requested index that is no independent response.
void Gradients(CMatrix<double>& designs, CMatrix<double>& gradients,
               std::valarray<int>& requested, const std::string& gradDVFile,
               const std::string& gradRespFile, const std::string& program,
               const std::string& args);
