#include "store/vbRecord.h"

#include <cstring>
#include <new>

#include "store/MorvBaseKey.h"
#include "session/POD.h"
#include "store/vBtree.h"
#include "store/vbDatabase.h"

void vbCheckDatabase(const POD* pod) {
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  if (pod->UseIndex() != 1)
    throw CNoIndex(__FILE__, __LINE__);
  if (!pod->IndexFile())
    throw CNullPtr(__FILE__, __LINE__);
  if (!pod->Slots())
    throw CNullPtr(__FILE__, __LINE__);
}

vbDatabase* vbDataFile(const POD* pod) {
  if (!pod || !pod->DataFile())
    throw CNullPtr(__FILE__, __LINE__);
  return pod->DataFile();
}

POD* vbReportScope::Checked(POD* pod) {
  vbCheckDatabase(pod);
  return pod;
}

vbReportScope::vbReportScope(POD* pod) : m_lock(Checked(pod), 0) {}

vbReportScope::~vbReportScope() { fflush(nullptr); }

// ---------------------------------------------------------------------------
// Field visitors

void vbFieldWriter::Put(const void* bytes, std::size_t n) {
  m_strBytes.append(static_cast<const char*>(bytes), n);
}

void vbFieldWriter::Finish() {
  if (!m_strBytes.empty())
    m_pFile->Write(m_strBytes.data(), m_strBytes.size(), vbCurrAddress, false, true);
  m_strBytes.clear();
}

void vbFieldWriter::Count(std::size_t n) {
  const vbUINT32 count(static_cast<unsigned long>(n));
  Put(&count, sizeof count);
}

void vbFieldWriter::operator()(const std::string& s) {
  // An empty string is stored as the length 1 and one NUL byte.
  if (s.empty()) {
    Count(1);
    const char nul = '\0';
    Put(&nul, 1);
  } else {
    Count(s.size());
    Put(s.data(), s.size());
  }
}

void vbFieldReader::Get(void* bytes, std::size_t n) {
  if (n == 0)
    return;
  if (n > m_nLeft)
    throw CFileRead(__FILE__, __LINE__);
  m_pFile->Read(bytes, n, vbINT32(-1));
  m_nLeft -= n;
}

std::size_t vbFieldReader::Count(unsigned itemSize) {
  vbUINT32 count(0ul);
  Get(&count, sizeof count);
  const unsigned long n = count;
  // A count whose items cannot fit in what is left of the record is damage,
  // not a reason to allocate.
  if (itemSize > 0 && n > m_nLeft / itemSize)
    throw CFileRead(__FILE__, __LINE__);
  return n;
}

void vbFieldReader::operator()(std::string& s) {
  const std::size_t n = Count(1);
  std::vector<char> buf;
  try {
    buf.resize(n + 1);
  } catch (const std::bad_alloc&) {
    throw CMemoryAlloc(__FILE__, __LINE__);
  }
  Get(buf.data(), n);
  buf[n] = '\0';
  s.assign(buf.data()); // the text ends at the first NUL
}

// ---------------------------------------------------------------------------
// The frame

namespace vbframe {

unsigned long BytesToEnd(vbDatabase* file) {
  const long pos = file->FilePosition();
  const long size = vbDatabase::FileSize(file->GetFileName());
  return (size > pos && pos >= 0) ? static_cast<unsigned long>(size - pos) : 0;
}

void ReadRecord(vbPersistent& rec, vbINT32 address, vbINT32& addressField,
                void (*fields)(vbPersistent&, vbFieldReader&)) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbDatabase* file = vbDataFile(rec.GetDatabase());
    const unsigned long length = file->ObjectLength(address);
    vbObjectHeader header;
    rec.ReadObjectHeader(header, address);
    if (header.ClassID != rec.GetVBClassID())
      throw CBadClassID(__FILE__, __LINE__);
    if (length < sizeof header + 4)
      throw CFileRead(__FILE__, __LINE__);
    vbFieldReader reader(file, length - sizeof header, 0);
    vbINT32 version;
    reader(version);
    vbFieldReader body(file, reader.Left(), static_cast<int>(long(version)));
    fields(rec, body);
    if (!file->ObjectChecksumHolds(address, length)) // the length read above
      throw CChecksum(__FILE__, __LINE__);
    addressField = address;
  });
}

void WriteRecord(vbPersistent& rec, vbINT32& addressField,
                 void (*fields)(vbPersistent&, vbFieldWriter&)) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbDatabase* file = vbDataFile(rec.GetDatabase());
    const vbINT32 address = file->Alloc(rec.ObjectLength() + 8, vbDBFirstFit);
    if (long(address) == 0)
      throw CMemoryAlloc(__FILE__, __LINE__);
    addressField = address;
    const vbObjectHeader header{rec.GetVBClassID(), address};
    rec.WriteObjectHeader(header, address);
    vbFieldWriter writer(file);
    writer(vbINT32(rec.GetVBClassVer()));
    fields(rec, writer);
    writer.Finish();
    file->WriteObjectChecksum(address);
    // A record whose key cannot be added (most often: the key is already
    // stored) would stay behind as an unindexed block that a later index
    // rebuild meets as a duplicate; it is freed again before the failure
    // passes on.
    bool added = false;
    try {
      added = rec.Add(address, rec.GetVBClassID());
    } catch (...) {
      file->Remove(address);
      throw;
    }
    if (!added) {
      file->Remove(address);
      throw CAddKey(__FILE__, __LINE__);
    }
  });
}

bool CheckKey(int keyCount, const std::array<long, 3>& k) {
  switch (keyCount) {
  case 0: return true;
  case 1: return k[0] > 0;
  case 2: return k[0] >= 1 && k[1] >= 0;
  default: return k[0] >= 1 && k[1] >= 0 && k[2] >= 0;
  }
}

namespace {

constexpr int kKeyFieldWidth = 11;

// One key integer as "%11d" writes it: right-aligned in 11 characters,
// padded with blanks, '-' before a negative number (INT_MIN fills all 11).
// Every lookup and store makes a key, so the text is made here rather than
// by the formatted-print machinery; the bytes are the same.
char* PutKeyField(char* out, int v) {
  char digits[kKeyFieldWidth];
  int n = 0;
  const bool negative = v < 0;
  unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(static_cast<long long>(v))
                                  : static_cast<unsigned long long>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) digits[n++] = '-';
  for (int i = n; i < kKeyFieldWidth; ++i) *out++ = ' ';
  while (n > 0) *out++ = digits[--n];
  return out;
}

} // namespace

char* MakeKey(int keyCount, const std::array<long, 3>& k, char* buffer) {
  // At most three fields and the terminator: 34 of kKeyBufferSize bytes.
  static_assert(3 * kKeyFieldWidth + 1 <= vbPersistent::kKeyBufferSize);
  char* end = buffer;
  switch (keyCount) {
  case 0: end = PutKeyField(end, 1); break;
  case 1: end = PutKeyField(end, int(k[0])); break;
  case 2:
    end = PutKeyField(end, int(k[0]));
    end = PutKeyField(end, int(k[1]));
    break;
  default:
    end = PutKeyField(end, int(k[0]));
    end = PutKeyField(end, int(k[1]));
    end = PutKeyField(end, int(k[2]));
    break;
  }
  *end = '\0';
  return buffer;
}

namespace {
// Whether the record's key is in its class's tree and leads back to the
// object at address: an index kept from before a compaction holds every key,
// but at addresses where the records no longer are.
bool KeyLeadsTo(vbPersistent& rec, vbINT32 address, vbINT32 classID) {
  if (!rec.CheckKey())
    throw CInvalidKey(__FILE__, __LINE__);
  char name[vbPersistent::kKeyBufferSize];
  MorvBaseKey key(rec.MakeKey(name), vbINT32(0L), vbINT32(0L)), scratch;
  return rec.FindKey(key, scratch, static_cast<unsigned>(rec.GetVBClassIndex()), true) &&
         key.GetObjectAddress() == address && key.GetClassID() == classID;
}
} // namespace

int RebuildIndex(POD* pod, vbPersistent& rec, bool add) {
  vbDatabase* file = vbDataFile(pod);
  const vbINT32 classID = rec.GetVBClassID();
  const long end = vbDatabase::FileSize(file->GetFileName());
  const long headerSize = file->VBHeaderSize();
  long pos = file->FindFirstVB(vbINT32(0));
  if (pos == 0)
    throw CNoObjectsExist(__FILE__, __LINE__);
  int found = 0, keyed = 0;
  while (pos > 0 && pos < end) {
    // The raw block header: a damaged block is skipped by resynchronising on
    // the next valid check word rather than ending the scan.
    vbBlockHeader block;
    file->Read(&block, sizeof block, vbINT32(pos));
    const unsigned long length = block.Length;
    if (!file->IsValid(block.CheckWord) || length < static_cast<unsigned long>(headerSize)) {
      pos = file->FindNextVB(vbINT32(pos));
      continue;
    }
    if (block.Status == 'N') {
      const vbINT32 object(pos + headerSize);
      vbObjectHeader header;
      file->Read(&header, sizeof header, object);
      if (header.ClassID == classID) {
        ++found;
        rec.Read(object);
        if (add) {
          if (!rec.Add(object, classID))
            throw CAddKey(__FILE__, __LINE__);
          ++keyed;
        } else if (KeyLeadsTo(rec, object, classID)) {
          ++keyed;
        }
      }
    }
    pos += static_cast<long>(length);
  }
  if (found != keyed)
    throw CIndexError(__FILE__, __LINE__);
  return found;
}

std::vector<int> FirstKeysOfClass(POD* pod, vbINT32 classID) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    vbDatabase* file = vbDataFile(pod);
    std::vector<int> keys;
    for (vbINT32 a = file->FindFirstObject(vbINT32(0)); long(a) != 0;
         a = file->FindNextObject(a)) {
      struct {
        vbObjectHeader header;
        vbINT32 version;
        vbINT32 key;
      } head;
      file->Read(&head, sizeof head, a);
      if (head.header.ClassID == classID)
        keys.push_back(static_cast<int>(long(head.key)));
    }
    return keys;
  });
}

bool KeyExists(POD* pod, const vbRecordClass& cls, const std::array<long, 3>& k) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    if (!CheckKey(cls.keyCount, k))
      throw CInvalidKey(__FILE__, __LINE__);
    CLock lock(pod, 0);
    vBtree* tree = pod->Index(static_cast<unsigned>(cls.slot));
    if (!tree)
      throw CNullPtr(__FILE__, __LINE__);
    char name[vbPersistent::kKeyBufferSize];
    MorvBaseKey key(MakeKey(cls.keyCount, k, name), vbINT32(0), vbINT32(cls.id)), scratch;
    return tree->Find(key, scratch, true);
  });
}

} // namespace vbframe
