/*
 * Prints number sequences and matrices as titled text tables. The public functions only forward
 * their data to two templates, DumpValues and DumpMatrix, which pick the printf format by
 * overloading on the element type. Both run their body through Logged, which flushes after a dump
 * that completes.
 */
#include "morvkit/CDebugUtil.h"

#include <cstddef>

#include "journal/MorvErr.h"

namespace {

// The value formats, one per element type.
const char* ValueFormat(double) { return "%16.8g  "; }
// The unnamed parameter serves only to choose the overload; the format must match the type handed
// to fprintf, %d for int and %g for double.
const char* ValueFormat(int) { return "%10d  "; }
// A double takes 17 characters, as does a "%16d " column number, so double values stand under
// their headings.
const char* MatrixValueFormat(double) { return "%16.8g "; }
const char* MatrixValueFormat(int) { return "%10d  "; }

// Every dump flushes all streams at the end; an exception on its way out is
// logged once more and passed on.
template <class F>
void Logged(F dump) {
  morv::Relog(__FILE__, __LINE__, [&] {
    dump();
    fflush(nullptr);
  });
}

template <class T>
void DumpValues(const std::string& title, FILE* out, const T* values, std::size_t n) {
  Logged([&] {
    fprintf(out, "\n%s\n", title.c_str());
    for (std::size_t i = 0; i < n; ++i) {
      // With n = 7, leads are printed at i = 0 ("  1) ") and i = 5 ("  6) "), and lines end at i =
      // 4 and i = 6, where i + 1 == n closes the short last line.
      if (i % 5 == 0)
        fprintf(out, "%3d) ", static_cast<int>(i + 1));
      fprintf(out, ValueFormat(T()), values[i]);
      if (i % 5 == 4 || i + 1 == n)
        fprintf(out, "\n");
    }
  });
}

template <class T>
void DumpMatrix(const std::string& title, FILE* out, const CMatrix<T>& m, int rows, int cols) {
  Logged([&] {
    // A negative limit passes both tests below unchanged, and the loops then print no rows, or
    // rows without values.
    const int nRows = static_cast<int>(m.rows());
    const int nCols = static_cast<int>(m.cols());
    // 0 asks for all; a request beyond the matrix prints what the matrix has.
    if (rows == 0 || rows > nRows)
      rows = nRows;
    if (cols == 0 || cols > nCols)
      cols = nCols;
    fprintf(out, "\n%s\n", title.c_str());
    fprintf(out, "      ");
    for (int j = 0; j < nCols; ++j)
      fprintf(out, "%16d ", j);
    fprintf(out, "\n      ");
    for (int j = 0; j < nCols; ++j)
      fprintf(out, "---------------- ");
    fprintf(out, "\n");
    std::valarray<T> row;
    for (int i = 0; i < rows; ++i) {
      m.row(static_cast<uint32_t>(i), row);
      fprintf(out, "%4d) ", i);
      for (int j = 0; j < cols; ++j)
        fprintf(out, MatrixValueFormat(T()), row[j]);
      fprintf(out, "\n");
    }
  });
}

} // namespace

void CDebugUtil::DumpDoubleVector(const std::string& title, FILE* out, const std::vector<double>& v) {
  DumpValues(title, out, v.data(), v.size());
}

void CDebugUtil::DumpDoubleArray(const std::string& title, FILE* out, const std::valarray<double>& v) {
  DumpValues(title, out, std::begin(v), v.size());
}

void CDebugUtil::DumpIntegerVector(const std::string& title, FILE* out, const std::vector<int>& v) {
  DumpValues(title, out, v.data(), v.size());
}

void CDebugUtil::DumpIntegerArray(const std::string& title, FILE* out, const std::valarray<int>& v) {
  DumpValues(title, out, std::begin(v), v.size());
}

void CDebugUtil::DumpDoubleMatrix(const std::string& title, FILE* out, const CMatrix<double>& m, int rows,
                                  int cols) {
  DumpMatrix(title, out, m, rows, cols);
}

void CDebugUtil::DumpIntegerMatrix(const std::string& title, FILE* out, const CMatrix<int>& m, int rows, int cols) {
  DumpMatrix(title, out, m, rows, cols);
}
