// The natives of morv.morvbase.NtvInput: the study's analysis inputs
// (CInput) created, listed, read into and stored from the front end's input
// model, deleted and pruned.
#include "morv_morvbase_NtvInput.h"

#include "StudyObjectNatives.h"
#include "session/CInput.h"

namespace {

using bridge::EntryField;
using bridge::EntryRow;
using Row = bridge::EntryAccessor<CInput>;

// Shared by the two text rows of the table below. JNI finds a method by exact name and descriptor,
// so these must match the Java model: kS takes a String and returns nothing, kGS takes nothing and
// returns a String.
constexpr const char* kS = "(Ljava/lang/String;)V";
constexpr const char* kGS = "()Ljava/lang/String;";

struct InputKind {
  using Rec = CInput;
  // Table order: the init natives look the accessors up in it, the get and
  // put natives call them in it (the key row: after the store on the put
  // side).
  static constexpr Row kRows[] = {
      {EntryRow::kName, "setName", kS, "getName", kGS, [](CInput& r) -> EntryField { return &r.Name; }},
      {EntryRow::kDescription, "setDescription", kS, "getDescription", kGS,
       [](CInput& r) -> EntryField { return &r.Description; }},
      {EntryRow::kValue, "setObjFlag", "(I)V", "getObjFlag", "()I", [](CInput& r) -> EntryField { return &r.ObjFlag; }},
      {EntryRow::kValue, "setIndex", "(I)V", "getIndex", "()I", [](CInput& r) -> EntryField { return &r.Index; }},
      {EntryRow::kValue, "setLength", "(I)V", "getLength", "()I", [](CInput& r) -> EntryField { return &r.Length; }},
      {EntryRow::kValue, "setType", "(I)V", "getType", "()I", [](CInput& r) -> EntryField { return &r.Type; }},
      {EntryRow::kValue, "setAuxDB_ID", "(I)V", "getAuxDB_ID", "()I", [](CInput& r) -> EntryField { return &r.AuxDB_ID; }},
      {EntryRow::kArgIds, "setDBArgs", "([I)V", "getDBArgs", "()[I", nullptr},
      {EntryRow::kArgIdx, "setIndices", "([I)V", "getIndices", "()[I", nullptr},
      {EntryRow::kArgLen, "setLengths", "([I)V", "getLengths", "()[I", nullptr},
      {EntryRow::kValue, "setInitialValue", "(D)V", "getInitialValue", "()D", [](CInput& r) -> EntryField { return &r.InitialValue; }},
      {EntryRow::kValue, "setScaleFactor", "(D)V", "getScaleFactor", "()D", [](CInput& r) -> EntryField { return &r.ScaleFactor; }},
      {EntryRow::kValue, "setScaleFlag", "(I)V", "getScaleFlag", "()I", [](CInput& r) -> EntryField { return &r.ScaleFlag; }},
      {EntryRow::kValue, "setLowerBound", "(D)V", "getLowerBound", "()D", [](CInput& r) -> EntryField { return &r.LowerBound; }},
      {EntryRow::kValue, "setUpperBound", "(D)V", "getUpperBound", "()D", [](CInput& r) -> EntryField { return &r.UpperBound; }},
      {EntryRow::kValue, "setGoal", "(I)V", "getGoal", "()I", [](CInput& r) -> EntryField { return &r.Goal; }},
      {EntryRow::kValue, "setWorstFlag", "(I)V", "getWorstFlag", "()I", [](CInput& r) -> EntryField { return &r.WorstFlag; }},
      {EntryRow::kValue, "setWorst", "(D)V", "getWorst", "()D", [](CInput& r) -> EntryField { return &r.Worst; }},
      {EntryRow::kValue, "setTarget", "(D)V", "getTarget", "()D", [](CInput& r) -> EntryField { return &r.Target; }},
      {EntryRow::kValue, "setWeight", "(D)V", "getWeight", "()D", [](CInput& r) -> EntryField { return &r.Weight; }},
      {EntryRow::kKey, "setDB_ID", "(I)V", "setDB_ID", "(I)V", nullptr},
      {EntryRow::kValue, "setIsRandomFlag", "(I)V", "isRandomFlag", "()I", [](CInput& r) -> EntryField { return &r.IsRandomFlag; }},
      {EntryRow::kValue, "setRandDist", "(I)V", "getRandDist", "()I", [](CInput& r) -> EntryField { return &r.RandDist; }},
      {EntryRow::kValue, "setRandParam", "(I)V", "getRandParam", "()I", [](CInput& r) -> EntryField { return &r.RandParam; }},
  };
  // "auxillary" is the interface's spelling, kept.
  static constexpr bridge::EntryTexts kTexts = {
      "GetInput",
      "PutInput",
      "Input object not deleted",
      "GetAllInputIDs could not create an input ID array",
      "GetInput could not load the input object",
      "GetInput could not get the input name",
      "GetInput could not get the input description",
      "GetInput could not create the auxillary argument array",
      "GetInput could not create the auxillary index array",
      "GetInput could not create the auxillary length array",
      "PutInput could not get the input name",
      "PutInput could not get the input description",
      "PutInput could not create the auxillary arguments array",
      "PutInput could not create the auxillary indices array",
      "PutInput could not create the auxillary lengths array",
      "SyncInput could not create an ID array",
  };
  // The get and put operation names are the first two entries of kTexts; these four constants name
  // the create, delete, list and sync operations.
  static constexpr const char* kCreateOp = "CreateInput";
  static constexpr const char* kDeleteOp = "DeleteInput";
  static constexpr const char* kAllOp = "GetAllInputIDs";
  static constexpr const char* kSyncOp = "SyncInput";
  // A pointer to a member function, so the template can call the CDBCtrl method for inputs without
  // naming it. The type fixes the signature: one bool in, an int out.
  static constexpr int (CDBCtrl::*kNext)(bool) = &CDBCtrl::GetInputID;
  // Gives the template one name for listing whatever the record type. The ids come back through
  // the reference, and the caller supplies the POD.
  static void AllIDs(POD* pod, std::vector<int>& ids) { CInput::GetAllInputIDs(pod, ids); }
  // Passes the list on unchanged; being const, it cannot be altered by the call.
  static void Sync(POD* pod, const std::vector<int>& keep) { CInput::SyncInput(pod, keep); }
};

using Natives = bridge::StudyEntryNatives<InputKind>;

} // namespace

extern "C" {

// The virtual machine binds this function by its exported name, built from package, class and
// method. Renaming either side alone makes the Java call fail with UnsatisfiedLinkError. The
// unnamed jobject is the NtvInput instance, which is not used.
JNIEXPORT jint JNICALL Java_morv_morvbase_NtvInput_ntvCreateInput(JNIEnv* env, jobject) {
  return Natives::Create(env);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvInput_ntvDeleteInput(JNIEnv* env, jobject, jint id) {
  Natives::Delete(env, id);
}

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvInput_ntvGetAllInputIDs(JNIEnv* env, jobject) {
  return Natives::AllIDs(env);
}

// Fills model through the setter column of kRows. The method IDs for that column come from
// ntvInitGetIDs, so that call has to come first.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvInput_ntvGetInput(JNIEnv* env, jobject, jint id,
                                                              jobject model) {
  Natives::Get(env, id, model);
}

// Reads model through the getter column, whose method IDs come from ntvInitPutIDs. The key row
// runs last, because the id to write back is settled by the store.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvInput_ntvPutInput(JNIEnv* env, jobject, jint id,
                                                              jobject model) {
  Natives::Put(env, id, model);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvInput_ntvSyncInput(JNIEnv* env, jobject,
                                                               jintArray ids) {
  Natives::Sync(env, ids);
}

// The model argument serves to reach the Java class whose setters are looked up; no input is read
// here.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvInput_ntvInitGetIDs(JNIEnv* env, jobject,
                                                                jobject model) {
  Natives::InitGetIDs(env, model);
}

// Separate from the get side, so a front end that stores inputs needs this call even after
// ntvInitGetIDs.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvInput_ntvInitPutIDs(JNIEnv* env, jobject,
                                                                jobject model) {
  Natives::InitPutIDs(env, model);
}

} // extern "C"
