// One auxiliary definition of the study: a link (a constant plus one
// multiplier per argument) behind linked inputs and responses, an equation (a
// named function with its argument names and expression) behind synthetic
// ones, or a discrete set (the allowed values of a discrete input). Keyed by
// its own DB_ID; inputs and responses name it by their AuxDB_ID.
//
// Record body (after the object header):
//
//   version (2)  DB_ID              int32
//                Name               string
//                Type               int32   1 link, 2 equation, 4 discrete set
//   since 2:     Index              int32   1-based position within its kind
//                SetElements        uint32 count, float64 items (sets)
//                ArgsString         string  comma-separated names (equations)
//                Body               string  the expression (equations)
//                Coefficients       uint32 count, float64 items (links: constant first)
//                descriptions       uint32 count, strings: one per coefficient
//
// Write stores the set members ascending and without repeats, and leaves the
// record in memory that way too.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "store/vbRecord.h"

class CAuxiliary : public vbRecord<CAuxiliary> {
public:
  static constexpr const vbRecordClass& kClass = registry::CAuxiliary;
  static constexpr int m_nAUXILIARY_ID = kClass.id;
  static constexpr int m_nAUXILIARY_INDX = kClass.slot;
  static constexpr int m_nAUXILIARY_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  // Type codes (3 is not used).
  static constexpr int kLink = 1;
  static constexpr int kEquation = 2;
  static constexpr int kDiscreteSet = 4;

  vbINT32 DB_ID;
  std::string Name;
  vbINT32 Type;
  vbINT32 Index;
  std::string ArgsString;
  std::string Body;

  explicit CAuxiliary(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  explicit CAuxiliary(const POD* pod) : CAuxiliary(const_cast<POD*>(pod)) {}

  // DB_ID 0, Type 1 (link), Index 0; texts and lists keep their contents.
  void SetDefaultAttributes();

  void SetLink(const std::vector<double>& coef);
  void GetLink(std::vector<double>& coef) const;
  void SetDiscreteSet(const std::vector<double>& members);
  void GetDiscreteSet(std::vector<double>& members) const;
  void SetDesc(const std::vector<std::string>& desc);
  void GetDesc(std::vector<std::string>& desc) const;

  // Links: coefficients less one (the constant); equations: commas in
  // ArgsString plus one, 0 for an empty ArgsString; anything else: -1.
  int GetNumArgs() const;

  // Stored records of the type.
  static int NumType(int type, POD* pod);
  // DB_IDs of the stored records of the type, in storage order, from this
  // record's database (CNoDatabaseOpen when it has none).
  void GetAllIDs(int type, std::vector<int>& ids);
  // Removes every stored auxiliary object; false at the first failed removal.
  static bool RemoveAuxiliaries(POD* pod);
  // Stores the auxiliary objects of the task's link, equation and
  // discrete-set tables under their ids; Index is the entry's 1-based
  // position in its table. CGetObject, before anything is written, when the
  // task or one of its tables is missing. (The spelling of the name is the
  // interface's and is kept.)
  static void LoadAuxillaries(int task, POD* pod);
  // The "Auxiliary Objects" report; nothing at all when none is stored.
  static void Dump(POD* pod, FILE* out);

  void Write() override;

  std::array<vbINT32*, 3> KeyFields() { return {&DB_ID, nullptr, nullptr}; }
  template <class V> void Fields(V& v) {
    v(DB_ID);
    v(Name);
    v(Type);
    if (v.Since(2))
      v(Index);
    v(m_vdSetElements);
    v(ArgsString);
    v(Body);
    v(m_vdCoefficients);
    v(m_vsDesc);
  }

private:
  std::vector<vbFLOAT64> m_vdSetElements;
  std::vector<vbFLOAT64> m_vdCoefficients;
  std::vector<std::string> m_vsDesc;
};
