// What a rebuild sets aside: the salvage file it goes to, and the texts that
// name it in the log, in the report and in the salvage file.
//
// Salvage file <base>.salvage (text; appended to, never rewritten):
//   per rebuild that set something aside, one section:
//     "Rebuild of <data file>: " + MRebuildReport::Counts() + "\n"
//     per entry: "  " + MSetAside::Describe() + "\n", then its bytes as they
//     were in the old data file, 16 a line: "    <offset, 8 hex digits>  "
//     and the bytes in hex separated by blanks; a blank line ends the entry.
#include <cstdio>

#include "journal/MorvErr.h"
#include "maintenance/Maintenance.h"
#include "maintenance/RebuildParts.h"
#include "store/vbFileIO.h"

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items)
    text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::string Plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string MSetAside::Describe() const {
  std::string text;
  if (kind == kUnreadable) {
    text = "no valid block at offset " + std::to_string(offset) + " (" +
           Plural(bytes, "byte", "bytes") + ")";
    if (!lost.empty())
      text += "; the index had there: " + Joined(lost);
  } else {
    text = maintdetail::RecordName(classID, key);
    if (!key.empty() && !keyFromIndex)
      text += " (key as its damaged bytes read)";
    text += " at offset " + std::to_string(offset) + " (" + Plural(bytes, "byte", "bytes") + "): ";
    switch (kind) {
    case kChecksum: text += "the checksum does not match"; break;
    case kNotIndexed: text += "carried over, though no key of the index led to it"; break;
    default: text += "the block's status is damaged, and no key of the index leads to it"; break;
    }
  }
  if (!referredBy.empty())
    text += "; referred to by " + Joined(referredBy);
  return text;
}

std::string MRebuildReport::Counts() const {
  if (setAside.empty())
    return "Nothing was set aside.";
  long long objects = 0, objectBytes = 0, stretches = 0, stretchBytes = 0;
  for (const MSetAside& s : setAside) {
    if (s.kind == MSetAside::kUnreadable) {
      ++stretches;
      stretchBytes += s.bytes;
    } else {
      ++objects;
      objectBytes += s.bytes;
    }
  }
  return Plural(objects, "damaged object", "damaged objects") + " (" +
         Plural(objectBytes, "byte", "bytes") + ") and " +
         Plural(stretches, "unreadable stretch", "unreadable stretches") + " (" +
         Plural(stretchBytes, "byte", "bytes") + ") were set aside in " + salvageFile +
         "; the rebuilt database lacks them.";
}

std::string MRebuildReport::Listing() const {
  std::string text = Counts() + "\n";
  for (const MSetAside& s : setAside)
    text += s.Describe() + "\n";
  for (const MSetAside& s : carriedOver)
    text += s.Describe() + "\n";
  return text;
}

namespace maintdetail {

std::string HexLines(const std::string& bytes, long long offset) {
  std::string text;
  char piece[32];
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    std::snprintf(piece, sizeof piece, "    %08llx ", static_cast<unsigned long long>(offset) + at);
    text += piece;
    for (std::size_t i = at; i < bytes.size() && i < at + 16; ++i) {
      std::snprintf(piece, sizeof piece, " %02x", static_cast<unsigned char>(bytes[i]));
      text += piece;
    }
    text += "\n";
  }
  return text;
}

void SalvageFile::Append(const std::string& text) {
  const bool existed = vbio::Exists(m_sPath);
  const int fd = vbio::Open(m_sPath, true, !existed);
  if (fd < 0)
    throw CFileCreation(__FILE__, __LINE__);
  const long long before = vbio::Size(fd);
  bool ok = before >= 0 && vbio::WriteAt(fd, text.data(), text.size(), before) && vbio::Sync(fd);
  vbio::Close(fd);
  if (m_nBefore < 0) {
    m_nBefore = before;
    m_bExisted = existed;
  }
  ok = ok && (existed || vbio::SyncFolder(m_sPath));
  if (!ok)
    throw CFileWrite(__FILE__, __LINE__);
}

void SalvageFile::Undo() {
  if (m_nBefore < 0)
    return;
  if (!m_bExisted) {
    vbio::Remove(m_sPath);
  } else if (const int fd = vbio::Open(m_sPath, true, false); fd >= 0) {
    vbio::Truncate(fd, m_nBefore);
    vbio::Sync(fd);
    vbio::Close(fd);
  }
  m_nBefore = -1;
}

} // namespace maintdetail
