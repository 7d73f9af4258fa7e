/*
 * Passes lists of doubles between programs as text, one number to a line when a file is written or
 * read, or several on one line for ReadLine. Both readers hand their text to Convert, which takes
 * one piece at a time and says why a piece is no number; they stop at the first bad one, leaving
 * the values before it already stored in the caller's span and counted in m_nRead. Write and Read
 * use the path as given. Names are judged separately by NameFault, whose answer CheckName turns
 * into an exception.
 */
#include "morvkit/CTransferFile.h"

#include "journal/CreateFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Sixteen digits after the point make 17 significant ones, enough for strtod to give back the
// identical double. The width of 24 fits the longest finite case, such as
// -1.2345678901234567e-300.
constexpr const char* kValueFormat = "%24.16e\n";
// A run of separators counts as one, so "1,,2" holds two numbers and no empty field.
constexpr const char* kSeparators = " \t\f\r\n,;";

struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// getline allocates and enlarges the buffer with malloc, so it must be released with free. One
// buffer serves all lines of a file.
struct LineBuffer {
  char* data = nullptr;
  size_t size = 0;
  ~LineBuffer() { free(data); }
};

// Converts the piece of line that begins at or after pos into value and
// moves pos past it; kNone when the piece is a number.
CTransferResult::EReason Convert(const std::string& line, size_t& pos, double& value, std::string& piece) {
  using EReason = CTransferResult::EReason;
  const size_t begin = line.find_first_not_of(kSeparators, pos);
  if (begin == std::string::npos) {
    pos = line.size();
    piece.clear();
    return EReason::kNothing;
  }
  // Without a further separator the search gives npos, which min turns into the end of the line.
  // For "1.5, abc" the first call takes "1.5" and leaves pos at 3; the next skips to 5 and takes
  // "abc".
  pos = std::min(line.find_first_of(kSeparators, begin), line.size());
  piece = line.substr(begin, pos - begin);
  // strtod would accept "inf" and "nan", so a leading letter is refused before it is called.
  if (std::isalpha(static_cast<unsigned char>(piece[0])))
    return EReason::kLetter;
  char* end = nullptr;
  const double v = std::strtod(piece.c_str(), &end);
  if (end == piece.c_str())
    return EReason::kNoNumber;
  // "-inf", "-nan" and a number too large for a double (strtod answers its
  // overflow with an infinity) are no values an analysis can hand back.
  if (!std::isfinite(v))
    return EReason::kNotFinite;
  // The value is stored even when text follows it: "1.5D+03" stores 1.5 and answers kTrailing, as
  // strtod stops at the D.
  value = v;
  return *end == '\0' ? EReason::kNone : EReason::kTrailing;
}
} // namespace

CTransferNameErr::CTransferNameErr(const char* file, int line, const std::string& name, const char* reason)
    : CMorvErr(file, line, ("Refused the transfer file name \"" + name + "\": " + reason).c_str()) {}

CTransferResult CTransferFile::Write(const std::string& path, std::span<const double> values) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CTransferResult r;
    r.m_nExpected = static_cast<int>(values.size());
    FILE* raw = morv::OpenCreatedFile(path.c_str(), "w");
    bool ok = raw != nullptr;
    if (ok) {
      for (const double v : values)
        ok = ok && fprintf(raw, kValueFormat, v) > 0;
      // fclose stands first so that the stream is closed even after a failed fprintf.
      ok = fclose(raw) == 0 && ok; // a full disk may show only when flushing
    }
    if (!ok) {
      r.m_eStatus = CTransferResult::EStatus::kCannotWrite;
      r.m_nErrno = errno;
    }
    return r;
  });
}

CTransferResult CTransferFile::Read(const std::string& path, std::span<double> values) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    using EStatus = CTransferResult::EStatus;
    CTransferResult r;
    r.m_nExpected = static_cast<int>(values.size());
    const FilePtr f(fopen(path.c_str(), "re"));
    if (!f) {
      r.m_eStatus = EStatus::kMissing;
      r.m_nErrno = errno;
      return r;
    }
    LineBuffer buf;
    for (double& value : values) {
      errno = 0;
      const ssize_t length = getline(&buf.data, &buf.size, f.get());
      if (length < 0) {
        // getline answers -1 both at the end of the file and on an error; only ferror tells them
        // apart.
        r.m_eStatus = ferror(f.get()) ? EStatus::kReadError : EStatus::kTooFew;
        r.m_nErrno = ferror(f.get()) ? errno : 0;
        return r;
      }
      std::string line(buf.data, static_cast<size_t>(length));
      // On a blank line the search gives npos, and npos + 1 is 0, so everything is erased and
      // Convert answers kNothing: blank lines are not skipped.
      line.erase(line.find_last_not_of("\r\n") + 1);
      std::string piece;
      size_t pos = 0;
      r.m_eReason = Convert(line, pos, value, piece);
      if (r.m_eReason != CTransferResult::EReason::kNone) {
        r.m_eStatus = EStatus::kNotANumber;
        r.m_nLine = r.m_nRead + 1;
        r.m_sLine = line;
        r.m_sPiece = piece;
        return r;
      }
      ++r.m_nRead;
    }
    return r;
  });
}

CTransferResult CTransferFile::ReadLine(const std::string& line, std::span<double> values) {
  CTransferResult r;
  r.m_nExpected = static_cast<int>(values.size());
  size_t pos = 0;
  for (double& value : values) {
    std::string piece;
    r.m_eReason = Convert(line, pos, value, piece);
    if (r.m_eReason != CTransferResult::EReason::kNone) {
      r.m_eStatus = CTransferResult::EStatus::kNotANumber;
      r.m_sLine = line;
      r.m_sPiece = piece;
      return r;
    }
    ++r.m_nRead;
  }
  return r;
}

// Returns the reason for refusal, or nullptr for an acceptable name. The empty test must come
// first, since the later ones look at the first and last characters.
const char* CTransferFile::NameFault(const std::string& name, ENameRule rule) {
  if (name.empty())
    return "the name is empty";
  if (name[0] == '/')
    return "the name is absolute";
  // The parallel request file holds each name on a line of its own, trimmed;
  // a name it would break or change must not run differently serially.
  if (name.find_first_of("\r\n") != std::string::npos)
    return "the name has a line break";
  if (std::isspace(static_cast<unsigned char>(name.front())) ||
      std::isspace(static_cast<unsigned char>(name.back())))
    return "the name begins or ends with white space";
  // Compares whole components: "a/../b" is refused at its second one, while "a..b" passes.
  for (size_t begin = 0; begin <= name.size();) {
    size_t end = name.find('/', begin);
    if (end == std::string::npos)
      end = name.size();
    if (name.compare(begin, end - begin, "..") == 0)
      return "the name has a \"..\" component";
    begin = end + 1;
  }
  if (rule == ENameRule::kPlainFile) {
    if (name.find('/') != std::string::npos)
      return "the name has a \"/\"";
    if (name[0] == '-')
      return "the name begins with \"-\"";
  }
  return nullptr;
}

void CTransferFile::CheckName(const std::string& name, ENameRule rule) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (const char* reason = NameFault(name, rule))
      throw CTransferNameErr(__FILE__, __LINE__, name, reason);
  });
}
