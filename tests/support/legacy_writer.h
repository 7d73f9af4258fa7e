// Writes stored records byte by byte, in layouts that the current record
// classes no longer write (older record versions) or that are damaged on
// purpose. Header-only: it needs libMorvBase, which only the test programs
// that include it link.
//
//   morvtest::RecordBytes body;
//   body.Int(7).Str("name").Ints({1, 2});            // the fields after the version
//   morvtest::StoreRecord(pod, registry::CDBCtrl, 1, {}, body);
//
// StoreRecord puts the bytes into a new data-file block behind the object
// header and the given record version, writes the block's checksum and adds
// the key (replacing a stored record with the same key).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "store/vbDatabase.h"
#include "store/vbPersistent.h"
#include "store/vbRecord.h"

namespace morvtest {

// The field encodings of a stored record, appended one by one.
class RecordBytes {
public:
  RecordBytes& Int(std::int32_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
      m_s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  RecordBytes& Count(std::uint32_t n) { return Int(static_cast<std::int32_t>(n)); }
  RecordBytes& Real(double d) {
    char b[8];
    std::memcpy(b, &d, 8);
    m_s.append(b, 8);
    return *this;
  }
  // The string form: length and bytes; an empty string is length 1 and a NUL.
  RecordBytes& Str(const std::string& s) {
    if (s.empty())
      return Count(1).Raw(std::string(1, '\0'));
    return Count(static_cast<std::uint32_t>(s.size())).Raw(s);
  }
  RecordBytes& Ints(const std::vector<std::int32_t>& v) {
    Count(static_cast<std::uint32_t>(v.size()));
    for (std::int32_t x : v) Int(x);
    return *this;
  }
  RecordBytes& Reals(const std::vector<double>& v) {
    Count(static_cast<std::uint32_t>(v.size()));
    for (double x : v) Real(x);
    return *this;
  }
  RecordBytes& Rows(const std::vector<std::vector<double>>& m) {
    Count(static_cast<std::uint32_t>(m.size()));
    for (const auto& r : m) Reals(r);
    return *this;
  }
  RecordBytes& Strs(const std::vector<std::string>& v) {
    Count(static_cast<std::uint32_t>(v.size()));
    for (const auto& s : v) Str(s);
    return *this;
  }
  RecordBytes& Raw(const std::string& bytes) {
    m_s += bytes;
    return *this;
  }
  const std::string& Bytes() const { return m_s; }

private:
  std::string m_s;
};

// A record of any registered class made of given bytes.
class RawRecord : public vbPersistent {
public:
  RawRecord(POD* pod, const vbRecordClass& cls, int version, std::array<long, 3> key,
            std::string body)
      : m_cls(cls), m_nVersion(version), m_key(key), m_body(std::move(body)) {
    Connect(pod);
    m_nAddress = 0;
  }
  void Read(vbINT32) override { throw CInvalidArgument(__FILE__, __LINE__); }
  void Write() override {
    vbDatabase* f = m_pDatabase->DataFile();
    const vbINT32 a = f->Alloc(ObjectLength() + 8, vbDBFirstFit);
    m_nAddress = a;
    WriteObjectHeader(vbObjectHeader{vbINT32(m_cls.id), a}, a);
    const vbINT32 v(m_nVersion);
    f->Write(&v, 4, vbCurrAddress, false, true);
    if (!m_body.empty())
      f->Write(m_body.data(), m_body.size(), vbCurrAddress, false, true);
    f->WriteObjectChecksum(a);
    if (!Add(a, vbINT32(m_cls.id)))
      throw CAddKey(__FILE__, __LINE__);
  }
  unsigned ObjectLength() const override { return 4 + static_cast<unsigned>(m_body.size()); }
  bool CheckKey() const override { return vbframe::CheckKey(m_cls.keyCount, m_key); }
  char* MakeKey(char* b) const override { return vbframe::MakeKey(m_cls.keyCount, m_key, b); }
  vbINT32 GetVBClassID() const override { return vbINT32(m_cls.id); }
  int GetVBClassIndex() const override { return m_cls.slot; }
  std::string GetVBClassName() const override { return m_cls.name; }
  int GetVBClassVer() const override { return m_nVersion; }

private:
  const vbRecordClass& m_cls;
  int m_nVersion;
  std::array<long, 3> m_key;
  std::string m_body;
};

// Stores the record (replacing one with the same key) and returns its object
// address.
inline long StoreRecord(POD* pod, const vbRecordClass& cls, int version,
                        std::array<long, 3> key, const RecordBytes& body) {
  RawRecord r(pod, cls, version, key, body.Bytes());
  r.PutObject();
  return long(r.GetAddress());
}

} // namespace morvtest
