// The exchange files of Parallex with the evaluation that starts it.
//
// Request file (read only), one item per line:
//   1 ndv   2 nresp   3 npts   integers, "0x" hexadecimal and "0" octal read
//                              as such; ndv > 0, 0 < nresp <= 1000000,
//                              npts != 0 (a negative npts is read without
//                              point lines)
//   4 input file   5 output file   6 program   7 argument text
//                              white space trimmed at both ends; the file
//                              names must be relative names inside the
//                              working directory; a relative program path
//                              with a "/" is taken from the folder Parallex
//                              starts in
//   8 .. 7+npts                a point's values, its first ndv numbers; all
//                              npts lines must be there before any point
//                              file is written
// Point files: <dir>/dvar_<n>.mef for n = 1 .. npts, one value per line.
// Response file: one line per point n, every line of resp_<n>.mef without
// its line end followed by a tab, then "\n"; a point without resp_<n>.mef
// gives "***FAILED***\t" nresp times.
#pragma once

#include "parallex/ShortMORV.h"

#include <string>

struct CParRequest {
  CShortRun m_run; // files, program, arguments and counts of every point
  int m_nPoints = 0;
};

// Return codes of the exchange steps.
constexpr int kRequestFailed = -101;
constexpr int kExchangeDirFailed = -103;
constexpr int kResponseFileFailed = -104;

// Reads requestFile and writes the point files into dir: 0, or
// kRequestFailed with the failure text in message.
int ProcessDVars(const std::string& dir, const std::string& requestFile, CParRequest& request, std::string& message);
// Creates one exchange directory, which must not exist yet: 0 or
// kExchangeDirFailed.
int InitiateDir(const std::string& name, std::string& message);
// Writes responseFile from the points' response files in outputDir, then
// removes inputDir and outputDir: 0 or kResponseFileFailed.
int WriteResps(int nresp, int npts, const std::string& inputDir, const std::string& outputDir,
               const std::string& responseFile, std::string& message);
