// The record-class frame: everything a stored record class has in common,
// written once. A record class derives from vbRecord<Itself> and gives only
//
//   static constexpr const vbRecordClass& kClass = registry::CMessage;
//       its registry row (class ID, tree slot, record version, name, number
//       of key integers; see RecordRegistry.h)
//   std::array<vbINT32*, 3> KeyFields();
//       its key integers, in key order (null for unused places)
//   template <class V> void Fields(V& v);
//       its fields in file order, key integers included, with their version
//       gates (see vbRecordFields.h)
//   void SetDefaultAttributes();
//       its defaults; constructors call it after zeroing the members
//
// and its own operations. From those the frame builds Read, Write,
// ObjectLength, CheckKey, MakeKey, the four identity getters, Copy, the index
// rebuild scan (RebuildIndex), the removal walk over the key integers
// (RemoveTaskRecords) and the report preamble (vbReportScope).
//
// Exception trail: every frame operation, and every non-trivial operation of
// the record classes (wrap the body in morv::Relog), logs an exception of the
// family that passes through it once more with LException (anything else with
// LGenException) and throws it on unchanged.
#pragma once

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "session/CLock.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "session/RecordRegistry.h"
#include "store/vbPersistent.h"
#include "store/vbRecordFields.h"

class vbDatabase;

// The checks that open every static operation of a record class, in this
// order: no database (CNullPtr), index flag not 1 (CNoIndex), no index file
// (CNullPtr), no slot table (CNullPtr).
void vbCheckDatabase(const POD* pod);

// The data file of a checked database.
vbDatabase* vbDataFile(const POD* pod);

// Opening of a text report: the database checks, then the lock for the whole
// report; leaving the scope flushes every output stream and releases the lock.
class vbReportScope {
public:
  explicit vbReportScope(POD* pod);
  ~vbReportScope();
  vbReportScope(const vbReportScope&) = delete;
  vbReportScope& operator=(const vbReportScope&) = delete;

private:
  static POD* Checked(POD* pod);
  CLock m_lock;
};

// Rules of the reports, 80 characters and a line end.
inline constexpr const char* kRuleEquals =
    "================================================================================\n";
inline constexpr const char* kRuleDashes =
    "--------------------------------------------------------------------------------\n";

namespace vbframe {
// Non-template halves of the frame, shared by every record class.
void ReadRecord(vbPersistent& rec, vbINT32 address, vbINT32& addressField,
                void (*fields)(vbPersistent&, vbFieldReader&));
void WriteRecord(vbPersistent& rec, vbINT32& addressField,
                 void (*fields)(vbPersistent&, vbFieldWriter&));
bool CheckKey(int keyCount, const std::array<long, 3>& key);
char* MakeKey(int keyCount, const std::array<long, 3>& key, char* buffer);
int RebuildIndex(POD* pod, vbPersistent& rec, bool add);
// Bytes from the file's current position to its end.
unsigned long BytesToEnd(vbDatabase* file);
// The first key integer of every stored record of a class, in storage order:
// the int32 behind the record version (key integers are a record's first
// fields). Scans the data file, so it finds records whether indexed or not.
std::vector<int> FirstKeysOfClass(POD* pod, vbINT32 classID);
// Whether the class's tree holds the key made of the given integers.
bool KeyExists(POD* pod, const vbRecordClass& cls, const std::array<long, 3>& key);
} // namespace vbframe

template <class Derived> class vbRecord : public vbPersistent {
public:
  void Read(vbINT32 address) override {
    vbframe::ReadRecord(*this, address, m_nAddress, [](vbPersistent& p, vbFieldReader& r) {
      static_cast<Derived&>(p).Fields(r);
    });
  }
  void Write() override {
    vbframe::WriteRecord(*this, m_nAddress, [](vbPersistent& p, vbFieldWriter& w) {
      static_cast<Derived&>(p).Fields(w);
    });
  }
  unsigned ObjectLength() const override {
    vbFieldLength len;
    const_cast<Derived&>(self()).Fields(len);
    return 4 + len.Bytes();
  }
  bool CheckKey() const override { return vbframe::CheckKey(Derived::kClass.keyCount, Key()); }
  char* MakeKey(char* buffer) const override {
    return vbframe::MakeKey(Derived::kClass.keyCount, Key(), buffer);
  }
  vbINT32 GetVBClassID() const override { return vbINT32(Derived::kClass.id); }
  int GetVBClassIndex() const override { return Derived::kClass.slot; }
  std::string GetVBClassName() const override { return Derived::kClass.name; }
  int GetVBClassVer() const override { return Derived::kClass.version; }

  // Copies every own field, key integers included; the database binding and
  // the address stay this object's.
  void Copy(const Derived& other) {
    if (&other == &self())
      return;
    POD* db = m_pDatabase;
    const vbINT32 address = m_nAddress;
    self() = other;
    m_pDatabase = db;
    m_nAddress = address;
  }

  // The key integers, in key order (0 for unused places).
  std::array<long, 3> Key() const {
    std::array<long, 3> k{0, 0, 0};
    auto refs = const_cast<Derived&>(self()).KeyFields();
    for (int i = 0; i < 3; ++i)
      if (refs[i]) k[i] = long(*refs[i]);
    return k;
  }
  void SetKey(const std::array<long, 3>& k) {
    auto refs = self().KeyFields();
    for (int i = 0; i < 3; ++i)
      if (refs[i]) *refs[i] = k[i];
  }

  // Index rebuild (add true) or check (add false) for this class: scans the
  // data file and adds, or looks up, the key of every record of the class.
  // Returns the number of records; CIndexError when not all were added or
  // found. A key found counts only when it leads back to the record's own
  // address and class.
  static int RebuildIndex(POD* pod, bool add) {
    return morv::Relog(__FILE__, __LINE__, [&] {
      vbCheckDatabase(pod);
      CLock lock(pod, 0);
      Derived rec(pod);
      const int n = vbframe::RebuildIndex(pod, rec, add);
      lock.UnLock();
      return n;
    });
  }

protected:
  explicit vbRecord(POD* pod) {
    Connect(pod);
    m_nAddress = 0;
  }
  vbRecord(const vbRecord&) = default;
  vbRecord& operator=(const vbRecord&) = default;
  ~vbRecord() = default;

  // Removal of every record of a task, walking the key integers upward from
  // (task, first[, 0]): while the record with the current key exists it is
  // removed and the last key integer steps by 1; a three-key class walks its
  // second integer as the outer level. A failed removal returns false at once.
  // exists: GetObject (true) or FindObject (false) as the existence test.
  // noRecords: the result when the task has no record at all.
  static bool RemoveTaskRecords(POD* pod, int task, int first, bool useGet, bool noRecords) {
    return morv::Relog(__FILE__, __LINE__, [&] {
      vbCheckDatabase(pod);
      if (first < 0)
        throw CInvalidArgument(__FILE__, __LINE__);
      CLock lock(pod, 0);
      const bool removed = [&] {
        Derived rec(pod);
        auto exists = [&](long a, long b, long c) {
          rec.SetKey({a, b, c});
          return useGet ? rec.GetObject() : rec.FindObject();
        };
        constexpr int n = Derived::kClass.keyCount;
        if constexpr (n <= 1) {
          rec.SetKey({task, 0, 0});
          return rec.RemoveObject();
        } else if constexpr (n == 2) {
          if (!exists(task, first, 0))
            return noRecords;
          for (long k = first; exists(task, k, 0); ++k)
            if (!rec.RemoveObject())
              return false;
          return true;
        } else {
          if (!exists(task, first, 0))
            return noRecords;
          for (long outer = first; exists(task, outer, 0); ++outer)
            for (long k = 0; exists(task, outer, k); ++k)
              if (!rec.RemoveObject())
                return false;
          return true;
        }
      }();
      lock.UnLock(); // the commit of an outermost guard: its failure is the caller's
      return removed;
    });
  }

private:
  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};
