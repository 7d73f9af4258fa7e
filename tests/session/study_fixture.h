// Builders for small studies: inputs, responses and auxiliary objects stored
// in the test's own database, and the design-control settings the study
// checks read.
#pragma once

#include <string>
#include <vector>

#include "session/CAuxiliary.h"
#include "tasks/CDesignControl.h"
#include "session/CInput.h"
#include "session/CResp.h"
#include "session/session_fixture.h"

namespace morvtest {

struct In {
  int id;
  std::string name;
  int kind = CInput::kIndependent;
  double lower = -1e30, upper = 1e30, initial = 0.0;
  int aux = 0;
  std::vector<int> args{}, idx{}, len{};
  unsigned length = 1;
  int scaleFlag = 0;
  double scale = 0.0;
  unsigned index = 0; // 0: the input's id
};

struct Out {
  int id;
  std::string name;
  int kind = CResp::kIndependent;
  int aux = 0;
  std::vector<int> args{}, idx{}, len{};
  unsigned length = 1;
  int consFlag = 1;
  double lower = -1e30, upper = 1e30;
  int objFlag = 0;
};

struct Aux {
  int id;
  int type;
  std::vector<double> values{}; // link coefficients or set members
  std::string args{};           // equation argument names
  std::string name{};
  std::string body{};
};

// The fields inputs and responses share (CStudyEntry).
template <class Spec> void SetEntry(CStudyEntry& r, const Spec& s) {
  r.DB_ID = s.id;
  r.Name = s.name;
  r.Type = s.kind;
  r.AuxDB_ID = s.aux;
  r.SetArgs(s.args);
  r.SetIdx(s.idx);
  r.SetLen(s.len);
  r.Length = s.length;
}

inline void Store(POD* pod, const In& s) {
  CInput r(pod);
  SetEntry(r, s);
  r.LowerBound = s.lower;
  r.UpperBound = s.upper;
  r.InitialValue = s.initial;
  r.ScaleFlag = s.scaleFlag;
  r.ScaleFactor = s.scale;
  r.Index = s.index ? s.index : static_cast<unsigned>(s.id);
  r.PutObject();
}

inline void Store(POD* pod, const Out& s) {
  CResp r(pod);
  SetEntry(r, s);
  r.ConsFlag = s.consFlag;
  r.LowerBound = s.lower;
  r.UpperBound = s.upper;
  r.ObjFlag = s.objFlag;
  r.Index = static_cast<unsigned>(s.id);
  r.PutObject();
}

inline void Store(POD* pod, const Aux& s) {
  CAuxiliary a(pod);
  a.DB_ID = s.id;
  a.Type = s.type;
  a.Name = s.name;
  a.ArgsString = s.args;
  a.Body = s.body;
  if (s.type == CAuxiliary::kLink) {
    a.SetLink(s.values);
    std::vector<std::string> desc;
    for (std::size_t k = 0; k < s.values.size(); ++k)
      desc.push_back("Arg__" + std::to_string(k + 1));
    a.SetDesc(desc);
  } else {
    a.SetDiscreteSet(s.values);
  }
  a.PutObject();
}

// Stores the entry of s, then reads it back, lets edit change the fields that s
// does not cover and stores it again.
template <class Rec, class Spec, class Edit>
void StoreEdited(POD* pod, const Spec& s, Edit&& edit) {
  Store(pod, s);
  Rec r(pod);
  r.DB_ID = s.id;
  ASSERT_TRUE(r.GetObject());
  edit(r);
  r.PutObject();
}

// Opens a new database in dir in place of the open one.
inline void FreshDatabase(const TempDir& dir, const std::string& base, POD*& pod) {
  CloseDatabase();
  OpenDatabase(dir.file(base));
  pod = GetPOD();
  ASSERT_NE(pod, nullptr);
}

inline void SetTask(POD* pod, int taskType, int doeMethod) {
  CDesignControl dc(pod);
  ASSERT_TRUE(dc.GetObject());
  dc.TaskType = taskType;
  dc.m_DOEControl.Method = doeMethod;
  dc.PutObject();
}

// Stores a study: auxiliary objects first, then inputs, then responses.
inline void StoreStudy(POD* pod, const std::vector<Aux>& aux, const std::vector<In>& inputs,
                       const std::vector<Out>& resps = {}) {
  for (const Aux& a : aux) Store(pod, a);
  for (const In& i : inputs) Store(pod, i);
  for (const Out& r : resps) Store(pod, r);
}

// A study check passes on an empty study; without a design control it throws
// CObjectNotFound, logged where it is thrown (in checkFile) and once more by
// the check it leaves.
template <class Check>
void ExpectEmptyPassesAndNoControlThrows(POD* pod, Check check, const std::string& checkFile) {
  EXPECT_TRUE(check(pod));
  CDesignControl dc(pod);
  ASSERT_TRUE(dc.RemoveObject());
  LogCapture log;
  EXPECT_THROW(check(pod), CObjectNotFound);
  EXPECT_NE(log.Text().find("Object not found in " + checkFile), std::string::npos) << log.Text();
}

// Expected log text of a check: entries "E text" (LError), "W text" (LWarn)
// and "P text" (LPrint), each text exactly as the check writes it.
inline std::string LogOf(const std::vector<std::string>& entries) {
  std::string s;
  for (const std::string& e : entries) {
    const std::string text = e.substr(2);
    if (e[0] == 'E')
      s += "\nERROR: (T) " + text;
    else if (e[0] == 'W')
      s += "\nWARN:  (T) " + text;
    else
      s += text;
  }
  return s;
}

} // namespace morvtest
