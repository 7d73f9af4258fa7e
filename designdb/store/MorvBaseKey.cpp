#include "store/MorvBaseKey.h"

#include <cstring>

MorvBaseKey::MorvBaseKey() : DatabaseKeyB(&m_key), m_key() {}

MorvBaseKey::MorvBaseKey(const char* name, vbINT32 address, vbINT32 classID) : MorvBaseKey() {
  SetObjectName(name);
  m_key.Address = address;
  m_key.ClassID = classID;
}

MorvBaseKey::MorvBaseKey(const MorvBaseKey& other) : DatabaseKeyB(&m_key), m_key(other.m_key) {
  m_nBranch = other.m_nBranch;
}

MorvBaseKey& MorvBaseKey::operator=(const MorvBaseKey& other) {
  m_key = other.m_key;
  m_nBranch = other.m_nBranch;
  return *this;
}

void MorvBaseKey::SetObjectName(const char* name) {
  std::memset(m_key.Name, 0, kNameSize);
  if (name != nullptr) std::strncpy(m_key.Name, name, kNameSize);
  m_key.Name[kNameSize - 1] = 0;
}

// Bounded to the name field: a name read from a damaged node may lack its
// terminator, and must not make the comparison run into other bytes.
int MorvBaseKey::Compare(const DatabaseKeyB& other) const {
  return std::strncmp(m_key.Name, static_cast<const char*>(other.KeyBytes()), kNameSize);
}

int MorvBaseKey::operator==(const DatabaseKeyB& other) const { return Compare(other) == 0 ? 1 : 0; }

int MorvBaseKey::operator>(const DatabaseKeyB& other) const { return Compare(other) > 0 ? 1 : 0; }
