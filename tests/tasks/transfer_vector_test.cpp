// Make Task's transfer vectors (CTask::InputTransferVector,
// CTask::RespTransferVector): each object's DB_ID in the slot of its first
// element; objects outside the element count or sharing a slot are refused.
#include "journal/MorvErr.h"
#include "tasks/make_task_fixture.h"

using morvtest::LogCapture;
using TransferVector = morvtest::MakeTaskTest;

namespace {
// One object of a case, stored as both an input and a response. Indexes count from 1, so index 3
// belongs to slot 2 of the vector.
struct Obj {
  int id;
  const char* name;
  unsigned index, length;
};
// A case runs once per kind of object, so its expected log holds placeholders instead of the words
// that differ.
struct Case {
  const char* name;
  std::vector<Obj> objects;
  int nElements;
  bool ok;
  std::vector<int> vector; // when ok
  std::string log;         // %s: the object word ("Input", "Response"), %v: the value word
};

// The search resumes after the inserted text, so a replacement is not scanned again for the same
// key. With "Input" as the word, "%ss X and Y" becomes "Inputs X and Y".
std::string Fill(std::string text, const std::string& word, const std::string& values) {
  for (auto [key, with] : {std::pair<std::string, std::string>{"%s", word}, {"%v", values}})
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size()))
      text.replace(at, key.size(), with);
  return text;
}
} // namespace

TEST_F(TransferVector, SlotsOfEveryObject) {
  const std::string E = "\nERROR: (T) (Make Task) : ";
  // In the first case X covers indexes 1 and 2 and Y index 3: slot 0 gets 1, slot 1 stays -1 as a
  // later element of X, and slot 2 gets 2. A clash can also lie on a later element, as where X
  // (index 1, length 2) meets Y at index 2.
  const Case cases[] = {
      {"array and scalar", {{1, "X", 1, 2}, {2, "Y", 3, 1}}, 3, true, {1, -1, 2}, ""},
      {"order of the indexes, not of the IDs", {{1, "X", 3, 1}, {2, "Y", 1, 2}}, 3, true,
       {2, -1, 1}, ""},
      {"slots nobody claims stay -1", {{5, "X", 2, 1}}, 3, true, {-1, 5, -1}, ""},
      {"index 0", {{1, "X", 1, 1}, {2, "Y", 0, 1}}, 2, false, {},
       E + "%s Y (transfer index 0, length 1) lies outside\n     the 2 %v values of the study.\n\n"},
      {"last element past the count", {{1, "X", 2, 2}}, 2, false, {},
       E + "%s X (transfer index 2, length 2) lies outside\n     the 2 %v values of the study.\n\n"},
      {"an empty object still needs its slot", {{1, "X", 3, 0}}, 2, false, {},
       E + "%s X (transfer index 3, length 0) lies outside\n     the 2 %v values of the study.\n\n"},
      {"two objects on one slot", {{1, "X", 1, 2}, {2, "Y", 2, 1}, {3, "Z", 3, 1}}, 3, false, {},
       E + "%ss X and Y share transfer index 2.\n\n"},
      {"every fault is reported", {{1, "X", 1, 1}, {2, "Y", 1, 1}, {3, "Z", 4, 1}}, 2, false, {},
       E + "%ss X and Y share transfer index 1.\n\n" + E +
           "%s Z (transfer index 4, length 1) lies outside\n     the 2 %v values of the "
           "study.\n\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases reuse the IDs 1 to 3, and objects left from the previous case would enter the next
    // vector.
    ASSERT_TRUE(CInput::RemoveInputs(m_pod));
    ASSERT_TRUE(CResp::RemoveResps(m_pod));
    for (const Obj& o : k.objects) {
      Input({o.id, o.name}, [&](CInput& r) {
        r.Index = o.index;
        r.Length = o.length;
      });
      Resp({o.id, o.name}, [&](CResp& r) {
        r.Index = o.index;
        r.Length = o.length;
      });
    }
    struct Kind {
      bool (*build)(POD*, int, std::vector<int>&);
      const char* word;
      const char* values;
    };
    for (const Kind& kind : {Kind{&CTask::InputTransferVector, "Input", "design variable"},
                             Kind{&CTask::RespTransferVector, "Response", "response"}}) {
      SCOPED_TRACE(kind.word);
      std::vector<int> ids;
      LogCapture log;
      EXPECT_EQ(kind.build(m_pod, k.nElements, ids), k.ok);
      // Successful cases expect an empty text, so this also checks that they log nothing.
      EXPECT_EQ(log.Text(), Fill(k.log, kind.word, kind.values));
      if (k.ok) {
        EXPECT_EQ(ids, k.vector);
      }
    }
  }
  std::vector<int> ids;
  // A null POD is reported by an exception, not by a false return and a log entry as for bad
  // indexes.
  EXPECT_THROW(CTask::InputTransferVector(nullptr, 1, ids), CNullPtr);
}
