/*
 * Builds the log messages of the experiment design from numeric codes and stored response names.
 * Each message function joins its fixed texts, the caller's head and tail and the looked-up names
 * into one string, and logs it only once it is complete. Design and model names come from fixed
 * tables through the codes in the CDB passed in, while a response name is read from the run
 * database by task ID. The lookups return new[] memory, which the internal helpers take over and
 * free at once.
 */
#include "expgen/DOEMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CLogTime.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "tables/CDResp.h"

namespace {

// The source name the exceptions passing through these functions are logged
// with.
constexpr const char* kSource = "message_doe";
constexpr const char* kUnknown = "Unknown";

// Indexed by DOE method code 0-11; 12 and 13 have no name of their own.
constexpr const char* kDesignNames[] = {
    "Factorial", "Composite", "Box-Behnken", "Plackett-Burman", "Notz",   "Koshal",
    "Rechtschaffner", "Hybrid", "Taguchi", "Simplex", "Random", "User-Supplied"};

// The position is the model code, and GetNameModel takes its upper bound from the array size, so a
// new name belongs at the end.
constexpr const char* kModelNames[] = {"Linear", "Linear with Interactions",
                                       "Quadratic without Interactions", "Full Quadratic",
                                       "Mixed Forward Regression"};

// Texts of the stepwise regression's failure codes 61-69.
constexpr const char* kRegrTexts[] = {
    "     Error when initializing regression parameters.\n",
    "     Error in constructing the covariance matrix.\n",
    "     Error in calculating the probability values for the t-statistic.\n",
    "     Error in updating the design matrix with a new design point.\n",
    "     Error in calculating regression coefficients of the model.\n",
    "     Error in inverting X'X matrix.\n",
    "     Error in calculating the error sum of squares.\n",
    "     Error in setting the tolerances for individual terms of the model.\n",
    "     Error in reordering the terms of the model.\n"};

constexpr const char* kAdvice =
    "     Try to use the other (lower order) model with the same set of points or\n"
    "     try to use the other design which better suits your model.\n";
constexpr const char* kNothingFitted =
    "     No model coefficients, ANOVA tables, or residuals are calculated.\n\n";

// The extra byte carries the terminating zero, which the copy includes.
char* NewText(const std::string& s) {
  char* out = new char[s.size() + 1];
  std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// A name obtained from the functions below, released at the end of scope.
std::string Take(char* name) {
  // The array form of unique_ptr releases with delete[], matching NewText, even if building the
  // returned string throws.
  std::unique_ptr<char[]> owned(name);
  return owned.get();
}

// The format must hold exactly one int conversion; a result beyond 159 characters would be cut
// off.
std::string Number(const char* format, int value) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string DesignOf(const CDB* db) { return Take(GetNameDesign(db->m_Task.m_DOEControl.Method)); }
std::string ModelOf(const CDB* db) { return Take(GetNameModel(db->m_Task.m_DOEControl.Model)); }

// A null head or tail becomes empty text, since a std::string must not be built from a null
// pointer.
std::string Text(const char* s) { return s ? s : ""; }

// Pieces 2 to 5 of the response warnings: the response, the design and the
// model, the advice.
std::string ResponsePart(CDB* db, int r) {
  // The name lookup fills position, so it has to finish before the number is appended in the next
  // statement. The number shown is the 0-based place among all responses of the task, not r.
  int position = -1;
  std::string s = "     For response '";
  s += Take(GetNameRespIndep(db->m_Task.TaskID, r, &position));
  s += Number("' (#%i) ", position);
  s += DesignOf(db) + " design may be\n";
  s += "     not consistent with the " + ModelOf(db) + " model.\n";
  s += kAdvice;
  return s;
}

} // namespace

char* GetNameDesign(int code) {
  const int n = int(sizeof kDesignNames / sizeof *kDesignNames);
  return NewText(code >= 0 && code < n ? kDesignNames[code] : kUnknown);
}

char* GetNameModel(int code) {
  const int n = int(sizeof kModelNames / sizeof *kModelNames);
  return NewText(code >= 0 && code < n ? kModelNames[code] : kUnknown);
}

char* GetNameRespIndep(int task, int r, int* position) {
  return morv::Relog(kSource, __LINE__, [&] {
    POD* pod = RunDatabase();
    CDResp resp(pod);
    resp.TaskID = task;
    {
      // The inner braces end the timed stretch right after the read, so the search below is not
      // counted.
      CTimedStretch reading(dbReadTime);
      if (!resp.GetObject())
        throw CGetObject(__FILE__, __LINE__);
    }
    std::vector<int> seq, type;
    resp.GetSeq(seq);
    resp.GetType(type);
    *position = -1;
    int count = 0;
    // The two lists are read in parallel, so the shorter one sets the limit.
    const std::size_t entries = std::min(seq.size(), type.size());
    for (std::size_t t = 0; t < entries; ++t) {
      if (type[t] != kIndResp)
        continue;
      // The counter advances on independent responses only. With types other, independent,
      // independent and r = 1, the match is at t = 2, and seq[2] then picks the name.
      if (count++ == r) {
        *position = int(t);
        const int k = seq[t];
        // An index outside the name list yields "Unknown", but the position found is still
        // reported.
        if (k >= 0 && std::size_t(k) < resp.IndName.size())
          return NewText(resp.IndName[std::size_t(k)]);
        break;
      }
    }
    return NewText(kUnknown);
  });
}

void MessageWarningDOE(CDB* db, int r, const char* head, const char* tail) {
  morv::Relog(kSource, __LINE__, [&] {
    // If the response lookup throws, nothing of this message has been logged yet.
    const std::string text = Text(head) + ResponsePart(db, r) + Text(tail);
    LWarn("%s", text.c_str());
  });
}

void MessageWarningDOERegr(CDB* db, int r, int code, const char* head, const char* tail) {
  morv::Relog(kSource, __LINE__, [&] {
    const bool known = code >= kStopRegrErrFirst && code <= kStopRegrErrLast;
    // The table is indexed by the distance from the first failure code, so its texts must stay in
    // code order: 63 gives index 2, the probability text.
    const std::string text = Text(head) +
                             (known ? kRegrTexts[code - kStopRegrErrFirst]
                                    : "     Unknown Regression Error.\n") +
                             ResponsePart(db, r) + Text(tail);
    LWarn("%s", text.c_str());
  });
}

void MessageErrorDOENoResp(CDB* db, const char* head) {
  morv::Relog(kSource, __LINE__, [&] {
    // No response is named here, so this message needs no database read.
    std::string text = Text(head) + DesignOf(db) + " design may be not consistent with the " +
                       ModelOf(db) + " model.\n" + kAdvice;
    text += "     No model coefficients, ANOVA tables, or residuals are\n"
            "     calculated for this response.\n\n";
    LError("%s", text.c_str());
  });
}

void LErrorDOEFiltering1(CDB* db, int nPoints, int nTerms) {
  // The counts are only printed, not compared; deciding that there are too few points is up to the
  // caller.
  morv::Relog(kSource, __LINE__, [&] {
    // The two blanks before "(%i)" are part of the text.
    const std::string text = Number("Number of points after filtering (%i) \n", nPoints) +
                             Number("     is less than the number of terms  (%i) in the ", nTerms) +
                             ModelOf(db) + " model.\n" + kNothingFitted;
    LError("%s", text.c_str());
  });
}

// The problem copy goes unused because this text names neither design nor model.
void LErrorDOEFiltering2(CDB* /*db*/, int nPoints, int nD) {
  morv::Relog(kSource, __LINE__, [&] {
    const std::string text =
        Number("Number of points after filtering (%i) \n", nPoints) +
        Number("     is less than the desired number of D-optimal points (%i).\n", nD) +
        kNothingFitted;
    LError("%s", text.c_str());
  });
}
