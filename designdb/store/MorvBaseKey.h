// The key of every index tree of the design database:
//
//   offset 0   64  object name    MakeKey text of the stored record, NUL-padded,
//                                 at most 63 characters, byte 63 always 0
//   offset 64  4   object address the record's address in the data file
//   offset 68  4   class ID       the record's class
//
// Only the name takes part in comparisons (bytewise, as strcmp orders); the
// address and the class ID are payload that a successful Find returns.
#pragma once

#include "store/DatabaseKeyB.h"

class MorvBaseKey : public DatabaseKeyB {
public:
  static constexpr unsigned kNameSize = 64;
  static constexpr unsigned kKeySize = 72;

  MorvBaseKey();
  MorvBaseKey(const char* name, vbINT32 address, vbINT32 classID);
  MorvBaseKey(const MorvBaseKey& other);
  MorvBaseKey& operator=(const MorvBaseKey& other);

  unsigned KeySize() const override { return kKeySize; }
  int operator==(const DatabaseKeyB& other) const override;
  int operator>(const DatabaseKeyB& other) const override;
  int Compare(const DatabaseKeyB& other) const override;

  void SetObjectName(const char* name);
  const char* GetObjectName() const { return m_key.Name; }
  vbINT32 GetObjectAddress() const { return m_key.Address; }
  void SetObjectAddress(vbINT32 address) { m_key.Address = address; }
  vbINT32 GetClassID() const { return m_key.ClassID; }
  void SetClassID(vbINT32 classID) { m_key.ClassID = classID; }

private:
  struct Bytes {
    char Name[kNameSize] = {};
    vbINT32 Address;
    vbINT32 ClassID;
  };
  static_assert(sizeof(Bytes) == kKeySize, "the key bytes are packed");

  Bytes m_key;
};
