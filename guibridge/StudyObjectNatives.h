// What the natives of NtvInput and NtvResponse share, written once for both
// record classes: the accessor table of a study entry (each row a field of
// the record with its setter and getter on the Java model), the method-ID
// caches filled from it, and the eight natives as templates on a Kind that
// names the record class, its table, its texts and its ID counter.
//
// What must stay true:
// - A put reads everything from Java before it takes the lock; a refused
//   or failed read stores nothing and takes no ID.
// - A new ID (create, or a put with an ID below 1) is never the ID of a
//   stored record of the class: the counter is advanced past stored IDs, so
//   that an object stored under an explicit ID is never replaced by a new one.
// - Argument arrays from Java are read only as far as they reach: an index
//   or length array shorter than the argument array is refused.
#pragma once

#include <jni.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ArrayReads.h"
#include "morv_util.h"
#include "session/CDBCtrl.h"
#include "store/vbRecord.h"

namespace bridge {

// The field a row of a study-entry table carries.
using EntryField = std::variant<vbINT32*, vbUINT32*, vbFLOAT64*, std::string*>;

// How a row travels: plain values, the two texts, the three argument lists
// and the record key (set on the model, after the store on the put side).
enum class EntryRow { kValue, kName, kDescription, kArgIds, kArgIdx, kArgLen, kKey };

template <class Rec> struct EntryAccessor {
  EntryRow row;
  const char* setter;
  const char* setterSig;
  const char* getter; // setDB_ID for the key row
  const char* getterSig;
  EntryField (*field)(Rec&); // null for the list and key rows
};

// The texts of one study-entry class (see the two natives' sources).
struct EntryTexts {
  const char* getOp;
  const char* putOp;
  const char* notDeleted;
  const char* idArray;
  const char* notStored;
  const char* getName;
  const char* getDescription;
  const char* getArgs;
  const char* getIdx;
  const char* getLen;
  const char* putName;
  const char* putDescription;
  const char* putArgs;
  const char* putIdx;
  const char* putLen;
  const char* syncArray;
};

// A new ID from a counter, advanced past every ID a record of Rec is stored
// under. Called under the lock.
template <class Rec> int FreshID(POD* pod, int (CDBCtrl::*next)(bool)) {
  CDBCtrl ctrl(pod);
  for (;;) {
    const int id = (ctrl.*next)(true);
    if (!vbframe::KeyExists(pod, Rec::kClass, {long(id), 0, 0}))
      return id;
  }
}

// The method-ID caches of one class, for the get and the put natives.
template <std::size_t N> struct EntryCaches {
  jmethodID set[N] = {};
  jmethodID get[N] = {};
  jclass setClass = nullptr;
  jclass putClass = nullptr;
  MethodSlot setSlots[N];
  MethodSlot getSlots[N];
};

template <class Kind> class StudyEntryNatives {
  using Rec = typename Kind::Rec;
  static constexpr std::size_t N = std::size(Kind::kRows);

  static EntryCaches<N>& Caches() {
    static EntryCaches<N> c;
    // Wired once, by the thread-safe initialisation of a local static: the
    // slots point into the one caches object.
    static const bool wired = [] {
      for (std::size_t i = 0; i < N; ++i) {
        const auto& r = Kind::kRows[i];
        c.setSlots[i] = {&c.set[i], r.setter, r.setterSig, Kind::kTexts.getOp};
        c.getSlots[i] = {&c.get[i], r.getter, r.getterSig, Kind::kTexts.putOp};
      }
      return true;
    }();
    (void)wired;
    return c;
  }

  static bool Failed(JNIEnv* env) { return env->ExceptionCheck(); }

public:
  static void InitGetIDs(JNIEnv* env, jobject model) {
    auto& c = Caches();
    FillMethodIDs(env, model, &c.setClass, c.setSlots, N);
  }

  static void InitPutIDs(JNIEnv* env, jobject model) {
    auto& c = Caches();
    FillMethodIDs(env, model, &c.putClass, c.getSlots, N);
  }

  static jint Create(JNIEnv* env) {
    return NativeOr(env, Kind::kCreateOp, jint(0), [&] {
      return Locked<jint>(env, [&](POD* pod) -> jint {
        Rec rec(pod);
        rec.DB_ID = FreshID<Rec>(pod, Kind::kNext);
        rec.PutObject();
        return long(rec.DB_ID);
      });
    });
  }

  static void Delete(JNIEnv* env, jint id) {
    Native(env, Kind::kDeleteOp, [&] {
      return Locked<bool>(env, [&](POD* pod) {
        Rec rec(pod);
        rec.DB_ID = id;
        const bool removed = id >= 1 && rec.RemoveObject();
        if (!removed)
          JNU_ThrowDBExcp(env, Kind::kTexts.notDeleted, __FILE__, __LINE__);
        return removed;
      });
    });
  }

  static jintArray AllIDs(JNIEnv* env) {
    std::vector<int> ids;
    const bool listed = Native(env, Kind::kAllOp, [&] {
      return Locked<bool>(env, [&](POD* pod) {
        Kind::AllIDs(pod, ids);
        return true;
      });
    });
    return listed ? NewInts(env, ids, Kind::kTexts.idArray) : nullptr;
  }

  static void Sync(JNIEnv* env, jintArray ids) {
    const auto keep = ReadInts(env, ids, 0, Kind::kTexts.syncArray);
    if (!keep)
      return;
    Native(env, Kind::kSyncOp, [&] {
      return Locked<bool>(env, [&](POD* pod) {
        Kind::Sync(pod, *keep);
        return true;
      });
    });
  }

  static void Get(JNIEnv* env, jint id, jobject model) {
    const auto& t = Kind::kTexts;
    auto& c = Caches();
    if (!CachesFit(env, model, c.setClass, c.setSlots, N, t.getOp))
      return;
    std::optional<Rec> loaded;
    Native(env, t.getOp, [&] {
      return Locked<bool>(env, [&](POD* pod) {
        Rec rec(pod);
        rec.DB_ID = id;
        if (id < 1 || !rec.GetObject()) {
          JNU_ThrowDBExcp(env, t.notStored, __FILE__, __LINE__);
          return false;
        }
        loaded.emplace(rec);
        return true;
      });
    });
    if (!loaded)
      return;
    Rec& rec = *loaded;
    for (std::size_t i = 0; i < N; ++i) {
      const auto& r = Kind::kRows[i];
      jmethodID m = c.set[i];
      switch (r.row) {
      case EntryRow::kName:
      case EntryRow::kDescription: {
        const std::string& text = *std::get<std::string*>(r.field(rec));
        if (text.empty())
          continue;
        jstring s = NewText(env, text, r.row == EntryRow::kName ? t.getName : t.getDescription);
        if (!s)
          return;
        env->CallVoidMethod(model, m, s);
        env->DeleteLocalRef(s);
        break;
      }
      case EntryRow::kArgIds:
      case EntryRow::kArgIdx:
      case EntryRow::kArgLen: {
        if (rec.Args.empty())
          continue;
        if (r.row == EntryRow::kArgLen && long(rec.Type) != Rec::kSynthetic)
          continue;
        std::vector<int> values;
        const char* message = t.getArgs;
        if (r.row == EntryRow::kArgIds) {
          rec.GetArgs(values);
        } else if (r.row == EntryRow::kArgIdx) {
          rec.GetIdx(values);
          message = t.getIdx;
        } else {
          rec.GetLen(values);
          message = t.getLen;
        }
        jintArray a = NewInts(env, values, message);
        if (!a)
          return;
        env->CallVoidMethod(model, m, a);
        env->DeleteLocalRef(a);
        break;
      }
      case EntryRow::kKey:
        env->CallVoidMethod(model, m, jint(long(rec.DB_ID)));
        break;
      case EntryRow::kValue:
        std::visit(
            [&](auto* f) {
              using F = std::remove_pointer_t<decltype(f)>;
              if constexpr (std::is_same_v<F, vbFLOAT64>)
                env->CallVoidMethod(model, m, jdouble(double(*f)));
              else if constexpr (std::is_same_v<F, vbUINT32>)
                env->CallVoidMethod(model, m, jint(static_cast<int32_t>(uint32_t(*f))));
              else if constexpr (std::is_same_v<F, vbINT32>)
                env->CallVoidMethod(model, m, jint(long(*f)));
            },
            r.field(rec));
        break;
      }
      if (Failed(env))
        return;
    }
  }

  static void Put(JNIEnv* env, jint id, jobject model) {
    const auto& t = Kind::kTexts;
    auto& c = Caches();
    if (!JNU_GetPOD(env))
      return;
    if (!CachesFit(env, model, c.putClass, c.getSlots, N, t.putOp))
      return;
    Rec rec(static_cast<POD*>(nullptr));
    std::size_t argCount = 0;
    bool haveArgs = false;
    jmethodID setKey = nullptr;
    for (std::size_t i = 0; i < N; ++i) {
      const auto& r = Kind::kRows[i];
      jmethodID m = c.get[i];
      switch (r.row) {
      case EntryRow::kName:
      case EntryRow::kDescription: {
        auto s = static_cast<jstring>(env->CallObjectMethod(model, m));
        if (Failed(env))
          return;
        const auto text =
            ReadText(env, s, r.row == EntryRow::kName ? t.putName : t.putDescription);
        env->DeleteLocalRef(s);
        if (!text)
          return;
        *std::get<std::string*>(r.field(rec)) = *text;
        break;
      }
      case EntryRow::kArgIds:
      case EntryRow::kArgIdx:
      case EntryRow::kArgLen: {
        if (r.row != EntryRow::kArgIds && !haveArgs)
          continue;
        if (r.row == EntryRow::kArgLen && long(rec.Type) != Rec::kSynthetic)
          continue;
        auto a = static_cast<jintArray>(env->CallObjectMethod(model, m));
        if (Failed(env))
          return;
        if (r.row == EntryRow::kArgIds && !a)
          continue; // no arguments: the three lists stay empty
        const char* message = r.row == EntryRow::kArgIds   ? t.putArgs
                              : r.row == EntryRow::kArgIdx ? t.putIdx
                                                           : t.putLen;
        auto values = ReadInts(env, a, argCount, message);
        env->DeleteLocalRef(a);
        if (!values)
          return;
        if (r.row == EntryRow::kArgIds) {
          haveArgs = true;
          argCount = values->size();
          rec.SetArgs(*values);
        } else {
          values->resize(argCount); // the argument array's count, not its own
          if (r.row == EntryRow::kArgIdx)
            rec.SetIdx(*values);
          else
            rec.SetLen(*values);
        }
        break;
      }
      case EntryRow::kKey:
        setKey = m;
        break;
      case EntryRow::kValue:
        std::visit(
            [&](auto* f) {
              using F = std::remove_pointer_t<decltype(f)>;
              if constexpr (std::is_same_v<F, vbFLOAT64>)
                *f = double(env->CallDoubleMethod(model, m));
              else if constexpr (std::is_same_v<F, vbUINT32>)
                *f = static_cast<unsigned long>(static_cast<uint32_t>(env->CallIntMethod(model, m)));
              else if constexpr (std::is_same_v<F, vbINT32>)
                *f = long(env->CallIntMethod(model, m));
            },
            r.field(rec));
        if (Failed(env))
          return;
        break;
      }
    }
    const jint stored = NativeOr(env, t.putOp, jint(0), [&] {
      return Locked<jint>(env, [&](POD* pod) -> jint {
        Rec out(pod);
        out.Copy(rec);
        out.DB_ID = id >= 1 ? long(id) : long(FreshID<Rec>(pod, Kind::kNext));
        out.PutObject();
        return long(out.DB_ID);
      });
    });
    if (stored >= 1)
      env->CallVoidMethod(model, setKey, stored);
  }
};

} // namespace bridge
