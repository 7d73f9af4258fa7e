// The natives of the test class CacheProbe: three method-ID caches filled
// and checked by the bridge's FillMethodIDs and CachesFit.
#include "morv_bridgetest_CacheProbe.h"

#include <iterator>
#include <string>

#include "morv_util.h"

namespace {

// Exposes one file-wide set of method-ID caches to Java tests, so that filling and checking can be
// driven one step at a time. The fill native hands the slots and the class reference to the
// bridge, filled shows which slots are set, and fits checks the same slots against a model. This
// state outlives each call, so a test that needs empty caches has to call clear first.
jmethodID setA_MID = nullptr, setB_MID = nullptr, setC_MID = nullptr;
// Belongs to the IDs above: clear releases it as a global reference and empties the slots in the
// same call.
jclass kept = nullptr;

const bridge::MethodSlot kSlots[] = {
    {&setA_MID, "setA", "(I)V", "GetProbe"},
    {&setB_MID, "setB", "(I)V", "GetProbe"},
    {&setC_MID, "setC", "(I)V", "GetProbe"},
};

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_morv_bridgetest_CacheProbe_fill(JNIEnv* env, jclass,
                                                                jobject model) {
  return bridge::FillMethodIDs(env, model, &kept, kSlots, std::size(kSlots)) ? JNI_TRUE
                                                                             : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_morv_bridgetest_CacheProbe_filled(JNIEnv* env, jclass) {
  std::string text;
  // One character per slot in table order: the fourth letter of its name if set, else a dash, so
  // only setA and setC filled gives "A-C".
  for (const bridge::MethodSlot& s : kSlots)
    text += *s.cache ? s.name[3] : '-';
  return env->NewStringUTF(text.c_str());
}

JNIEXPORT jboolean JNICALL Java_morv_bridgetest_CacheProbe_fits(JNIEnv* env, jclass,
                                                                jobject model) {
  return bridge::CachesFit(env, model, kept, kSlots, std::size(kSlots), "PutProbe") ? JNI_TRUE
                                                                                    : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_morv_bridgetest_CacheProbe_clear(JNIEnv* env, jclass) {
  for (const bridge::MethodSlot& s : kSlots)
    *s.cache = nullptr;
  if (kept)
    env->DeleteGlobalRef(kept);
  // Without this a second clear would delete the same reference again.
  kept = nullptr;
}

} // extern "C"
