// The natives of morv.morvbase.NtvResponse: the study's analysis responses
// (CResp) created, listed, read into and stored from the front end's
// response model, deleted and pruned.
#include "morv_morvbase_NtvResponse.h"

#include "StudyObjectNatives.h"
#include "session/CResp.h"

namespace {

using bridge::EntryField;
using bridge::EntryRow;
using Row = bridge::EntryAccessor<CResp>;

// Descriptors of the name and description rows. A String argument is written with its full class
// path and a closing semicolon; a slip in either makes the method lookup fail.
constexpr const char* kS = "(Ljava/lang/String;)V";
constexpr const char* kGS = "()Ljava/lang/String;";

// The response counterpart of a study-entry description: the template StudyEntryNatives takes from
// it all that is particular to CResp. In a value row one function serves both directions: for
// "setGoal" get reads r.Goal and passes it to setGoal(int), while put writes getGoal()'s result to
// r.Goal. A new field therefore needs one row, whose descriptors match both the Java methods and
// the field's type. The argument-array rows and the key row carry nullptr because no single field
// address stands for them. kTexts is filled by position, so two swapped lines would compile and
// raise the wrong text.
struct RespKind {
  using Rec = CResp;
  // Table order: the init natives look the accessors up in it, the get and
  // put natives call them in it (the key row: after the store on the put
  // side).
  static constexpr Row kRows[] = {
      {EntryRow::kName, "setName", kS, "getName", kGS, [](CResp& r) -> EntryField { return &r.Name; }},
      {EntryRow::kDescription, "setDescription", kS, "getDescription", kGS,
       [](CResp& r) -> EntryField { return &r.Description; }},
      {EntryRow::kValue, "setConsFlag", "(I)V", "getConsFlag", "()I", [](CResp& r) -> EntryField { return &r.ConsFlag; }},
      {EntryRow::kValue, "setObjFlag", "(I)V", "getObjFlag", "()I", [](CResp& r) -> EntryField { return &r.ObjFlag; }},
      {EntryRow::kValue, "setIndex", "(I)V", "getIndex", "()I", [](CResp& r) -> EntryField { return &r.Index; }},
      {EntryRow::kValue, "setLength", "(I)V", "getLength", "()I", [](CResp& r) -> EntryField { return &r.Length; }},
      {EntryRow::kValue, "setType", "(I)V", "getType", "()I", [](CResp& r) -> EntryField { return &r.Type; }},
      {EntryRow::kValue, "setAuxDB_ID", "(I)V", "getAuxDB_ID", "()I", [](CResp& r) -> EntryField { return &r.AuxDB_ID; }},
      {EntryRow::kArgIds, "setDBArgs", "([I)V", "getDBArgs", "()[I", nullptr},
      {EntryRow::kArgIdx, "setIndices", "([I)V", "getIndices", "()[I", nullptr},
      {EntryRow::kArgLen, "setLengths", "([I)V", "getLengths", "()[I", nullptr},
      {EntryRow::kValue, "setLowerBoundFlag", "(I)V", "getLowerBoundFlag", "()I", [](CResp& r) -> EntryField { return &r.LowerBoundFlag; }},
      {EntryRow::kValue, "setLowerBound", "(D)V", "getLowerBound", "()D", [](CResp& r) -> EntryField { return &r.LowerBound; }},
      {EntryRow::kValue, "setLowerBoundScaleFlag", "(I)V", "getLowerBoundScaleFlag", "()I", [](CResp& r) -> EntryField { return &r.LowerBoundScaleFlag; }},
      {EntryRow::kValue, "setLowerBoundScale", "(D)V", "getLowerBoundScale", "()D", [](CResp& r) -> EntryField { return &r.LowerBoundScale; }},
      {EntryRow::kValue, "setUpperBoundFlag", "(I)V", "getUpperBoundFlag", "()I", [](CResp& r) -> EntryField { return &r.UpperBoundFlag; }},
      {EntryRow::kValue, "setUpperBound", "(D)V", "getUpperBound", "()D", [](CResp& r) -> EntryField { return &r.UpperBound; }},
      {EntryRow::kValue, "setUpperBoundScaleFlag", "(I)V", "getUpperBoundScaleFlag", "()I", [](CResp& r) -> EntryField { return &r.UpperBoundScaleFlag; }},
      {EntryRow::kValue, "setUpperBoundScale", "(D)V", "getUpperBoundScale", "()D", [](CResp& r) -> EntryField { return &r.UpperBoundScale; }},
      {EntryRow::kValue, "setGoal", "(I)V", "getGoal", "()I", [](CResp& r) -> EntryField { return &r.Goal; }},
      {EntryRow::kValue, "setWorstFlag", "(I)V", "getWorstFlag", "()I", [](CResp& r) -> EntryField { return &r.WorstFlag; }},
      {EntryRow::kValue, "setWorst", "(D)V", "getWorst", "()D", [](CResp& r) -> EntryField { return &r.Worst; }},
      {EntryRow::kValue, "setTarget", "(D)V", "getTarget", "()D", [](CResp& r) -> EntryField { return &r.Target; }},
      {EntryRow::kValue, "setWeight", "(D)V", "getWeight", "()D", [](CResp& r) -> EntryField { return &r.Weight; }},
      {EntryRow::kKey, "setDB_ID", "(I)V", "setDB_ID", "(I)V", nullptr},
      {EntryRow::kValue, "setIsRandomFlag", "(I)V", "isRandomFlag", "()I", [](CResp& r) -> EntryField { return &r.IsRandomFlag; }},
      {EntryRow::kValue, "setRandParam", "(I)V", "getRandParam", "()I", [](CResp& r) -> EntryField { return &r.RandParam; }},
  };
  // "auxillary" is the interface's spelling, kept.
  static constexpr bridge::EntryTexts kTexts = {
      "GetResp",
      "PutResp",
      "Response object not deleted",
      "GetAllRespIDs could not create the resp ID array",
      "GetResp could not load the response object",
      "GetResp could not get the resp name",
      "GetResp could not get the resp description",
      "GetResp could not create the resp auxillary arguments array",
      "GetResp could not create the resp auxillary indices array",
      "GetResp could not create the resp auxillary length array",
      "PutResp could not get the resp name",
      "PutResp could not get the resp description",
      "PutResp could not create the auxillary arguments array",
      "PutResp could not create the auxillary indices array",
      "PutResp could not create the auxillary lengths array",
      "SyncResp could not create the resp ID array",
  };
  // The create native's operation name is the interface's, kept.
  static constexpr const char* kCreateOp = "CreateRespInput";
  // Delete, list and sync are named here, while the names for get and put lead kTexts.
  static constexpr const char* kDeleteOp = "DeleteResp";
  static constexpr const char* kAllOp = "GetAllRespIDs";
  static constexpr const char* kSyncOp = "SyncResp";
  // Selects the response method among the CDBCtrl members of this signature. The template calls it
  // through a CDBCtrl object and passes the bool itself.
  static constexpr int (CDBCtrl::*kNext)(bool) = &CDBCtrl::GetRespID;
  // Adapts the static CResp function to the name the template uses. The result is delivered in ids
  // rather than returned.
  static void AllIDs(POD* pod, std::vector<int>& ids) { CResp::GetAllRespIDs(pod, ids); }
  // The response side of pruning: the template hands over a list of ids and CResp::SyncResp does
  // the work.
  static void Sync(POD* pod, const std::vector<int>& keep) { CResp::SyncResp(pod, keep); }
};

using Natives = bridge::StudyEntryNatives<RespKind>;

} // namespace

extern "C" {

// Bound by its exported name, so class or method renames on the Java side must be repeated here.
// The method part is ntvCreateResp, although the class part says NtvResponse.
JNIEXPORT jint JNICALL Java_morv_morvbase_NtvResponse_ntvCreateResp(JNIEnv* env, jobject) {
  return Natives::Create(env);
}

// The id is the database id of the response, the same kind of number that ntvGetAllRespIDs lists.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvResponse_ntvDeleteResp(JNIEnv* env, jobject, jint id) {
  Natives::Delete(env, id);
}

// Returns a new Java int array as a local reference, which the virtual machine takes over on
// return.
JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvResponse_ntvGetAllRespIDs(JNIEnv* env, jobject) {
  return Natives::AllIDs(env);
}

// Copies the stored response into model by calling the setters of kRows in table order. It relies
// on the method IDs from ntvInitGetIDs.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvResponse_ntvGetResp(JNIEnv* env, jobject, jint id,
                                                              jobject model) {
  Natives::Get(env, id, model);
}

// The reverse path: the getters of kRows fill a record, the record is stored, and then the key row
// calls setDB_ID on the model. It relies on the method IDs from ntvInitPutIDs.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvResponse_ntvPutResp(JNIEnv* env, jobject, jint id,
                                                              jobject model) {
  Natives::Put(env, id, model);
}

// The Java array holds response ids; the template turns it into the vector that RespKind::Sync
// receives.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvResponse_ntvSyncResp(JNIEnv* env, jobject,
                                                               jintArray ids) {
  Natives::Sync(env, ids);
}

// Looks up the setter column against the class of model. Run it before the first ntvGetResp.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvResponse_ntvInitGetIDs(JNIEnv* env, jobject,
                                                                jobject model) {
  Natives::InitGetIDs(env, model);
}

// Looks up the getter column, plus setDB_ID from the key row. Run it before the first ntvPutResp.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvResponse_ntvInitPutIDs(JNIEnv* env, jobject,
                                                                jobject model) {
  Natives::InitPutIDs(env, model);
}

} // extern "C"
