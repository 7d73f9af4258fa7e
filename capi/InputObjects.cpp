// The analysis inputs of the study (CInput records): the whole set, single
// inputs, objective settings, type, arguments, transfer order, texts,
// bounds, initial value and scale.
#include "MORV_C_API.h"
#include "StudyKinds.h"
#include "StudyObjects.h"
#include "session/CInput.h"

using namespace capi;

namespace {

// A scale factor is used only when positive; otherwise the flag is cleared
// and the factor kept.
void SetScale(CInput& rec, double scale) {
  // The comparison is false for zero, negative values and NaN alike, so they all end in the branch
  // that switches scaling off. A scale of 2.5 stores factor 2.5 with flag 1; a later 0 sets the
  // flag to 0 and leaves 2.5 in the record.
  if (scale > 0) {
    rec.ScaleFactor = scale;
    rec.ScaleFlag = 1;
  } else {
    rec.ScaleFlag = 0;
  }
}

// Handed to SetType as a function, so its signature must stay int in, text out. The list of
// allowed values has to keep pace with the upper limit that MORV_Set_Input_Type passes,
// CInput::kCombinatorial.
std::string InputTypeText(int type) {
  return IllegalValue(Arg::Second, "Type of the input object", type,
                      AllowedValues("0  1  2  3  4  5  6"));
}

} // namespace

extern "C" {

int MORV_Put_Input_All(int n, int* ids, const double* initial, const double* lower,
                       const double* upper) {
  return Entry("MORV_Put_Input_All", [&](const Call& c) {
    // The count comes first: a call with n 0 and null arrays is refused for the count, not for a
    // pointer.
    if (n < 1)
      return c.Refuse(IllegalOneLine(Arg::First, "Number of inputs", n));
    const void* arrays[] = {ids, initial, lower, upper};
    // The array starts with the second argument, hence i + 2: a null ids (i = 0) is reported as
    // argument 2, a null upper (i = 3) as argument 5.
    for (int i = 0; i < 4; ++i)
      if (!arrays[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 2)));
    const std::string head = Header(c.Function());
    return PutAll<InputKind>(c, n, ids, "input_", InputNotStored,
                             head + "Could not get an input object from the database.\n",
                             head + "Could not put an input object into the database.\n",
                             [&](CInput& rec, int i) {
                               // Only the values of element i are set here. The name and the
                               // transfer index belong to PutAll, which gets the "input_" prefix
                               // for that purpose.
                               rec.InitialValue = initial[i];
                               rec.LowerBound = lower[i];
                               rec.UpperBound = upper[i];
                             });
  });
}

int MORV_Get_Input_All(int* n, int* ids, double* initial, double* lower, double* upper,
                       int* types, int* objFlags) {
  return Entry("MORV_Get_Input_All", [&](const Call& c) {
    // The pointers stand in parameter order, because i + 1 is reported as the argument's position:
    // a null types (i = 5) is argument 6. A caller must supply all seven, even for values it does
    // not want.
    const void* pointers[] = {n, ids, initial, lower, upper, types, objFlags};
    for (int i = 0; i < 7; ++i)
      if (!pointers[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    const std::string outer = FunctionText(c.Function());
    return GetAll<InputKind>(
        c, n, outer + "Could not get IDs of all input objects from the database.\n",
        outer + "Could not get an input object from the database.\n", InputNotStored,
        [&](CInput& rec, int i) {
          // Position i means the same record in all six arrays, so ids[i] names the input that the
          // other values at i belong to.
          ids[i] = static_cast<int>(long(rec.DB_ID));
          initial[i] = rec.InitialValue;
          lower[i] = rec.LowerBound;
          upper[i] = rec.UpperBound;
          types[i] = static_cast<int>(long(rec.Type));
          objFlags[i] = static_cast<int>(long(rec.ObjFlag));
        });
  });
}

// No first name is passed on, unlike in MORV_Put_Input_Obj_Goal: this call needs an existing input
// and creates none.
int MORV_Put_Input_Obj(int* id, int goal, double target, double weight, double worst) {
  // 0 is refused too, although the rule line says ">= 0".
  return PutObj<InputKind>("MORV_Put_Input_Obj", id, goal, target, weight, worst,
                           kNonNegativeRule);
}

// The first name is for the case where *id names no input and a new record has to be created.
int MORV_Put_Input_Obj_Goal(int* id, int goal) {
  return PutObjGoal<InputKind>("MORV_Put_Input_Obj_Goal", id, goal, InputKind::kFirstName);
}

int MORV_Get_Input_Obj(int id, int* goal, double* target, double* weight, double* worst) {
  return GetObj<InputKind>("MORV_Get_Input_Obj", id, goal, target, weight, worst);
}

int MORV_Change_Input_Type(int id, int set) {
  // Every int value of set has a meaning, so beyond the ID there is no argument to refuse.
  return ChangeEntry<InputKind>("MORV_Change_Input_Type", id, NoFurtherCheck,
                                [&](const Call&, CInput& rec) {
                                  // 0 continuous, below 0 integer, else the
                                  // discrete set's ID (not looked up).
                                  rec.Type = set == 0  ? CInput::kIndependent
                                             : set < 0 ? CInput::kInteger
                                                       : CInput::kDiscrete;
                                  // Type and auxiliary ID must change together, or the input would
                                  // keep the reference of its former type. Set 7 gives a discrete
                                  // input with auxiliary ID 7, set -3 an integer input with -1,
                                  // set 0 an independent one with 0.
                                  rec.AuxDB_ID = set == 0 ? 0 : set < 0 ? -1 : set;
                                  // 0 is neither MORV_OK (1) nor a negative code: the callback has
                                  // no failure to report and leaves the result of the call to
                                  // ChangeEntry.
                                  return 0;
                                });
}

int MORV_Set_Input_Type(int id, int type) {
  return SetType<InputKind>("MORV_Set_Input_Type", id, type, CInput::kCombinatorial,
                            InputTypeText);
}

// Complements MORV_Set_Input_Type, which takes no auxiliary ID: the type is chosen there, the
// record it refers to here.
int MORV_Assoc_Input_Aux(int id, int auxId) {
  return AssocAux<InputKind>("MORV_Assoc_Input_Aux", id, auxId);
}

int MORV_Get_Input_Params(int id, int* ip, double* dp) {
  return ReadEntry<InputKind>("MORV_Get_Input_Params", id, {ip, dp}, [&](CInput& rec) {
    // The order is part of the interface, since each position here becomes the same position of
    // ip. The explicit casts of the unsigned values are needed because a braced list refuses an
    // implicit narrowing to long.
    const long ints[] = {long(static_cast<unsigned long>(rec.Index)),
                         long(static_cast<unsigned long>(rec.Length)),
                         rec.Type,
                         rec.AuxDB_ID,
                         static_cast<long>(rec.Args.size()),
                         rec.ObjFlag,
                         rec.Goal,
                         rec.WorstFlag,
                         rec.IsRandomFlag,
                         rec.RandParam,
                         rec.RandDist};
    // The scale factor is reported without its flag, which is in neither array: after a scale of 2
    // and then 0, dp[6] still reads 2.
    const double reals[] = {rec.InitialValue, rec.LowerBound, rec.UpperBound, rec.Worst,
                            rec.Target,       rec.Weight,     rec.ScaleFactor};
    // The whole list is copied, so one more entry in ints or reals would write past the 11 and 7
    // elements that callers allocate.
    CopyArray(std::vector<long>(std::begin(ints), std::end(ints)), ip);
    CopyArray(std::vector<double>(std::begin(reals), std::end(reals)), dp);
  });
}

int MORV_Get_Input_Args(int id, int* argIds) {
  return GetArgs<InputKind>("MORV_Get_Input_Args", id, argIds);
}

int MORV_Put_Input_Args(int id, int n, const int* argIds) {
  // This text is built on every call, before PutArgs has looked at n, and matters only when the
  // count is refused.
  return PutArgs<InputKind>("MORV_Put_Input_Args", id, n, argIds,
                            IllegalValue(Arg::Second, "Number of Database ID of the arguments", n,
                                         kNonNegativeRule));
}

int MORV_Get_Input_Order(int* ids) {
  return GetOrder<InputKind>("MORV_Get_Input_Order", ids,
                             "Could not get the database IDs of all input objects.\n");
}

// The array is not const because IDs of created inputs are written into it. With stored inputs 10,
// 11 and 12, passing {12, 10, 11} gives them the indexes 1, 2 and 3 in that order, and
// MORV_Get_Input_Order then returns the same list.
int MORV_Put_Input_Order(int* ids) {
  return PutOrder<InputKind>("MORV_Put_Input_Order", ids,
                             "Could not get the database IDs of all input objects.\n");
}

// No first name is needed here, since the text being stored is itself the name.
// MORV_Put_Input_Descript has to pass one, as a description would leave a new input unnamed.
int MORV_Put_Input_Name(int* id, const char* name) {
  return PutText<InputKind>("MORV_Put_Input_Name", id, name, "Name of the input object",
                            &CInput::Name, nullptr);
}

int MORV_Put_Input_Descript(int* id, const char* text) {
  return PutText<InputKind>("MORV_Put_Input_Descript", id, text,
                            "Description of the input object", &CInput::Description,
                            InputKind::kFirstName);
}

int MORV_Get_Input_Name_Descript_Size(int id, int* nameSize, int* descSize) {
  return GetTextSizes<InputKind>("MORV_Get_Input_Name_Descript_Size", id, nameSize, descSize);
}

int MORV_Get_Input_Name(int id, char* name) {
  return GetText<InputKind>("MORV_Get_Input_Name", id, name, &CInput::Name);
}

int MORV_Get_Input_Descript(int id, char* text) {
  return GetText<InputKind>("MORV_Get_Input_Descript", id, text, &CInput::Description);
}

// Replaces both bounds; to change one and keep the other, use MORV_Put_Input_Param with LB or UB.
int MORV_Put_Input_Bounds(int id, double lower, double upper) {
  return ChangeEntry<InputKind>("MORV_Put_Input_Bounds", id, NoFurtherCheck,
                                [&](const Call&, CInput& rec) {
                                  rec.LowerBound = lower;
                                  rec.UpperBound = upper;
                                  return 0;
                                });
}

int MORV_Put_Input_Initial(int id, double value) {
  return ChangeEntry<InputKind>("MORV_Put_Input_Initial", id, NoFurtherCheck,
                                [&](const Call&, CInput& rec) {
                                  rec.InitialValue = value;
                                  return 0;
                                });
}

int MORV_Put_Input_Scale(int id, double scale) {
  return ChangeEntry<InputKind>("MORV_Put_Input_Scale", id, NoFurtherCheck,
                                [&](const Call&, CInput& rec) {
                                  // Shares SetScale with the key SCALE of MORV_Put_Input_Param, so
                                  // both ways treat a scale that is not positive alike.
                                  SetScale(rec, scale);
                                  return 0;
                                });
}

int MORV_Put_Input_Param(int id, const char* name, double value) {
  return PutParam<InputKind>(
      "MORV_Put_Input_Param", id, name,
      [&](CInput& rec, const std::string& key) {
        // Each key must equal its word exactly and changes its own setting only. An unknown key
        // returns false before any field is touched, and the UnknownKey text below describes that
        // case. The initial value has no key; MORV_Put_Input_Initial sets it.
        if (key == "LB")
          rec.LowerBound = value;
        else if (key == "UB")
          rec.UpperBound = value;
        else if (key == "TARGET")
          rec.Target = value;
        else if (key == "WEIGHT")
          rec.Weight = value;
        else if (key == "WORST")
          rec.Worst = value; // the worst flag stays as it is
        else if (key == "SCALE")
          SetScale(rec, value);
        else
          return false;
        return true;
      },
      InputKind::kIdLabel,
      UnknownKey("Name of the parameter", name, "LB, UB, TARGET, WEIGHT, WORST and SCALE\n"));
}

} // extern "C"
