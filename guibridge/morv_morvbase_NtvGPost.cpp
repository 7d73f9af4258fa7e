// The natives of morv.morvbase.NtvGPost that set up post-processing: the
// method IDs of the front end's two models and their data objects, and
// loading and clearing the post-processing context.
#include "morv_morvbase_NtvGPost.h"

#include "PostContext.h"
#include "PostModels.h"
#include "morv_util.h"

extern "C" {

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPost_ntvInitDvarModelIDs(JNIEnv* env, jobject,
                                                                      jobject dvarModel,
                                                                      jobject dvarData) {
  gpost::InitDvarModelIDs(env, dvarModel, dvarData);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPost_ntvInitRespModelIDs(JNIEnv* env, jobject,
                                                                      jobject respModel,
                                                                      jobject respData) {
  gpost::InitRespModelIDs(env, respModel, respData);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPost_ntvLoadStaticDBData(JNIEnv* env, jobject,
                                                                      jint taskId,
                                                                      jobject dvarModel,
                                                                      jobject respModel) {
  gpost::LoadStaticDBData(env, taskId, dvarModel, respModel);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPost_ntvClearStaticDBData(JNIEnv* env, jobject) {
  // Touches memory only: no database lock, the bridge's mutex against a
  // native of another thread working on the copy.
  bridge::Native(env, "ClearStaticData", [] {
    bridge::Hold hold;
    gpost::ClearStaticDBData();
  });
}

} // extern "C"
