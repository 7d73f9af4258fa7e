// The analysis responses of the study (CResp records): the twin of the input
// entry points, with constraint bounds and their scale factors in place of
// an input's bounds, initial value and scale.
#include "MORV_C_API.h"
#include "StudyKinds.h"
#include "StudyObjects.h"
#include "session/CResp.h"

using namespace capi;

namespace {

// The label of the ID check of the bound, scale and keyword setters.
constexpr const char* kShortIdLabel = "Database ID of a response";

// Builds the text for a refused type code. SetRespType hands it to SetType as a callback, along
// with CResp::kPassFail. The codes listed here are fixed words, so a new response type means
// changing this list and the constant passed there together.
std::string RespTypeText(int type) {
  return IllegalValue(Arg::Second, "Type of the response object", type,
                      AllowedValues("0, 1, 2, and 3\n"));
}

// The whole set, with (scales) or without the scale factors.
int PutRespAll(const char* function, int n, int* ids, const double* lower, const double* upper,
               const double* lowerScale, const double* upperScale, bool scales) {
  // Both entry points that write the whole set run through here. The function argument is the
  // public name that heads the error texts, so each caller has to pass its own. With scales false
  // the two scale pointers may be NULL, since neither the check nor the write touches them.
  return Entry(function, [&](const Call& c) {
    // Zero is refused as well as negative counts, so the arrays are looked at only when there is
    // at least one response to write.
    if (n < 1)
      return c.Refuse(
          IllegalTwoLines(Arg::First, "Number of response object to put into the database", n));
    // The scale arrays stand last so that the check can stop after three entries when they are not
    // in use. Keep this order when adding an array.
    const void* arrays[] = {ids, lower, upper, lowerScale, upperScale};
    // The count n is argument 1, so array i is argument i + 2. A NULL upper, for example, has i =
    // 2 and is reported as the fourth argument.
    for (int i = 0; i < (scales ? 5 : 3); ++i)
      if (!arrays[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 2)));
    // PutAll calls the lambda with a record and its position i, and the same i picks that record's
    // values from the caller's arrays. Each array therefore needs n elements.
    return PutAll<RespKind>(c, n, ids, "response_", ResponseNotStored,
                            Header(function) + "Could not get a response object from the database.\n",
                            PuttingText(RespKind::kWord), [&](CResp& rec, int i) {
                              SetBounds(rec, lower[i], upper[i]);
                              // Without scales the lambda leaves the scale factors of the record
                              // alone, so a bounds-only call does not reset them.
                              if (scales)
                                SetScales(rec, lowerScale[i], upperScale[i]);
                            });
  });
}

// MORV_Change_Resp_Type and MORV_Set_Resp_Type both end here and differ only in the name shown in
// their error texts.
int SetRespType(const char* function, int id, int type) {
  return SetType<RespKind>(function, id, type, CResp::kPassFail, RespTypeText);
}

} // namespace

extern "C" {

int MORV_Put_Resp_All(int n, int* ids, const double* lower, const double* upper,
                      const double* lowerScale, const double* upperScale) {
  return PutRespAll("MORV_Put_Resp_All", n, ids, lower, upper, lowerScale, upperScale, true);
}

// The two nullptr arguments are allowed only because the last argument is false. Passing true here
// would refuse the call as having a NULL lowerScale.
int MORV_Put_Resp_All_Bounds(int n, int* ids, const double* lower, const double* upper) {
  return PutRespAll("MORV_Put_Resp_All_Bounds", n, ids, lower, upper, nullptr, nullptr, false);
}

// The caller's arrays need room for one element per stored response, as the lambda writes at
// position i for every record GetAll hands it.
int MORV_Get_Resp_All(int* n, int* ids, double* lower, double* upper, double* lowerScale,
                      double* upperScale, int* types, int* objFlags, int* consFlags) {
  return Entry("MORV_Get_Resp_All", [&](const Call& c) {
    // The order matches the parameter list, which makes i + 1 the argument number: a NULL types
    // has i = 6 and is reported as the seventh argument.
    const void* pointers[] = {n, ids, lower, upper, lowerScale, upperScale, types, objFlags,
                              consFlags};
    for (int i = 0; i < 9; ++i)
      if (!pointers[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    const std::string head = Header(c.Function());
    return GetAll<RespKind>(
        c, n, head + "Could not get the IDs of all response objects from the database.\n",
        head + "Could not get a response object from the database.\n", ResponseNotStored,
        [&](CResp& rec, int i) {
          // Whole-number fields are read as long and then narrowed to int, the type the C
          // interface uses.
          ids[i] = static_cast<int>(long(rec.DB_ID));
          lower[i] = rec.LowerBound;
          upper[i] = rec.UpperBound;
          lowerScale[i] = rec.LowerBoundScale;
          upperScale[i] = rec.UpperBoundScale;
          types[i] = static_cast<int>(long(rec.Type));
          objFlags[i] = static_cast<int>(long(rec.ObjFlag));
          consFlags[i] = static_cast<int>(long(rec.ConsFlag));
        });
  });
}

int MORV_Put_Resp_Obj(int* id, int goal, double target, double weight, double worst) {
  return PutObj<RespKind>("MORV_Put_Resp_Obj", id, goal, target, weight, worst, kPositiveRule);
}

// Takes the goal alone; target, weight and worst value are not passed on, unlike in
// MORV_Put_Resp_Obj.
int MORV_Put_Resp_Obj_Goal(int* id, int goal) {
  return PutObjGoal<RespKind>("MORV_Put_Resp_Obj_Goal", id, goal, RespKind::kFirstName);
}

int MORV_Get_Resp_Obj(int id, int* goal, double* target, double* weight, double* worst) {
  return GetObj<RespKind>("MORV_Get_Resp_Obj", id, goal, target, weight, worst);
}

int MORV_Change_Resp_Type(int id, int type) {
  return SetRespType("MORV_Change_Resp_Type", id, type);
}

int MORV_Set_Resp_Type(int id, int type) { return SetRespType("MORV_Set_Resp_Type", id, type); }

int MORV_Assoc_Resp_Aux(int id, int auxId) {
  return AssocAux<RespKind>("MORV_Assoc_Resp_Aux", id, auxId);
}

// Callers address the results by position, so the order of both lists is part of the interface:
// append to them, never insert. There are 15 integers and 7 reals, and ip and dp must have room
// for them.
int MORV_Get_Resp_Params(int id, int* ip, double* dp) {
  return ReadEntry<RespKind>("MORV_Get_Resp_Params", id, {ip, dp}, [&](CResp& rec) {
    // Index and Length are unsigned and are cast explicitly, because a braced list does not accept
    // the narrowing to long. Slot ip[4] is the number of arguments; the last two, ip[13] and
    // ip[14], are the random flag and the parameter code.
    const long ints[] = {long(static_cast<unsigned long>(rec.Index)),
                         long(static_cast<unsigned long>(rec.Length)),
                         rec.Type,
                         rec.AuxDB_ID,
                         static_cast<long>(rec.Args.size()),
                         rec.ObjFlag,
                         rec.Goal,
                         rec.WorstFlag,
                         rec.ConsFlag,
                         rec.LowerBoundFlag,
                         rec.UpperBoundFlag,
                         rec.LowerBoundScaleFlag,
                         rec.UpperBoundScaleFlag,
                         rec.IsRandomFlag,
                         rec.RandParam};
    // The order here is worst, target, weight (dp[4] to dp[6]), while MORV_Get_Resp_Obj returns
    // target, weight, worst.
    const double reals[] = {rec.LowerBound, rec.UpperBound, rec.LowerBoundScale,
                            rec.UpperBoundScale, rec.Worst, rec.Target, rec.Weight};
    CopyArray(std::vector<long>(std::begin(ints), std::end(ints)), ip);
    CopyArray(std::vector<double>(std::begin(reals), std::end(reals)), dp);
  });
}

// No array size is passed in; ip[4] of MORV_Get_Resp_Params tells how many elements argIds needs.
int MORV_Get_Resp_Args(int id, int* argIds) {
  return GetArgs<RespKind>("MORV_Get_Resp_Args", id, argIds);
}

int MORV_Put_Resp_Args(int id, int n, const int* argIds) {
  // 0 is taken (no change), although the rule line says "positive".
  return PutArgs<RespKind>(
      "MORV_Put_Resp_Args", id, n, argIds,
      IllegalTwoLines(Arg::Second, "Number of arguments for the response object", n));
}

int MORV_Get_Resp_Order(int* ids) {
  return GetOrder<RespKind>("MORV_Get_Resp_Order", ids,
                            "Could not get the IDs of all responses from the database.\n");
}

int MORV_Put_Resp_Order(int* ids) {
  return PutOrder<RespKind>("MORV_Put_Resp_Order", ids,
                            "Could not get IDs of all responses from the database.\n");
}

// The member pointer selects the field, so names and descriptions share PutText, and reading them
// back shares GetText.
int MORV_Put_Resp_Name(int* id, const char* name) {
  return PutText<RespKind>("MORV_Put_Resp_Name", id, name, "Name of the response object",
                           &CResp::Name, nullptr);
}

int MORV_Put_Resp_Descript(int* id, const char* text) {
  return PutText<RespKind>("MORV_Put_Resp_Descript", id, text,
                           "Description of the response object", &CResp::Description,
                           RespKind::kFirstName);
}

// The two text readers below take no buffer length, so a caller asks for the sizes here first.
int MORV_Get_Resp_Name_Descript_Size(int id, int* nameSize, int* descSize) {
  return GetTextSizes<RespKind>("MORV_Get_Resp_Name_Descript_Size", id, nameSize, descSize);
}

int MORV_Get_Resp_Name(int id, char* name) {
  return GetText<RespKind>("MORV_Get_Resp_Name", id, name, &CResp::Name);
}

int MORV_Get_Resp_Descript(int id, char* text) {
  return GetText<RespKind>("MORV_Get_Resp_Descript", id, text, &CResp::Description);
}

int MORV_Put_Resp_Bounds(int id, double lower, double upper) {
  // The ID is the only thing checked; both bounds go to SetBounds as given. The 0 returned by the
  // lambda reports that the change was accepted.
  return ChangeEntry<RespKind>(
      "MORV_Put_Resp_Bounds", id, NoFurtherCheck,
      [&](const Call&, CResp& rec) {
        SetBounds(rec, lower, upper);
        return 0;
      },
      kShortIdLabel);
}

int MORV_Put_Resp_Scale(int id, double lowerScale, double upperScale) {
  return ChangeEntry<RespKind>(
      "MORV_Put_Resp_Scale", id, NoFurtherCheck,
      [&](const Call&, CResp& rec) {
        SetScales(rec, lowerScale, upperScale);
        return 0;
      },
      kShortIdLabel);
}

// Changes one value by keyword and leaves the others as they are, so one bound can be set without
// knowing the other, which MORV_Put_Resp_Bounds cannot do.
int MORV_Put_Resp_Param(int id, const char* name, double value) {
  return PutParam<RespKind>(
      "MORV_Put_Resp_Param", id, name,
      [&](CResp& rec, const std::string& key) {
        // A bound or scale is stored together with its flag. "LB" with 2.5 gives LowerBound 2.5
        // and LowerBoundFlag 1, and the upper side keeps both its value and its flag.
        if (key == "LB") {
          rec.LowerBound = value;
          rec.LowerBoundFlag = 1;
        } else if (key == "UB") {
          rec.UpperBound = value;
          rec.UpperBoundFlag = 1;
        } else if (key == "LBSC") {
          rec.LowerBoundScale = value;
          rec.LowerBoundScaleFlag = 1;
        } else if (key == "UBSC") {
          rec.UpperBoundScale = value;
          rec.UpperBoundScaleFlag = 1;
        } else if (key == "TARGET") {
          // Target and weight are stored without touching a flag.
          rec.Target = value;
        } else if (key == "WEIGHT") {
          rec.Weight = value;
        } else if (key == "WORST") {
          rec.Worst = value; // the worst flag stays as it is
        } else {
          // False tells PutParam that the keyword is unknown; the record has not been changed at
          // this point. A new keyword needs a branch above and a place in the list of names below.
          return false;
        }
        return true;
      },
      kShortIdLabel,
      UnknownKey("Parameter name", name, "LB, UB, LBSC, UBSC, TARGET, WEIGHT, and WORST.\n"));
}

} // extern "C"
