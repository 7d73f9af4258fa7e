// The two study record kinds the input and response entry points are written
// for (see StudyObjects.h for what a Kind names).
#pragma once

#include <string>
#include <vector>

#include "session/CDBCtrl.h"
#include "session/CInput.h"
#include "session/CResp.h"

namespace capi {

struct InputKind {
  using Rec = CInput;
  static constexpr const char* kWord = "input";
  static constexpr const char* kIdLabel = "Database ID of the input object";
  static constexpr const char* kFirstName = "input_1";
  // "syncronizing" is kept as user programs read it.
  static constexpr const char* kSyncText =
      "Error when syncronizing input objects in the database.\n";
  static int NewID(POD* pod) { return CDBCtrl(pod).GetInputID(true); }
  static void AllIDs(POD* pod, std::vector<int>& ids) { CInput::GetAllInputIDs(pod, ids); }
  static void Sync(POD* pod, const std::vector<int>& keep) { CInput::SyncInput(pod, keep); }
};

struct RespKind {
  using Rec = CResp;
  static constexpr const char* kWord = "response";
  static constexpr const char* kIdLabel = "Database ID of the response object";
  static constexpr const char* kFirstName = "response_1";
  static constexpr const char* kSyncText =
      "Error when syncronizing response objects in the database.\n";
  static int NewID(POD* pod) { return CDBCtrl(pod).GetRespID(true); }
  static void AllIDs(POD* pod, std::vector<int>& ids) { CResp::GetAllRespIDs(pod, ids); }
  static void Sync(POD* pod, const std::vector<int>& keep) { CResp::SyncResp(pod, keep); }
};

// A response's constraint sides and their scale factors, each stored with
// its flag set.
inline void SetBounds(CResp& rec, double lower, double upper) {
  rec.LowerBound = lower;
  rec.LowerBoundFlag = 1;
  rec.UpperBound = upper;
  rec.UpperBoundFlag = 1;
}

inline void SetScales(CResp& rec, double lower, double upper) {
  rec.LowerBoundScale = lower;
  rec.LowerBoundScaleFlag = 1;
  rec.UpperBoundScale = upper;
  rec.UpperBoundScaleFlag = 1;
}

} // namespace capi
