// Field visitors of the stored-record encoding.
//
// A record class (and a method-control block) lists its fields once, in file
// order, in a member template
//
//     template <class V> void Fields(V& v) {
//       v(m_nTaskID);                  // int32      4 bytes
//       v(m_strName);                  // string     uint32 n, n bytes (empty: n = 1, one NUL)
//       v(m_mdValues);                 // array      uint32 count, count items
//       if (v.Since(2)) v(m_mnLocked); // added in record version 2
//     }
//
// and the three visitors below give its stored length, write it and read it
// back from that one list. Encodings, all integers little-endian:
//
//   int32 / uint32         4 bytes
//   float64                8 bytes, the host's own byte order
//   string                 uint32 n, then n bytes without terminator; an empty
//                          string is n = 1 and one NUL byte (5 bytes in all);
//                          reading stops the text at the first NUL
//   array of int32/float64 uint32 count, then the items back to back
//   array of strings       uint32 count, then that many strings
//   array of rows          uint32 row count, then each row as an array
//
// Version gates. `Since(k)`: the field exists in records of version k and
// later (records of the own class). `After(t, d)`: the field of a
// method-control block exists when its owner is a task record of version > t
// or a design-control record of version > d. Writers and the length always
// take every field: records are always written in the newest layout.
//
// Reading never trusts a stored count: the reader knows how many bytes of the
// record are left, and a length or count whose items cannot fit in them is
// refused with CFileRead before anything is allocated.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "store/vbTypes.h"

class vbDatabase;

namespace vbfield {

// Items that are transferred as one block of bytes (their memory form is
// their file form).
template <class T>
inline constexpr bool kIsPlain =
    std::is_same_v<T, vbINT32> || std::is_same_v<T, vbUINT32> || std::is_same_v<T, vbFLOAT64>;

// Stored size of a string field.
inline unsigned StringLength(const std::string& s) {
  return s.empty() ? 5u : static_cast<unsigned>(s.size()) + 4u;
}

// The smallest number of bytes one stored item of type T can take; used to
// refuse counts that cannot fit in what is left of a record.
template <class T> constexpr unsigned MinStoredSize() {
  if constexpr (kIsPlain<T>)
    return sizeof(T);
  else
    return 4; // a string or a nested array starts with its 4-byte count
}

} // namespace vbfield

// Stored length of a field list.
class vbFieldLength {
public:
  static constexpr bool kReading = false;
  bool Since(int) const { return true; }
  bool After(int, int) const { return true; }
  void UseVersionAsTask() {}
  void UseVersionAsDesignControl() {}

  void operator()(const vbINT32&) { m_nBytes += 4; }
  void operator()(const vbUINT32&) { m_nBytes += 4; }
  void operator()(const vbFLOAT64&) { m_nBytes += 8; }
  void operator()(const std::string& s) { m_nBytes += vbfield::StringLength(s); }
  template <class T> void operator()(const std::vector<T>& v) {
    m_nBytes += 4;
    if constexpr (vbfield::kIsPlain<T>)
      m_nBytes += static_cast<unsigned>(v.size() * sizeof(T));
    else
      for (const T& x : v) (*this)(x);
  }
  // A method-control block embedded in its owner's record.
  template <class B> void Block(const B& b) { const_cast<B&>(b).Fields(*this); }

  unsigned Bytes() const { return m_nBytes; }

private:
  unsigned m_nBytes = 0;
};

// Writes a field list at the data file's current position. The encoded
// fields are collected and written by Finish() as one verified write without
// flush: every byte is still read back and compared, at a fraction of the
// cost of one write and read-back per field. Nothing reaches the file without
// Finish().
class vbFieldWriter {
public:
  static constexpr bool kReading = false;
  explicit vbFieldWriter(vbDatabase* file) : m_pFile(file) {}
  // Writes what was collected at the current position; the writer is empty
  // afterwards.
  void Finish();
  bool Since(int) const { return true; }
  bool After(int, int) const { return true; }
  void UseVersionAsTask() {}
  void UseVersionAsDesignControl() {}

  void operator()(const vbINT32& v) { Put(&v, sizeof v); }
  void operator()(const vbUINT32& v) { Put(&v, sizeof v); }
  void operator()(const vbFLOAT64& v) { Put(&v, sizeof v); }
  void operator()(const std::string& s);
  template <class T> void operator()(const std::vector<T>& v) {
    Count(v.size());
    if constexpr (vbfield::kIsPlain<T>)
      Put(v.data(), v.size() * sizeof(T));
    else
      for (const T& x : v) (*this)(x);
  }
  template <class B> void Block(const B& b) { const_cast<B&>(b).Fields(*this); }

  void Put(const void* bytes, std::size_t n);

private:
  void Count(std::size_t n);
  vbDatabase* m_pFile;
  std::string m_strBytes;
};

// Reads a field list from the data file's current position, within a budget
// of bytes (what is left of the record's object area).
class vbFieldReader {
public:
  static constexpr bool kReading = true;
  // version: the record version stored in the record being read.
  vbFieldReader(vbDatabase* file, unsigned long budget, int version)
      : m_pFile(file), m_nLeft(budget), m_nVersion(version) {}

  int Version() const { return m_nVersion; }
  bool Since(int k) const { return m_nVersion >= k; }
  bool After(int task, int design) const {
    return m_nTaskVersion > task || m_nDesignVersion > design;
  }
  // Which owner's version selects the fields of the embedded method controls.
  void UseVersionAsTask() { m_nTaskVersion = m_nVersion; m_nDesignVersion = 0; }
  void UseVersionAsDesignControl() { m_nTaskVersion = 0; m_nDesignVersion = m_nVersion; }
  void SetBlockVersions(int taskVersion, int designControlVersion) {
    m_nTaskVersion = taskVersion;
    m_nDesignVersion = designControlVersion;
  }

  void operator()(vbINT32& v) { Get(&v, sizeof v); }
  void operator()(vbUINT32& v) { Get(&v, sizeof v); }
  void operator()(vbFLOAT64& v) { Get(&v, sizeof v); }
  void operator()(std::string& s);
  template <class T> void operator()(std::vector<T>& v) {
    const std::size_t n = Count(vbfield::MinStoredSize<T>());
    v.assign(n, T());
    if constexpr (vbfield::kIsPlain<T>)
      Get(v.data(), n * sizeof(T));
    else
      for (T& x : v) (*this)(x);
  }
  template <class B> void Block(B& b) { b.Fields(*this); }

  // A count word, checked against the bytes left for items of at least
  // itemSize bytes each.
  std::size_t Count(unsigned itemSize);
  void Get(void* bytes, std::size_t n);
  unsigned long Left() const { return m_nLeft; }

private:
  vbDatabase* m_pFile;
  unsigned long m_nLeft;
  int m_nVersion;
  int m_nTaskVersion = 0;
  int m_nDesignVersion = 0;
};
