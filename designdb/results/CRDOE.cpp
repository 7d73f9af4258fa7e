/*
 * Keeps the summary of a task's experimental design and prints it. Dump needs both the summary
 * record and the task record: the task's variable count cuts the flat generator list into rows,
 * and its DOE settings decide whether the determinant is shown. Blocks for empty lists are left
 * out, while the three efficiencies are printed for every summary found.
 */
#include "results/CRDOE.h"

#include "morvkit/COSUtil.h"
#include "results/FetchRecord.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"

void CRDOE::SetDefaultAttributes() {
  TaskID = 0;
  Resolution = 0;
  LogDeterminant = 0.0;
  DEfficiency = 0.0;
  AEfficiency = 0.0;
  GEfficiency = 0.0;
  // Dump leaves out the variance line while this marker stands; a default of 0.0 would be printed
  // as if it were a result.
  ScaledAvgPredVariance = -1.0;
}

// CopyList takes its destination first, so getters and setters pass the same two arguments in
// opposite order.
void CRDOE::GetGenerators(std::valarray<int>& v) const { tables::CopyList(v, m_vnGenerators); }
void CRDOE::SetGenerators(const std::valarray<int>& v) { tables::CopyList(m_vnGenerators, v); }
void CRDOE::GetDOEPoints(std::valarray<int>& v) const { tables::CopyList(v, m_vnDOEPoints); }
void CRDOE::SetDOEPoints(const std::valarray<int>& v) { tables::CopyList(m_vnDOEPoints, v); }

namespace {

// The numbers, each "%d ", in one text.
std::string NumberText(std::vector<vbINT32>::const_iterator first,
                       std::vector<vbINT32>::const_iterator last) {
  // An empty range gives an empty text, which the splitting loops in Dump treat as nothing left to
  // print.
  std::string text;
  for (; first != last; ++first)
    text += std::to_string(long(*first)) + " ";
  return text;
}

} // namespace

void CRDOE::Dump(POD* pod, FILE* out, int task) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    const std::optional<CRDOE> found = results::Find<CRDOE>(pod, {task, 0, 0});
    if (!found)
      return;
    const CRDOE& r = *found;
    // Required before any output, so a missing task throws without leaving half a report.
    const CTask t = results::Require<CTask>(pod, {task, 0, 0});
    const std::size_t n = static_cast<unsigned long>(t.NumIndDV);

    fputs("                            DOE RESULTS SUMMARY\n", out);
    fputs(kRuleEquals, out);
    const std::vector<vbINT32>& gen = r.m_vnGenerators;
    if (!gen.empty()) {
      fprintf(out, "Resolution of the fractional factorial design = %d\n", int(long(r.Resolution)));
      fputs(kRuleDashes, out);
      fputs("Number                Generators of the fractional factorial design\n", out);
      fputs("------  ------------------------------------------------------------------------\n",
            out);
      // Only whole rows of n entries; a task without variables has none.
      const std::size_t rows = n > 0 ? gen.size() / n : 0;
      // With 3 variables and 7 entries there are 2 rows, entries 0 to 2 and 3 to 5, and the
      // seventh is not printed.
      for (std::size_t row = 0; row < rows; ++row) {
        std::string text = NumberText(gen.begin() + static_cast<long>(row * n),
                                      gen.begin() + static_cast<long>((row + 1) * n));
        std::string line;
        // The first piece is split off before the loop because it shares its line with the row
        // number: 8 columns for the number and 72 for text make 80. The loop then relies on
        // SplitLine removing from text what it puts in line.
        COSUtil::SplitLine(text, 72, line);
        fprintf(out, "%6d  %s\n", static_cast<int>(row + 1), line.c_str());
        while (!text.empty()) {
          COSUtil::SplitLine(text, 72, line);
          fprintf(out, "         %s\n", line.c_str());
        }
      }
      fputs(kRuleDashes, out);
    }
    if (!r.m_vnDOEPoints.empty()) {
      fputs("Point Numbers of the DOE Design Points:\n", out);
      std::string text = NumberText(r.m_vnDOEPoints.begin(), r.m_vnDOEPoints.end());
      std::string line;
      while (!text.empty()) {
        // Five columns of indent and 75 of text fill an 80-column line.
        COSUtil::SplitLine(text, 75, line);
        fprintf(out, "     %s\n", line.c_str());
      }
      fputs(kRuleDashes, out);
    }
    // The task's setting decides here, not the value, since 0.0 is both the default and a valid
    // logarithm, that of a determinant of 1.
    if (long(t.m_DOEControl.DOptimalPoints) > 0)
      fprintf(out, "Logarithm of the determinant of the D-optimal design = %g\n",
              double(r.LogDeterminant));
    fprintf(out, "D-Efficiency = %g\n", double(r.DEfficiency));
    fprintf(out, "A-Efficiency = %g\n", double(r.AEfficiency));
    fprintf(out, "G-Efficiency = %g\n", double(r.GEfficiency));
    // The exact comparison works because -1.0 is stored as a marker, not calculated, and has an
    // exact floating-point form.
    if (double(r.ScaledAvgPredVariance) != -1.0)
      fprintf(out, "Scaled average predicted variance (all responses) = %g\n",
              double(r.ScaledAvgPredVariance));
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
