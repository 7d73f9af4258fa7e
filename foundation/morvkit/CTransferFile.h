// Transfer files: the files through which values pass between the system
// and an analysis program (the design-variable file it reads, the response
// file it writes, and the per-point files of the parallel evaluation).
//
// Layout: plain text, one value per line, written as "%24.16e\n": right-
// aligned in 24 characters, 16 digits after the decimal point. That is 17
// significant digits, so every finite double reads back bit for bit.
// Infinities and NaNs are written as the C library spells them, but never
// read back: a piece that begins with a letter ("inf", "nan") is refused,
// and so is a number that is not finite ("-inf", "+nan", "1e999", whose
// overflow strtod answers with an infinity).
//
// Reading a line: the separators are blank, tab, form feed, carriage return,
// line end, comma and semicolon. The first piece of the line (after any
// leading separators) must be a whole number in the forms strtod takes;
// pieces after it are ignored, and so are the lines after the last value
// asked for. A last line without a line end counts. The first line that is
// not a number ends the reading.
//
// Reading never throws for what the file holds: a missing file, too few
// values or a line that is not a number is a result, which the evaluation
// turns into a failed analysis of that design.
//
// Names: the evaluation keeps the transfer files in its work directory, and
// the names come from the stored task or a request file, so they must be
// plain relative names that stay inside that directory (NameFault, CheckName).
#pragma once

#include "journal/MorvErr.h"

#include <span>
#include <string>

struct CTransferResult {
  enum class EStatus {
    kOk,
    kCannotWrite, // Write: the file could not be created or written; m_nErrno
    kMissing,     // Read: the file could not be opened; m_nErrno
    kTooFew,      // Read: the file ended after m_nRead of m_nExpected values
    kNotANumber,  // Read: line m_nLine is not a number; m_eReason says why
    kReadError    // Read: the file could not be read; m_nErrno
  };
  // Why a line is not a number, in the order the tests are made.
  enum class EReason {
    kNone,
    kNothing,  // the line holds no piece at all (empty, or separators only)
    kLetter,   // the piece begins with a letter ("nan", "abc")
    kNoNumber, // the piece does not begin with a number ("-x", ".")
    kTrailing, // the number ends before the piece does ("2.0abc")
    kNotFinite // the piece is a number that is not finite ("-inf", "-nan", "1e999")
  };

  EStatus m_eStatus = EStatus::kOk;
  EReason m_eReason = EReason::kNone;
  int m_nErrno = 0;
  int m_nExpected = 0; // values asked for
  int m_nRead = 0;     // values read before the reading ended
  int m_nLine = 0;     // kNotANumber: the line's number, counted from 1
  std::string m_sLine;  // kNotANumber: the line without its line end
  std::string m_sPiece; // kNotANumber: the piece that was to be a number

  bool Ok() const { return m_eStatus == EStatus::kOk; }
};

// What a transfer-file name must satisfy.
enum class ENameRule {
  kInWorkDir, // relative, not empty, no ".." component, no line break, no
              // white space at either end
  kPlainFile  // as kInWorkDir, and no "/" at all and no leading "-": the name
              // is handed to copy programs, which would take it as an option
};

// A transfer-file name refused by CheckName; the message names the name and
// the reason.
class CTransferNameErr : public CMorvErr {
public:
  CTransferNameErr(const char* file, int line, const std::string& name, const char* reason);
};

class CTransferFile {
public:
  // Writes values to path, one per line; an existing file of that name is
  // replaced (never written through a link planted under the name).
  static CTransferResult Write(const std::string& path, std::span<const double> values);
  // Reads values.size() values from path into values. Values before a line
  // that failed are stored; those after it are left as they were.
  static CTransferResult Read(const std::string& path, std::span<double> values);
  // Reads the first values.size() numbers of one line (the pieces between
  // the separators above, each a whole number as for Read; pieces after them
  // are ignored), as the parallel evaluation reads a design's line of its
  // request file. A missing piece is kNothing. On failure m_nRead values are
  // stored, m_sLine is the line and m_sPiece the piece; m_nLine stays 0, the
  // caller knows the line's place.
  static CTransferResult ReadLine(const std::string& line, std::span<double> values);

  // Why name is refused under rule ("the name is empty", "the name is
  // absolute", "the name has a line break", "the name begins or ends with
  // white space", "the name has a \"..\" component", "the name has a \"/\"",
  // "the name begins with \"-\""), or null when it is accepted.
  static const char* NameFault(const std::string& name, ENameRule rule);
  // Throws CTransferNameErr when NameFault refuses the name.
  static void CheckName(const std::string& name, ENameRule rule);
};
