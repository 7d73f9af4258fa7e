/*
 * Copies a design point's value lists in and out, looks up single values by subject type, searches
 * stored points for a given design and prints the point report. The seven lists are private;
 * setters and getters copy whole lists, while single reads go through GetValue, which picks the
 * list with Values. A list that is empty or too short is a normal state, not an error: GetValue
 * answers false and the report leaves the row out. FindDesign and the removals depend on point
 * numbers running without gaps.
 */
#include "results/CDPoint.h"

#include <cmath>

#include "MorvCodes.h"
#include "results/FetchRecord.h"
#include "results/ReportSupport.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"

// The constructor calls this because the three public fields have no initialisers of their own. On
// a reused object the lists still hold the earlier point's values, so set them again before
// storing.
void CDPoint::SetDefaultAttributes() {
  TaskID = 0;
  PointID = 0;
  SamplePointFlag = 0;
}

using tables::CopyList;

void CDPoint::SetIndDV(const std::valarray<double>& v) { CopyList(m_vdIndDV, v); }
void CDPoint::SetIndDV(const std::vector<double>& v) { CopyList(m_vdIndDV, v); }
void CDPoint::GetIndDV(std::valarray<double>& v) const { CopyList(v, m_vdIndDV); }
void CDPoint::SetLinkDV(const std::valarray<double>& v) { CopyList(m_vdLinkDV, v); }
void CDPoint::SetLinkDV(const std::vector<double>& v) { CopyList(m_vdLinkDV, v); }
void CDPoint::GetLinkDV(std::valarray<double>& v) const { CopyList(v, m_vdLinkDV); }
void CDPoint::SetSynDV(const std::valarray<double>& v) { CopyList(m_vdSynDV, v); }
void CDPoint::SetSynDV(const std::vector<double>& v) { CopyList(m_vdSynDV, v); }
void CDPoint::GetSynDV(std::valarray<double>& v) const { CopyList(v, m_vdSynDV); }
void CDPoint::SetConstDV(const std::valarray<double>& v) { CopyList(m_vdConstDV, v); }
void CDPoint::SetConstDV(const std::vector<double>& v) { CopyList(m_vdConstDV, v); }
void CDPoint::GetConstDV(std::valarray<double>& v) const { CopyList(v, m_vdConstDV); }
void CDPoint::GetConstDV(std::vector<double>& v) const { CopyList(v, m_vdConstDV); }
void CDPoint::SetIndResp(const std::valarray<double>& v) { CopyList(m_vdIndResp, v); }
void CDPoint::SetIndResp(const std::vector<double>& v) { CopyList(m_vdIndResp, v); }
void CDPoint::GetIndResp(std::valarray<double>& v) const { CopyList(v, m_vdIndResp); }
void CDPoint::SetLinkResp(const std::valarray<double>& v) { CopyList(m_vdLinkResp, v); }
void CDPoint::SetLinkResp(const std::vector<double>& v) { CopyList(m_vdLinkResp, v); }
void CDPoint::GetLinkResp(std::valarray<double>& v) const { CopyList(v, m_vdLinkResp); }
void CDPoint::SetSynResp(const std::valarray<double>& v) { CopyList(m_vdSynResp, v); }
void CDPoint::SetSynResp(const std::vector<double>& v) { CopyList(m_vdSynResp, v); }
void CDPoint::GetSynResp(std::valarray<double>& v) const { CopyList(v, m_vdSynResp); }

// Points into this object, so the result lives no longer than the object and shows later changes
// to the list. An unknown type gives null, which GetValue turns into false.
const std::vector<vbFLOAT64>* CDPoint::Values(int type) const {
  switch (type) {
  case kIndDVar: return &m_vdIndDV;
  case kLinkDVar: return &m_vdLinkDV;
  case kSynDVar: return &m_vdSynDV;
  case kConstDVar: return &m_vdConstDV;
  case kIndResp: return &m_vdIndResp;
  case kLinkResp: return &m_vdLinkResp;
  case kSynResp: return &m_vdSynResp;
  default: return nullptr;
  }
}

bool CDPoint::GetValue(int type, int index, double& value) const {
  const std::vector<vbFLOAT64>* values = Values(type);
  // The null test must come first because values->size() follows in the same condition. On failure
  // value keeps what the caller had put there.
  if (!values || index < 0 || static_cast<std::size_t>(index) >= values->size())
    return false;
  value = double((*values)[static_cast<std::size_t>(index)]);
  return true;
}

namespace {

// Whether a stored design equals x: near zero within an absolute 1e-12,
// elsewhere within a relative 1e-12 of the stored value.
bool SameDesign(const std::vector<vbFLOAT64>& stored, const std::valarray<double>& x) {
  constexpr double kTol = 1e-12;
  // valarray's operator[] does not check its index, so the lengths must agree before the loop
  // reads x[i]. Two empty lists pass and count as equal.
  if (stored.size() != x.size())
    return false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const double s = stored[i];
    // The absolute branch also keeps a stored 0 from being a divisor. With s = 100, x =
    // 100.00000000005 gives about 5e-13 and matches, while x = 100.000000001 gives about 1e-11 and
    // does not. A NaN on either side fails both comparisons, so it never matches, not even another
    // NaN.
    const bool same = std::fabs(s) < kTol ? std::fabs(s - x[i]) < kTol
                                          : std::fabs(1.0 - x[i] / s) < kTol;
    if (!same)
      return false;
  }
  return true;
}

} // namespace

// Walks the points one by one, so the cost grows with the number of stored points. After a hit at
// 4, calling again with start = 5 looks for the next equal design.
int CDPoint::FindDesign(const int task, std::valarray<double> x, int start) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!m_pDatabase)
      throw CNoIndex(__FILE__, __LINE__);
    CLock lock(m_pDatabase, 0);
    if (start < 0)
      throw CInvalidArgument(__FILE__, __LINE__);
    CDPoint p(m_pDatabase);
    p.TaskID = task;
    // The loop has no upper limit; the first number that GetObject cannot load ends it. A gap in
    // the numbering would therefore hide all later points.
    for (int id = start;; ++id) {
      p.PointID = id;
      if (!p.GetObject())
        return -1;
      if (SameDesign(p.m_vdIndDV, x))
        return id;
    }
  });
}

// Clearing from first to the end keeps the numbering gapless: with first = 3, points 0, 1 and 2
// stay and the next free number is 3.
bool CDPoint::RemoveDPoints(POD* pod, int task, int first) {
  return RemoveTaskRecords(pod, task, first, /*useGet*/ true, /*noRecords*/ true);
}

// Stores the object as it stands in memory, design values and flag included, so it must hold the
// loaded point before this is called. Afterwards GetValue answers false for the three response
// types.
void CDPoint::RemoveRespValues() {
  morv::Relog(__FILE__, __LINE__, [&] {
    CLock lock(m_pDatabase, 0);
    m_vdIndResp.clear();
    m_vdLinkResp.clear();
    m_vdSynResp.clear();
    PutObject();
    lock.UnLock();
  });
}

namespace {

// One line per entry of a transfer order whose kind has values in the point:
// the first piece of its name, its type text and its value; further pieces
// of the name on lines of their own.
template <class Table>
void PrintEntries(FILE* out, const Table& table, const CDVar& vars, const CDResp& resps,
                  const CDPoint& point, int firstType, int lastType) {
  // Entry t of the two lists belongs together: type[t] names the list in the point, seq[t] the
  // position in it.
  std::vector<int> seq, type;
  table.GetSeq(seq);
  table.GetType(type);
  for (std::size_t t = 0; t < seq.size() && t < type.size(); ++t) {
    // Checked before the lookup, so a variable type in the response table raises an error instead
    // of printing a variable among the responses. Rows already written stay in the output.
    if (type[t] < firstType || type[t] > lastType)
      throw CInvalidType(__FILE__, __LINE__);
    double value = 0.0;
    if (!point.GetValue(type[t], seq[t], value))
      continue;
    const auto pieces = tables::Pieces(results::EntryName(vars, resps, type[t], seq[t]), 14);
    fprintf(out, "%14.14s   %s  %#14.7g\n", tables::First(pieces),
            results::SubjectTypeText(type[t]), value);
    results::PrintMorePieces(out, pieces, "%-14.14s\n");
  }
}

} // namespace

void CDPoint::Dump(POD* pod, FILE* out, int task, int point) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    // Looked up before the tables, so a point that is not stored ends quietly even if the task's
    // tables are missing too.
    const std::optional<CDPoint> found = results::Find<CDPoint>(pod, {task, point, 0});
    if (!found)
      return;
    const CDPoint& p = *found;
    // Both tables are fetched before the first line is written, so a missing one leaves no half
    // report.
    const CDVar vars = tables::Fetch<CDVar>(pod, task);
    const CDResp resps = tables::Fetch<CDResp>(pod, task);
    fprintf(out, "                                 DESIGN POINT %d\n", int(long(p.PointID)));
    fputs(kRuleEquals, out);
    fputs("     Name        Type        Value\n", out);
    fputs("--------------  ------  --------------\n", out);
    // The first argument gives the order of the rows; vars and resps are passed again because
    // EntryName takes both.
    PrintEntries(out, vars, vars, resps, p, kFirstDVarType, kLastDVarType);
    PrintEntries(out, resps, vars, resps, p, kFirstRespType, kLastRespType);
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
