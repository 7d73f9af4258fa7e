// The natives of morv.morvbase.NtvTask: task lists by kind, run state and
// messages, task properties, making, restarting, loading and deleting
// tasks, recreating the inputs from a task and a task's design matrices.
#include "morv_morvbase_NtvTask.h"

#include <algorithm>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/CollectDesignPoints.h"
#include "morv_util.h"
#include "results/CRDOE.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "session/CInput.h"
#include "session/CMessage.h"
#include "session/StudyLoad.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"
#include "RecordNative.h"
#include "TaskPoints.h"

// Fills one flag per point of the task's result and sets the leading ones, as many as the
// experiment summary lists. With 12 total points and 9 listed, flags 0 to 8 are true and 9 to 11
// false. It takes no lock itself; ntvGetDesignMatrices calls it while holding one.
void GetUsedArray(int task, std::valarray<bool>& used) {
  POD* pod = GetPOD();
  // Without an open database there is nothing to read, and the caller learns of it by exception,
  // as the function has no return value.
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  const CResult result = results::Require<CResult>(pod, {task, 0, 0});
  const CRDOE summary = results::Require<CRDOE>(pod, {task, 0, 0});
  std::valarray<int> points;
  summary.GetDOEPoints(points);
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size.
  const std::size_t n = static_cast<std::size_t>(std::max(0L, long(result.TotalPoints)));
  used.resize(n, false);
  used = false;
  // Only the number of listed points matters here, not their values. The minimum keeps the loop
  // inside the array: 5 total points and 9 listed give 5 true flags.
  const std::size_t m = std::min(n, points.size());
  for (std::size_t i = 0; i < m; ++i)
    used[i] = true;
}

namespace {

using bridge::FromRecord;
using bridge::Locked;
using bridge::Native;
using bridge::NativeOr;

// Fixes the record type to CTask for the property natives below. The return type is deduced, so it
// follows what FromRecord gives for the lambda passed in.
template <class Read>
auto FromTask(JNIEnv* env, jint task, const char* op, const char* missing, Read&& read) {
  return FromRecord<CTask>(env, task, op, missing, std::forward<Read>(read));
}

// Taking a long lets the record fields convert at the call, before the value is narrowed to Java's
// 32-bit int.
jint Int(long value) { return static_cast<jint>(value); }

// An int array of the IDs, made after the lock is released; an empty list
// is null unless emptyArray.
jintArray IdArray(JNIEnv* env, const std::vector<int>& ids, bool listed, const char* message,
                  bool emptyArray) {
  // A failed listing gives null whatever emptyArray says. For a successful one without IDs,
  // TaskList returns null, while ntvGetJobexecs returns an array of length 0.
  if (!listed || (ids.empty() && !emptyArray))
    return nullptr;
  return bridge::NewInts(env, ids, message);
}

// One of the three task lists that give null when empty.
jintArray TaskList(JNIEnv* env, const char* op, const char* arrayText,
                   void (*list)(POD*, std::vector<int>&)) {
  // Filled under the lock but declared outside it, since IdArray needs the IDs after the lock is
  // gone.
  std::vector<int> ids;
  const bool listed = Native(env, op, [&] {
    return Locked<bool>(env, [&](POD* pod) {
      list(pod, ids);
      return true;
    });
  });
  return IdArray(env, ids, listed, arrayText, false);
}

// The experiment tasks of a kind-2 list whose DOE-task setting kind asks
// for (3: approximation models stored, 4: the responses were computed).
bool KeepsExperiment(int kind, long action) {
  // A task with stored approximations passes for both kinds, so it appears in the kind 3 list and
  // in the kind 4 list; one with computed responses only is kept for kind 4 alone.
  if (kind == 3)
    return action == kDOEApproximations;
  return action == kDOEPointsResponses || action == kDOEApproximations;
}

// Calls the receiver's method name ("(<sig>)V") with the value make()
// gives; false, with an exception pending, when the method is missing, the
// value cannot be made or the method threw.
template <class Make>
bool Hand(JNIEnv* env, jobject self, jclass cls, const char* name, const char* signature,
          const char* lookupText, Make&& make) {
  jmethodID id = env->GetMethodID(cls, name, signature);
  if (!id) {
    JNU_ThrowDBExcp(env, lookupText, __FILE__, __LINE__);
    return false;
  }
  // make() runs only once the method is found, so no array is built that could not be delivered.
  jobject value = make();
  if (!value)
    return false;
  env->CallVoidMethod(self, id, value);
  // DeleteLocalRef is among the few JNI calls allowed while an exception is pending, so the
  // reference can be freed before the outcome is checked.
  env->DeleteLocalRef(value);
  return !env->ExceptionCheck();
}

} // namespace

extern "C" {

// ---- task lists ----

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvTask_ntvGetAllTasks(JNIEnv* env, jobject) {
  // The lambdas given to TaskList must not capture anything: only then do they convert to the
  // plain function pointer it takes.
  return TaskList(env, "GetAllTasks", "GetAllTasks could not create the task ID array",
                  [](POD* pod, std::vector<int>& ids) { CTask::GetAllTasks(pod, ids); });
}

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvTask_ntvGetRunnableTasks(JNIEnv* env, jobject) {
  return TaskList(env, "GetRunnableTasks", "GetRunnableTasks could not create the task ID array",
                  [](POD* pod, std::vector<int>& ids) {
                    CTask::GetTasks(pod, ids, kListAllRun, true);
                  });
}

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvTask_ntvGetGPostTasks(JNIEnv* env, jobject) {
  return TaskList(env, "GetGPostTasks", "GetGPostTasks could not create the task ID array",
                  [](POD* pod, std::vector<int>& ids) {
                    CTask::GetTasks(pod, ids, kListPostReady, false);
                  });
}

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvTask_ntvGetJobexecs(JNIEnv* env, jobject,
                                                                     jint kind) {
  std::vector<int> ids;
  const bool listed = Native(env, "GetJobexecs", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      // Kinds 3 and 4 are not passed on to GetTasks. They fetch the kListDOE list and are narrowed
      // down below; any other kind goes through unchanged and its list is returned as it comes.
      const bool filtered = kind == 3 || kind == 4;
      CTask::GetTasks(pod, ids, filtered ? kListDOE : kind, false);
      if (!filtered)
        return true;
      // Walks from the back so that erasing is harmless to the walk. With {5, 8, 9}, dropping 8
      // makes erase return the position of 9, and the next --it lands on 5; no ID is skipped or
      // seen twice.
      for (auto it = ids.end(); it != ids.begin();) {
        --it;
        const std::optional<CTask> t = results::Find<CTask>(pod, {*it, 0, 0});
        // A single listed ID without a task record fails the whole call, and the result is null
        // instead of a shortened list.
        if (!t) {
          JNU_ThrowDBExcp(env, "GetJobexecs could not load the task object", __FILE__, __LINE__);
          return false;
        }
        // The type is tested first, so the experiment setting is consulted only for experiment
        // tasks.
        if (long(t->TaskType) != kDOETask || !KeepsExperiment(kind, long(t->m_DOEControl.Action)))
          it = ids.erase(it);
      }
      return true;
    });
  });
  return IdArray(env, ids, listed, "GetJobexecs could not create the task ID array", true);
}

// ---- run state and messages ----

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetRunStatus(JNIEnv* env, jobject,
                                                                 jint task) {
  return FromRecord<CResult>(env, task, "GetRunStatus", "GetRunStatus failed",
                             [](CResult& r) { return Int(r.RunStatus); });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvTask_ntvSetRunStatus(JNIEnv* env, jobject,
                                                                 jint task, jint status) {
  // Any value is stored as given.
  FromRecord<CResult>(env, task, "SetRunStatus", "SetRunStatus failed", [&](CResult& r) {
    // The change is made on the loaded record and lasts only through PutObject, which must
    // therefore follow the assignment.
    r.RunStatus = status;
    r.PutObject();
    // The lambda has to return something for FromRecord to pass on; the native itself returns
    // nothing and drops it.
    return true;
  });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetStopCode(JNIEnv* env, jobject,
                                                                jint task) {
  return FromRecord<CResult>(env, task, "GetStopCode",
                             "GetStopCode could not load the result object",
                             [](CResult& r) { return Int(r.StopCode); });
}

JNIEXPORT jstring JNICALL Java_morv_morvbase_NtvTask_ntvGetStringMesg(JNIEnv* env, jobject,
                                                                     jint task) {
  return FromRecord<CResult>(env, task, "GetStringMessage",
                             "GetStringMessage could not load the result object",
                             [&](CResult& r) {
                               return bridge::NewText(env, r.LastMessage,
                                                      "GetStringMessage failed");
                             });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetDOEStatus(JNIEnv* env, jobject,
                                                                 jint task) {
  return FromRecord<CResult>(env, task, "GetDOEStatus",
                             "GetDOEStatus could not load the result object",
                             [](CResult& r) { return Int(r.DOEStatus); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetNumIter(JNIEnv* env, jobject,
                                                               jint task) {
  // The number of iterations is the LastIter field of the result record, not a count of stored
  // iterations.
  return FromRecord<CResult>(env, task, "GetNumIter",
                             "GetNumIter could not load the result object",
                             [](CResult& r) { return Int(r.LastIter); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetNumWarn(JNIEnv* env, jobject,
                                                               jint task) {
  // The three message counts come from the task's CMessage record, not from the CResult record
  // behind the run state, so one can be missing while the other loads.
  return FromRecord<CMessage>(env, task, "GetNumWarn",
                              "GetNumWarn could not load the messages object",
                              [](CMessage& m) { return jint(m.GetNumWarnings()); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetNumErr(JNIEnv* env, jobject, jint task) {
  return FromRecord<CMessage>(env, task, "GetNumErr",
                              "GetNumErr could not load the messages object",
                              [](CMessage& m) { return jint(m.GetNumErrors()); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetNumExcp(JNIEnv* env, jobject,
                                                               jint task) {
  return FromRecord<CMessage>(env, task, "GetNumExcp",
                              "GetNumExcp could not load the messages object",
                              [](CMessage& m) { return jint(m.GetNumExceptions()); });
}

// ---- task properties ----

JNIEXPORT jstring JNICALL Java_morv_morvbase_NtvTask_ntvGetName(JNIEnv* env, jobject, jint task) {
  return FromTask(env, task, "GetName", "GetName could not load the task object",
                  [&](CTask& t) { return bridge::NewText(env, t.Title, "GetName failed"); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetType(JNIEnv* env, jobject, jint task) {
  return FromTask(env, task, "GetType", "GetType could not load the task object",
                  [](CTask& t) { return Int(t.TaskType); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetDOETaskType(JNIEnv* env, jobject,
                                                                   jint task) {
  // The task's type is not asked for. A caller should check ntvGetType first, since the setting
  // says something about the run only for an experiment task; the NGO method and the RSA model
  // order are read in the same way.
  return FromTask(env, task, "GetDOETaskType", "GetDOETaskType could not load the task object",
                  [](CTask& t) { return Int(t.m_DOEControl.Action); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetNGOTaskType(JNIEnv* env, jobject,
                                                                   jint task) {
  return FromTask(env, task, "GetNGOTaskType", "GetNGOTaskType could not load the task object",
                  [](CTask& t) { return Int(t.m_NGOControl.Method); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetRSAModelOrder(JNIEnv* env, jobject,
                                                                     jint task) {
  return FromTask(env, task, "GetRSAModelOrder",
                  "GetRSAModelOrder could not load the task object",
                  [](CTask& t) { return Int(t.m_RSAControl.ModelOrder); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetNumDvar(JNIEnv* env, jobject, jint task) {
  return FromTask(env, task, "GetNumDvar", "GetNumDvar could not load the task object",
                  [](CTask& t) {
                    // Adds up all four groups of design variables: 3 independent, 1 linked, 2
                    // synthetic and 1 constant give 7.
                    return jint(t.NumIndDV + t.NumLinkDV + t.NumSynDV + t.NumConstDV);
                  });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvGetNumResp(JNIEnv* env, jobject, jint task) {
  return FromTask(env, task, "GetNumResp", "GetNumResp could not load the task object",
                  [](CTask& t) { return jint(t.NumIndResp + t.NumLinkResp + t.NumSynResp); });
}

JNIEXPORT jdouble JNICALL Java_morv_morvbase_NtvTask_ntvGetCTMin(JNIEnv* env, jobject,
                                                                jint task) {
  return FromTask(env, task, "GetCTMin", "GetCTMin could not load the task object",
                  [&](CTask& t) -> jdouble {
                    // The tolerance sits in a different control block for each optimising type, so
                    // a new task type needs its own case here or it ends in the exception below.
                    switch (long(t.TaskType)) {
                    case kDGOTask: return double(t.m_DGOControl.CTMIN);
                    case kRSATask: return double(t.m_RSAControl.CTMIN);
                    // This control block offers its tolerance under another name, VioConsTol.
                    case kNGOTask: return double(t.m_NGOControl.VioConsTol);
                    // These two types have no tolerance to read and report 0 without an error.
                    case kDOETask:
                    case kANLTask: return 0.0;
                    default:
                      JNU_ThrowDBExcp(env, "Invalid task type", __FILE__, __LINE__);
                      // Only satisfies the return type: with the exception pending, the Java
                      // caller does not see this value.
                      return 0.0;
                    }
                  });
}

// ---- making, restarting, loading and deleting tasks ----

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvMakeTask(JNIEnv* env, jobject,
                                                             jboolean flag) {
  // Three outcomes: a positive ID for a stored task, 0 when DefineTask ended without a stored
  // record, and -1 when the call itself failed.
  return NativeOr(env, "MakeTask", jint(-1), [&] {
    return Locked<jint>(
        env,
        [&](POD* pod) -> jint {
          CTask task(pod);
          task.DefineTask(flag == JNI_TRUE, false);
          // The ID counts only when the task record is really stored.
          const int id = static_cast<int>(long(task.TaskID));
          // The && binds before the ?:, so the lookup runs only for a positive ID, and either test
          // failing gives 0.
          return id > 0 && results::Find<CTask>(pod, {id, 0, 0}) ? id : 0;
        },
        -1);
  });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvMakeTaskRestart(JNIEnv* env, jobject,
                                                                    jint task, jint point,
                                                                    jstring title) {
  // The title is read before the lock is taken, so a title that cannot be read ends the call
  // without touching the database.
  const auto text =
      bridge::ReadText(env, title, "MakeTaskRestart could not get the new task name");
  if (!text)
    return -1;
  return NativeOr(env, "MakeTaskRestart", jint(-1), [&] {
    return Locked<jint>(
        env,
        [&](POD* pod) -> jint {
          // Not a stored task, nor a stored point or the best design.
          if (task < 1 || point < kBestDesignPoint) {
            JNU_ThrowDBExcp(env, "MakeTaskRestart failed", __FILE__, __LINE__);
            return -1;
          }
          // Serves only as the object to call RestartTask on; the source task is named by the
          // argument, and the method's result is handed back unchanged.
          CTask any(pod);
          return any.RestartTask(task, point, *text, false, false);
        },
        -1);
  });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvTask_ntvLoadTask(JNIEnv* env, jobject, jint task) {
  Native(env, "LoadTask", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      // Refused here with an exception, so LoadTask is not called with an ID below 1.
      if (task < 1) {
        JNU_ThrowDBExcp(env, "LoadTask failed", __FILE__, __LINE__);
        return false;
      }
      CTask::LoadTask(pod, task);
      return true;
    });
  });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvTask_ntvLoadInputs(JNIEnv* env, jobject, jint task,
                                                               jint point) {
  // Return codes of this native, with 0 for success. They tell the caller which stage failed,
  // which is why Catching is used here directly: NativeOr is given one fixed value for a failure.
  constexpr jint kNoDatabase = 1, kLockCode = 2, kUnlockCode = 3, kFamilyCode = 4, kOtherCode = 5;
  return bridge::Catching(
      [&] {
        return Locked<jint>(
            env,
            [&](POD* pod) -> jint {
              if (task < 1) {
                JNU_ThrowDBExcp(env, "LoadInputs failed", __FILE__, __LINE__);
                // Raised without a C++ throw, so it does not pass through the catch handler; the
                // code is chosen here to match a kFamily failure.
                return kFamilyCode;
              }
              // The task's tables and the point (a negative one: the best
              // design's chain) are there before any input is removed.
              study::CheckTaskSource(pod, task, point);
              // Removal has to come before loading, or the new inputs would meet the old ones. If
              // the check above throws, this line is not reached and the present inputs stay.
              CInput::RemoveInputs(pod);
              CInput::LoadInputs(task, pod, point);
              return 0;
            },
            kNoDatabase);
      },
      [&](bridge::Caught clause, const char*) {
        bridge::RaiseFailed(env, "LoadInputs", clause);
        // Separates a failure to take the lock from one to release it. After kUnlock the body may
        // already have run, so code 3 does not mean that the inputs are unchanged.
        switch (clause) {
        case bridge::Caught::kLock: return kLockCode;
        case bridge::Caught::kUnlock: return kUnlockCode;
        case bridge::Caught::kFamily: return kFamilyCode;
        default: return kOtherCode;
        }
      });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvTask_ntvDeleteTask(JNIEnv* env, jobject, jint task) {
  Native(env, "DeleteTask", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      // Whether the task exists is not asked; an ID below 1 owns nothing.
      if (task >= 1) {
        // The record is not loaded: an empty CTask gets only the ID, and RemoveTask works from
        // that.
        CTask t(pod);
        t.TaskID = task;
        t.RemoveTask();
      }
      // True also when nothing was removed, so an ID below 1 passes without an exception.
      return true;
    });
  });
}

// ---- design matrices ----

JNIEXPORT void JNICALL Java_morv_morvbase_NtvTask_ntvGetDesignMatrices(JNIEnv* env, jobject self,
                                                                      jint task) {
  constexpr const char* kOp = "GetDesignMatrices";
  // The results go to setters of the calling object itself, not to a separate model, so the
  // methods are looked up in its class on each call.
  jclass cls = env->GetObjectClass(self);
  // These four are filled under the lock and turned into Java arrays after it, so no Java code
  // runs while the database is held.
  CMatrix<double> X, R;
  std::valarray<bool> analyse, used;
  const bool collected = Native(env, kOp, [&] {
    return Locked<bool>(env, [&](POD* pod) {
      // An ID below 1 skips the lookup and is reported like a missing task.
      const std::optional<CTask> t =
          task >= 1 ? results::Find<CTask>(pod, {task, 0, 0}) : std::nullopt;
      if (!t) {
        JNU_ThrowDBExcp(env, "GetDesignMatrices could not load the task object", __FILE__,
                        __LINE__);
        return false;
      }
      // Points that cannot be collected are a failure, not an empty task.
      if (CollectDesignPoints(task, X, R, analyse) == -2)
        throw CGetObject(__FILE__, __LINE__);
      // The valarray constructor takes the value first and the count second: this makes one true
      // flag per row of X.
      const auto allUsed = [&] { used = std::valarray<bool>(true, X.rows()); };
      switch (long(t->TaskType)) {
      case kDOETask:
        // For an experiment the flags come from its summary, so points beyond the number listed
        // there are marked as not used.
        GetUsedArray(task, used);
        break;
      case kRSATask: {
        std::valarray<int> refs;
        tables::Fetch<CDVar>(pod, task).GetConstRef(refs);
        // One reference of 1 or more is enough: {0, 2, 0} counts as combined, {0, 0, 0} does not.
        const bool combined = std::any_of(std::begin(refs), std::end(refs),
                                          [](int r) { return r >= 1; });
        // Both conditions are needed for all points to count as used. A combined task that has a
        // parent, or a task without such references, takes its flags from the experiment summary
        // like an experiment task.
        if (combined && long(t->ParentTask) == 0)
          allUsed();
        else
          GetUsedArray(task, used);
        break;
      }
      default:
        allUsed();
      }
      return true;
    });
  });
  // Native has already dealt with the failure; the class reference is all that is left to free.
  if (!collected) {
    env->DeleteLocalRef(cls);
    return;
  }
  // Starts as null because the chain below may stop before the lookup; the cleanup at the end
  // relies on that.
  jclass rowClass = nullptr;
  // The steps run strictly from left to right and the first failure ends the chain. Setters called
  // before it have already taken effect, so after an exception the object may hold the flags
  // without the matrices.
  const bool done =
      Hand(env, self, cls, "setUsed", "([Z)V", "GetDesignMatrices could not load the setUsed method",
           [&] { return bridge::NewFlags(env, used, "GetDesignMatrices could not create the used array"); }) &&
      Hand(env, self, cls, "setAnalyze", "([Z)V",
           "GetDesignMatrices could not load the setAnalyze method",
           [&] {
             return bridge::NewFlags(env, analyse,
                                     "GetDesignMatrices could not create the analyze array");
           }) &&
      [&] {
        // A lambda called on the spot, so that the class lookup becomes one link of the && chain.
        // It must stand before the two matrix steps, which both build their outer arrays from
        // rowClass.
        rowClass = env->FindClass("[D");
        if (!rowClass)
          JNU_ThrowDBExcp(env, "GetDesignMatrices could not find the [D class", __FILE__,
                          __LINE__);
        return rowClass != nullptr;
      }() &&
      Hand(env, self, cls, "setDvarMatrix", "([[D)V",
           "GetDesignMatrices could not load the setDvarMatrix method",
           [&] {
             return bridge::NewRows(env, rowClass, X,
                                    {"GetDesignMatrices could not create the dvar matrix",
                                     "GetDesignMatrices could not create a dvar row array"});
           }) &&
      Hand(env, self, cls, "setRespMatrix", "([[D)V",
           "GetDesignMatrices could not load the setRespMatrix method", [&] {
             return bridge::NewRows(env, rowClass, R,
                                    {"GetDesignMatrices could not create the resp matrix",
                                     "GetDesignMatrices could not create a resp row array"});
           });
  (void)done;
  // No status is returned from here: a failed step shows itself to Java as the pending exception.
  // Freeing local references is allowed in that state, so the cleanup is the same for success and
  // failure.
  if (rowClass)
    env->DeleteLocalRef(rowClass);
  env->DeleteLocalRef(cls);
}

} // extern "C"
