// The user design points of the database (the one CGPoint record): replaced
// and read back as row-major matrices, one row per point.
#include <vector>

#include "ArgText.h"
#include "Frame.h"
#include "MORV_C_API.h"
#include "results/CGPoint.h"

using namespace capi;

namespace {

using Matrix = std::vector<std::vector<double>>;

// rows x cols values of a row-major array.
Matrix Rows(const double* values, int rows, int cols) {
  Matrix m(rows);
  for (int p = 0; p < rows; ++p)
    m[p].assign(values + static_cast<std::size_t>(p) * cols,
                values + static_cast<std::size_t>(p + 1) * cols);
  return m;
}

// Element j of row p, 0 where the stored matrix has none: a put with no
// responses can leave fewer response rows than points, and nothing past a
// stored row is ever read.
double At(const Matrix& m, std::size_t p, std::size_t j) {
  return p < m.size() && j < m[p].size() ? m[p][j] : 0.0;
}
int At(const std::vector<int>& v, std::size_t p) { return p < v.size() ? v[p] : 0; }

} // namespace

extern "C" {

int MORV_Put_G_Points(int nDV, int nPts, int nResp, const double* X, const int* analyze,
                      const int* used, const double* R) {
  return Entry("MORV_Put_G_Points", [&](const Call& c) {
    if (nDV < 1)
      return c.Refuse(IllegalOneLine(Arg::First, "Number of design variables", nDV));
    if (nPts < 1)
      return c.Refuse(IllegalOneLine(Arg::Second, "Number of points", nPts));
    if (!X)
      return c.Refuse(NullPointer(Arg::Fourth));
    if (!analyze)
      return c.Refuse(NullPointer(Arg::Fifth));
    if (!used)
      return c.Refuse(NullPointer(Arg::Sixth));
    // R is read only when there are responses to put.
    if (nResp > 0 && !R)
      return c.Refuse(NullPointer(Arg::Seventh));
    const Matrix dv = Rows(X, nPts, nDV);
    const std::vector<int> analyzeFlags(analyze, analyze + nPts);
    const std::vector<int> usedFlags(used, used + nPts);
    const std::vector<int> locked(nPts, 0);
    return OnSingleton<CGPoint>(c, GettingText("GPoint"), [&](CGPoint& gp) {
      gp.SetDVMatrix(dv);
      gp.SetAnalyze(analyzeFlags);
      gp.SetUsed(usedFlags);
      gp.SetLocked(locked);
      // Without responses the stored response matrix stays as it was.
      if (nResp > 0)
        gp.SetRespMatrix(Rows(R, nPts, nResp));
      return c.Store(gp, Header(c.Function()) +
                             "Could not put the G Point object into the database.\n");
    });
  });
}

int MORV_Get_G_Points(int* nDV, int* nPts, int* nResp, double* X, int* analyze, int* used,
                      double* R) {
  return Entry("MORV_Get_G_Points", [&](const Call& c) {
    const void* pointers[] = {nDV, nPts, nResp, X, analyze, used, R};
    for (int i = 0; i < 7; ++i)
      if (!pointers[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    return OnSingleton<CGPoint>(c, GettingText("GPoint"), [&](CGPoint& gp) {
      Matrix dv, resp;
      std::vector<int> analyzeFlags, usedFlags;
      gp.GetDVMatrix(dv);
      gp.GetRespMatrix(resp);
      gp.GetAnalyze(analyzeFlags);
      gp.GetUsed(usedFlags);
      *nDV = gp.GetNumColsDVMatrix();
      *nPts = static_cast<int>(dv.size());
      *nResp = gp.GetNumColsRespMatrix();
      for (std::size_t p = 0; p < dv.size(); ++p) {
        for (int j = 0; j < *nDV; ++j)
          X[p * *nDV + j] = At(dv, p, j);
        analyze[p] = At(analyzeFlags, p);
        used[p] = At(usedFlags, p);
        for (int k = 0; k < *nResp; ++k)
          R[p * *nResp + k] = At(resp, p, k);
      }
      return MORV_OK;
    });
  });
}

} // extern "C"
