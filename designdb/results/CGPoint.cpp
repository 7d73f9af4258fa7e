/*
 * Converts the user's design-point matrix and its per-point flags between stored fields and plain
 * vectors, and counts, clears and prints them. The setters and getters go through the overloaded
 * In and Out helpers, which replace the target's whole contents. Flags and matrix rows belong
 * together by position, but nothing here compares their lengths, so the report tests each flag
 * index before reading it. The record has no key fields, so removal and report need only the
 * database.
 */
#include "results/CGPoint.h"

namespace {
void In(std::vector<vbINT32>& field, const std::vector<int>& v) {
  field.assign(v.begin(), v.end());
}
// Resizes v to the stored length, so old contents of the caller's vector do not survive. Each
// element is converted through long.
void Out(const std::vector<vbINT32>& field, std::vector<int>& v) {
  v.resize(field.size());
  for (size_t i = 0; i < field.size(); ++i)
    v[i] = static_cast<int>(long(field[i]));
}
// Each row takes its own length, so rows of unequal length are stored as given. Surplus rows of an
// earlier, larger matrix are dropped by the resize.
void In(std::vector<std::vector<vbFLOAT64>>& field, const std::vector<std::vector<double>>& m) {
  field.resize(m.size());
  for (size_t i = 0; i < m.size(); ++i)
    field[i].assign(m[i].begin(), m[i].end());
}
void Out(const std::vector<std::vector<vbFLOAT64>>& field, std::vector<std::vector<double>>& m) {
  m.resize(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    m[i].resize(field[i].size());
    for (size_t j = 0; j < field[i].size(); ++j)
      m[i][j] = field[i][j];
  }
}
// Looks at the first row only: rows of 3 and 5 values give 3.
int Cols(const std::vector<std::vector<vbFLOAT64>>& m) {
  return m.empty() ? 0 : static_cast<int>(m.front().size());
}
} // namespace

void CGPoint::SetUsed(const std::vector<int>& v) { In(m_mnUsed, v); }
void CGPoint::GetUsed(std::vector<int>& v) const { Out(m_mnUsed, v); }
void CGPoint::SetAnalyze(const std::vector<int>& v) { In(m_mnAnalyze, v); }
void CGPoint::GetAnalyze(std::vector<int>& v) const { Out(m_mnAnalyze, v); }
void CGPoint::SetLocked(const std::vector<int>& v) { In(m_mnLocked, v); }
void CGPoint::GetLocked(std::vector<int>& v) const { Out(m_mnLocked, v); }
void CGPoint::SetDVMatrix(const std::vector<std::vector<double>>& m) { In(m_mdDVMatrix, m); }
void CGPoint::GetDVMatrix(std::vector<std::vector<double>>& m) const { Out(m_mdDVMatrix, m); }
void CGPoint::SetRespMatrix(const std::vector<std::vector<double>>& m) { In(m_mdRespMatrix, m); }
void CGPoint::GetRespMatrix(std::vector<std::vector<double>>& m) const { Out(m_mdRespMatrix, m); }

int CGPoint::GetNumColsDVMatrix() const { return Cols(m_mdDVMatrix); }
int CGPoint::GetNumColsRespMatrix() const { return Cols(m_mdRespMatrix); }

// Counts exact ones, so the flags 1, 0, 2, 1 give 2; another nonzero value is not counted as used.
int CGPoint::NumUsedGPoints() const {
  int n = 0;
  for (const vbINT32& u : m_mnUsed)
    if (long(u) == 1)
      ++n;
  return n;
}

bool CGPoint::RemoveGPoints(POD* pod) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    vbCheckDatabase(pod);
    CLock lock(pod, 0);
    // A fresh object has empty lists, so it serves both to remove the old record and to be stored
    // in its place. If the removal fails, nothing is stored.
    CGPoint empty(pod);
    if (!empty.RemoveObject())
      return false;
    empty.PutObject();
    lock.UnLock();
    return true;
  });
}

namespace {
// One table row per point: number, the two flags, then the values five per
// line, continuation lines indented by six blanks. A point outside a flag
// list prints its flag as not set.
void DumpRows(FILE* out, const std::vector<std::vector<vbFLOAT64>>& rows,
              const std::vector<vbINT32>& locked, const std::vector<vbINT32>& analyze) {
  // Printed point numbers start at 1, the row index at 0.
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool isLocked = i < locked.size() && long(locked[i]) == 1;
    const bool isRun = i < analyze.size() && long(analyze[i]) == 1;
    fprintf(out, "%4d  ", static_cast<int>(i + 1));
    fputs(isLocked ? "  y     " : "  n     ", out);
    fputs(isRun ? " y   " : " n   ", out);
    const auto& row = rows[i];
    // A row of seven values prints five on the first line and two on an indented second one. With
    // exactly five, both newline conditions hold at j = 4 but only one newline is written.
    for (size_t j = 0; j < row.size(); ++j) {
      if (j > 0 && j % 5 == 0)
        fputs("      ", out);
      fprintf(out, "%12.4g  ", double(row[j]));
      if (j % 5 == 4 || j + 1 == row.size())
        fputs("\n", out);
    }
  }
}
} // namespace

void CGPoint::Dump(POD* pod, FILE* out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    CGPoint gp(pod);
    if (!gp.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    // The Used list decides whether there is anything to report, not the matrices. After
    // RemoveGPoints the record exists but is empty, so the report ends here without output instead
    // of throwing.
    if (gp.m_mnUsed.empty())
      return;
    const char* tableRule =
        "----  ------  ---  ------------------------------------------------------------\n";
    fputs("\n\n", out);
    fputs("                               DESIGN POINT INFORMATION\n", out);
    fputs("===============================================================================\n",
          out);
    fputs(" Pnt  Locked  Run                        Design Variable Values\n", out);
    fputs(tableRule, out);
    DumpRows(out, gp.m_mdDVMatrix, gp.m_mnLocked, gp.m_mnAnalyze);
    // The response table repeats the point numbers and flags of the first table and is left out
    // when no response rows are stored.
    if (!gp.m_mdRespMatrix.empty()) {
      fputs("-------------------------------------------------------------------------------\n",
            out);
      fputs(" Pnt  Locked  Run                           Response Values\n", out);
      fputs(tableRule, out);
      DumpRows(out, gp.m_mdRespMatrix, gp.m_mnLocked, gp.m_mnAnalyze);
    }
    fputs("===============================================================================\n",
          out);
  });
}
