// Objects of one block file that the store remembers something about (a
// checksum owed, a checksum found right; see vbDatabase.h), each by its
// object address with its object length. The object's 4-byte checksum
// follows it, so an object with its checksum covers the bytes
// [address, address + length + 4).
//
// Found again by address, or by a byte range they overlap, at the cost of
// looking at the one or two pages a range lies in instead of searching all
// the objects: every object is listed under each page of kPageSize bytes that
// it or its checksum touches, so a range meets every object it overlaps in
// the lists of its own pages. Objects may overlap one another (a damaged file
// can make them): each is found all the same.
//
// What must stay true: an object is in the lists of exactly the pages it
// touches, once in each, and Size() counts objects, not list entries.
#pragma once

#include <cstddef>
#include <vector>

class vbObjectSpans {
public:
  static constexpr long long kPageSize = 4096;

  bool Empty() const { return m_nCount == 0; }
  std::size_t Size() const { return m_nCount; }
  // The length (and the tag) remembered for the object at address; false
  // when there is none.
  bool Find(long long address, long long& length, long long* tag = nullptr) const;
  // Remembers the object with a tag of the caller's (length and tag replaced
  // when it is there already); a negative address or length is no object
  // and is not remembered.
  void Set(long long address, long long length, long long tag = 0);
  void Erase(long long address);
  void Clear();
  // The addresses Overlapping finds; a few are kept without the heap, since
  // it is asked on every read and write of the store and mostly finds none.
  class Hits {
  public:
    void Add(long long address);
    std::size_t Size() const { return m_nCount; }
    long long operator[](std::size_t i) const { return m_More.empty() ? m_InPlace[i] : m_More[i]; }
    void SortDescending();

  private:
    static constexpr std::size_t kInPlace = 8;
    long long m_InPlace[kInPlace];
    std::size_t m_nCount = 0;
    std::vector<long long> m_More; // all of them, once there are more than kInPlace
  };
  // Finds every object whose bytes and checksum (only its checksum when
  // checksumOnly) overlap the n bytes at at, highest address first.
  void Overlapping(long long at, long long n, bool checksumOnly, Hits& out) const;
  // Every address, lowest first.
  std::vector<long long> Addresses() const;

private:
  struct Span {
    long long address;
    long long length;
    long long tag;
  };
  static long long FirstPage(long long address) { return address / kPageSize; }
  static long long LastPage(const Span& s) { return (s.address + s.length + 3) / kPageSize; }
  std::vector<Span>& List(long long page);

  std::vector<std::vector<Span>> m_Lists; // by page; grown to the highest page used
  std::vector<long long> m_Used;          // pages whose list was filled since Clear
  std::vector<bool> m_Listed;             // by page: in m_Used
  std::size_t m_nCount = 0;
};
