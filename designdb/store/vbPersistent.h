// Base of every record kept in a design database.
//
// An object lives in one block of the data file; its key lives in the B-tree
// of its class (tree slot GetVBClassIndex()) in the index file, named by the
// text of MakeKey and carrying the object's address and class ID.
//
// Stored object (the object area of a data-file block; the block header in
// front of it and the CRC-32 behind it belong to the block file):
//
//   offset 0   4  class ID (int32)
//   offset 4   4  own address: the address of offset 0 (int32)
//   offset 8   4  record version at write time (int32)
//   offset 12  .. the fields in the class's record order
//
// The first two words are vbObjectHeader. A record is never rewritten in
// place: PutObject frees the old block and key and stores a new block and key.
// Every public operation that touches the files holds CLock(database, 0),
// which costs nothing inside a lock this process already holds.
#pragma once

#include <string>

#include "store/vbTypes.h"

class POD;
class DatabaseKeyB;

// The 8 bytes in front of every stored object.
struct vbObjectHeader {
  vbINT32 ClassID;
  vbINT32 ObjectAddress;
};
static_assert(sizeof(vbObjectHeader) == 8, "the object header is two packed int32");

class vbPersistent {
public:
  // Pure operations, in slot order.
  virtual void Read(vbINT32 address) = 0;
  virtual void Write() = 0;
  // Stored length of the record version and the fields (object header excluded).
  virtual unsigned ObjectLength() const = 0;
  virtual bool CheckKey() const = 0;
  // Writes the key text into buffer (at least kKeyBufferSize bytes) and returns it.
  virtual char* MakeKey(char* buffer) const = 0;
  virtual vbINT32 GetVBClassID() const = 0;
  virtual int GetVBClassIndex() const = 0;
  virtual std::string GetVBClassName() const = 0;
  virtual int GetVBClassVer() const = 0;

  // Three "%11d" fields and the terminator need 34; the key name keeps at most 63.
  static constexpr int kKeyBufferSize = 64;

  void Connect(POD* database) { m_pDatabase = database; }
  void Connect(const POD* database) { m_pDatabase = const_cast<POD*>(database); }
  POD* GetDatabase() const { return m_pDatabase; }
  vbINT32 GetAddress() const { return m_nAddress; }

  void WriteObjectHeader(const vbObjectHeader& header, vbINT32 address);
  void ReadObjectHeader(vbObjectHeader& header, vbINT32 address);
  static unsigned StringFileLength(const std::string& s);
  void WriteString(const std::string& s, vbINT32 address);
  void ReadString(std::string& s, vbINT32 address);

  // Keyed operations, each under CLock(database, 0).
  void WriteObject(bool check);
  void ReadObject(vbINT32 address);
  bool FindObject();
  bool GetObject();
  void PutObject();
  bool RemoveObject();
  bool DeleteObject();

  // Scans of the data file for objects of this class, in storage order.
  vbINT32 FirstObject(vbINT32 from);
  vbINT32 NextObject(vbINT32 address);
  vbINT32 PrevObject(vbINT32 address);
  int CountObjects();

  // The key steps; a and b never influence the search (keys compare by name).
  bool Find(vbINT32 a, vbINT32 b);
  bool Add(vbINT32 address, vbINT32 classID);
  bool Remove(vbINT32 a, vbINT32 b);
  bool Delete(vbINT32 a, vbINT32 b);

  bool AddKey(DatabaseKeyB& key, DatabaseKeyB& scratch, unsigned slot, bool flush);
  bool FindKey(DatabaseKeyB& key, DatabaseKeyB& scratch, unsigned slot, bool flush);
  bool RemoveKey(DatabaseKeyB& key, DatabaseKeyB& scratch, unsigned slot, bool flush);

protected:
  vbPersistent() = default;
  vbPersistent(const vbPersistent&) = default;
  vbPersistent& operator=(const vbPersistent&) = default;
  // Records are values and are never deleted through this base.
  ~vbPersistent() = default;

  POD* m_pDatabase = nullptr; // not owned
  vbINT32 m_nAddress;         // object address in the data file; 0 until written or read

private:
  bool RemoveOrDelete(bool remove);
};
