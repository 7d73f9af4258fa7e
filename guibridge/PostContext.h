// The post-processing context of the front end's process: one task loaded
// for post-processing at a time. Its problem copy is the process-wide pDB
// of libRunStore (the bridge runs no task, so pDB is the bridge's own while
// a task is loaded); the final approximation and the discrete-value tables
// are the bridge's, empty while nothing is loaded. The context is not
// guarded: one Java thread uses it at a time.
#pragma once

#include <jni.h>

#include <valarray>

#include "CMatrix.h"

namespace gpost {

// The task's final approximation: coefficients, one row per model term and
// one column per independent response; term exponents, one row per
// independent design variable and one column per term.
extern CMatrix<double> mdCoeffs;
extern CMatrix<int> mnModel;
// The discrete-value tables of the large-scale gradient optimizer, as the
// optimizer driver takes them.
extern std::valarray<int> valnIDiscr;
extern std::valarray<double> valdDiscrt;

// Loads the task for post-processing under the database lock: a new
// problem copy (an earlier load's deleted first), both models filled, the
// final approximation, the discrete tables, the synthetic functions loaded
// into Python and the MATLAB engine started where the task needs them. A
// failed load keeps what it had built; the engine stays open until the
// process ends.
void LoadStaticDBData(JNIEnv* env, int taskId, jobject dvarModel, jobject respModel);
// Deletes the problem copy and empties the containers; harmless when
// nothing is loaded.
void ClearStaticDBData();

} // namespace gpost
