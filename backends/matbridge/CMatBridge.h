// The MATLAB engine session of a process, in which analyses written as
// m-file functions are evaluated.
//
// One session at a time, held for the whole run: the dispatcher opens it and
// sets its search path when a run starts and closes it at the end; the
// front-end bridge opens it for its own evaluations; the design evaluation
// calls EvalMATLAB for each design and splits the analysis program's path
// with GetMFunc and GetMPath. The user's function, its workspace and the
// search path persist between designs.
//
// Protocol with the user's function (workspace variables):
//   X_MORV       a real 1 x n row: the design-variable vector to evaluate
//   R_MORV       what the function returns for it: a real vector (one row
//                or one column) of responses
//   X_GRADS_MORV, R_GRADS_MORV  the same for a gradient evaluation
// The evaluated command is "R_MORV = <function>( X_MORV );" (gradients:
// "R_GRADS_MORV = <function>( X_GRADS_MORV );").
//
// Failures of OpenMATLAB and EvalMATLAB are logged (an error line, then an
// exception line) and thrown as std::runtime_error whose text names the
// operation ("OpenMATLAB", "EvalMATLAB"); the dispatcher turns a failed
// OpenMATLAB into the MATLAB stop code. CloseMATLAB, EvalMATLAB and
// PathMATLAB need an open session: called without one they throw CNullPtr.
#pragma once

#include <string>
#include <valarray>

class CMatBridge {
public:
  CMatBridge() = delete;

  // Starts the session with the start command "matlab -nosplash". A session
  // already open is replaced (callers open only when their run starts).
  static void OpenMATLAB();
  static void CloseMATLAB();
  // result := the values the function returned for x, in the array's
  // storage order. function must be a valid MATLAB name (a letter, then
  // letters, digits and "_", at most 63 characters).
  static void EvalMATLAB(std::string& function, std::valarray<double>& x, std::valarray<double>& result,
                         bool gradients);
  // Puts directory in front of the session's search path; output := what
  // the engine printed (a failure of the path command is not reported
  // otherwise).
  static void PathMATLAB(std::string& directory, std::string& output);

  // The function name of the analysis program path (its file name without
  // directory and ".m"): /home/u/opt/model.m gives model.
  static void GetMFunc(std::string& name, std::string& path);
  // The directory of path without the separator (/home/u/opt/model.m gives
  // /home/u/opt); the working directory for a path without one, empty when
  // that cannot be read.
  static void GetMPath(std::string& directory, std::string& path);
};
