// The registry of stored record classes and the layout of the index file.
//
// Class ID = 1000 x (tree slot + 1). Key text: each key integer printed with
// "%11d", concatenated; a singleton (one record per database) uses "%11d" of
// the constant 1.
//
// Index file (block file, revision 'C', 40-byte file header):
//
//   offset 0      40     file header
//   offset 40     1000   static area: 25 tree slots of 40 bytes; the 28-byte
//                        header of tree i lies at 40 x (i + 1) (40, 80, ...,
//                        1000), the other 12 bytes of each slot are unused
//   offset 1040   ..     heap: the B-tree nodes
//
// Slots 22 to 24 exist in every index; no class uses them.
#pragma once

struct vbRecordClass {
  const char* name;
  int id;       // class ID, the first word of every stored record of the class
  int slot;     // tree slot in the index file
  int version;  // record version that Write writes
  int keyCount; // key integers; 0 for a singleton
};

namespace registry {
inline constexpr vbRecordClass CInput{"CInput", 1000, 0, 4, 1};
inline constexpr vbRecordClass CAuxiliary{"CAuxiliary", 2000, 1, 2, 1};
inline constexpr vbRecordClass CTask{"CTask", 3000, 2, 22, 1};
inline constexpr vbRecordClass CDVar{"CDVar", 4000, 3, 6, 1};
inline constexpr vbRecordClass CDResp{"CDResp", 5000, 4, 4, 1};
inline constexpr vbRecordClass CDCons{"CDCons", 6000, 5, 1, 1};
inline constexpr vbRecordClass CDObj{"CDObj", 7000, 6, 1, 1};
inline constexpr vbRecordClass CDLink{"CDLink", 8000, 7, 1, 1};
inline constexpr vbRecordClass CDEqn{"CDEqn", 9000, 8, 1, 1};
inline constexpr vbRecordClass CApproxModels{"CApproxModels", 10000, 9, 1, 3};
inline constexpr vbRecordClass CResult{"CResult", 11000, 10, 8, 1};
inline constexpr vbRecordClass CDPoint{"CDPoint", 12000, 11, 2, 2};
inline constexpr vbRecordClass CIter{"CIter", 13000, 12, 2, 3};
inline constexpr vbRecordClass CDSet{"CDSet", 14000, 13, 1, 1};
inline constexpr vbRecordClass CGPoint{"CGPoint", 15000, 14, 2, 0};
inline constexpr vbRecordClass CDBCtrl{"CDBCtrl", 16000, 15, 2, 0};
inline constexpr vbRecordClass CRDOE{"CRDOE", 17000, 16, 1, 1};
inline constexpr vbRecordClass CDesignControl{"CDesignControl", 18000, 17, 18, 0};
inline constexpr vbRecordClass CResp{"CResp", 19000, 18, 3, 1};
inline constexpr vbRecordClass CResidual{"CResidual", 20000, 19, 1, 2};
inline constexpr vbRecordClass CMessage{"CMessage", 21000, 20, 1, 1};
inline constexpr vbRecordClass CRApproxMod{"CRApproxMod", 22000, 21, 1, 1};

// Every registered class, in slot order.
inline constexpr const vbRecordClass* kAll[] = {
    &CInput, &CAuxiliary, &CTask,  &CDVar,   &CDResp,         &CDCons, &CDObj,     &CDLink,
    &CDEqn,  &CApproxModels, &CResult, &CDPoint, &CIter, &CDSet, &CGPoint, &CDBCtrl,
    &CRDOE,  &CDesignControl, &CResp, &CResidual, &CMessage, &CRApproxMod};

// Tree slots of the index file and the node order of every tree.
inline constexpr int kTreeSlots = 25;
inline constexpr int kTreeOrder = 32;
} // namespace registry
