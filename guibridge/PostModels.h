// The front end's two post-processing models as the bridge fills them: a
// design-variable model holding one morv/gpost/data/DvarData per design
// variable and a response model holding one morv/gpost/data/RespData per
// response, both in the problem copy's transfer order (a data object's
// transfer index is its position there).
//
// The method IDs of the four classes are process-wide caches, filled by the
// two init natives in the order of their tables; the global references to
// the classes they were filled from let a load refuse a model of another
// class. The fill functions run under the lock of the native that calls
// them, on the problem copy in pDB, and call the models' methods while it
// is held.
#pragma once

#include <jni.h>

#include <valarray>

class POD;

namespace gpost {

// Look up and cache the method IDs of the model's class and of the data
// object's class. The first lookup that fails raises "Could not load the
// <class> <method> method" ("... DvarData constructor method" for the
// constructor) and stops; caches after it keep their values.
void InitDvarModelIDs(JNIEnv* env, jobject dvarModel, jobject dvarData);
void InitRespModelIDs(JNIEnv* env, jobject respModel, jobject respData);

// The caches of both sides are filled (else the lookup text of the first
// empty one) and the models are instances of the classes they were filled
// from (else "<op> failed"). Raises and gives false otherwise.
bool ModelsFit(JNIEnv* env, jobject dvarModel, jobject respModel, const char* op);

// Fill the models from the task's best design (a branch-and-bound run: its
// best sub-task's) with names from the task's tables and bounds from the
// problem copy; false after a Java exception has been raised.
bool loadDvarDataModel(JNIEnv* env, POD* pod, int taskId, jobject dvarModel);
bool loadRespDataModel(JNIEnv* env, POD* pod, int taskId, jobject respModel);

// Per response of the problem copy (transfer order): the lower and upper
// constraint bounds and scales, -1e30 and 1e30 for a side without one.
bool setupConstrBounds(JNIEnv* env, std::valarray<double>& lower, std::valarray<double>& lowerScale,
                       std::valarray<double>& upper, std::valarray<double>& upperScale);

} // namespace gpost
