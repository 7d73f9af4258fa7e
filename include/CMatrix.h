// CMatrix: the dense matrix that every library passes designs, responses,
// gradients and coefficients in; slice_iter: a view on one of its rows or
// columns.
//
// Storage is column-major in one heap-allocated std::valarray owned by the
// matrix: element (i, j), both 0-based, is entry j * rows + i. A column is
// therefore contiguous, and the address of element (0, 0) is the start of the
// array that LAPACK takes with a leading dimension equal to the row count.
//
// Invariant: the storage always exists and holds exactly rows * cols elements.
// Every refused operation throws std::out_of_range before it changes anything.
// Operations that replace the storage (copy, assignment, AppendRow, AppendCol,
// EraseCol, destruction) end the validity of every slice_iter made before them.
//
// A matrix moved from (construction or assignment from an rvalue) hands its
// storage over instead of copying it: a constructed-from matrix is left 0 x 0,
// an assigned-from one holds the target's former elements. Either stays a
// valid matrix that may be assigned to or destroyed. Views made on the source
// before the move view the same elements afterwards, now owned by the target.
//
// Counts and indices are unsigned 32-bit. Callers pass ints, so a negative
// count arrives as 2^31 or more; the checks test those values as signed and
// refuse them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <valarray>

// A view of element k = storage[start + k * stride] of a matrix's storage.
// Owns nothing; indices are not checked.
template <class T>
class slice_iter {
public:
  slice_iter(std::valarray<T>* pData, std::slice s) : m_pData(pData), m_slice(s), m_nCurr(0) {}

  // Remembers k as the current position.
  T& operator[](std::size_t k) {
    m_nCurr = k;
    return ref(k);
  }

  T& ref(std::size_t k) const { return (*m_pData)[m_slice.start() + k * m_slice.stride()]; }

private:
  std::valarray<T>* m_pData;
  std::slice m_slice;
  std::size_t m_nCurr;
};

template <class T>
class CMatrix {
public:
  CMatrix() : m_pData(new std::valarray<T>()), m_nCols(0), m_nRows(0) {}

  // The elements start as T() (0).
  CMatrix(uint32_t rows, uint32_t cols) : m_pData(nullptr), m_nCols(0), m_nRows(0) {
    CheckCounts(rows, cols);
    m_pData = new std::valarray<T>(Count(rows, cols));
    m_nCols = cols;
    m_nRows = rows;
  }

  CMatrix(uint32_t rows, uint32_t cols, const T& value) : m_pData(nullptr), m_nCols(0), m_nRows(0) {
    CheckCounts(rows, cols);
    m_pData = new std::valarray<T>(value, Count(rows, cols));
    m_nCols = cols;
    m_nRows = rows;
  }

  // columnMajor false: a is read row by row (a[i * cols + j] is (i, j));
  // true: a is taken in storage order (a[j * rows + i] is (i, j)).
  CMatrix(uint32_t rows, uint32_t cols, const std::valarray<T>& a, bool columnMajor)
      : m_pData(nullptr), m_nCols(0), m_nRows(0) {
    CheckCounts(rows, cols);
    if (a.size() != Count(rows, cols))
      throw std::out_of_range("CMatrix: size mismatch");
    if (columnMajor) {
      m_pData = new std::valarray<T>(a);
    } else {
      m_pData = new std::valarray<T>(Count(rows, cols));
      for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
          (*m_pData)[j * rows + i] = a[i * cols + j];
    }
    m_nCols = cols;
    m_nRows = rows;
  }

  // The matrix owns its storage, so copies are always deep.
  CMatrix(const CMatrix& other)
      : m_pData(new std::valarray<T>(*other.m_pData)), m_nCols(other.m_nCols), m_nRows(other.m_nRows) {}

  CMatrix& operator=(const CMatrix& other) { return copy(other); }

  // Only the empty storage left behind is allocated.
  CMatrix(CMatrix&& other) : m_pData(new std::valarray<T>()), m_nCols(0), m_nRows(0) { swap(other); }

  CMatrix& operator=(CMatrix&& other) noexcept {
    swap(other);
    return *this;
  }

  virtual ~CMatrix() { delete m_pData; }

  uint32_t rows() const { return m_nRows; }
  uint32_t cols() const { return m_nCols; }

  // Views; the indices are not checked (i < rows, j < cols is the caller's duty).
  slice_iter<T> row(uint32_t i) { return slice_iter<T>(m_pData, std::slice(i, m_nCols, m_nRows)); }
  slice_iter<T> column(uint32_t j) {
    return slice_iter<T>(m_pData, std::slice(std::size_t(j) * m_nRows, m_nRows, 1));
  }
  slice_iter<T> operator[](uint32_t i) { return row(i); }

  // Copies of a row or a column; out ends with exactly cols (rows) elements.
  void row(uint32_t i, std::valarray<T>& out) const {
    out.resize(m_nCols);
    out = (*m_pData)[std::slice(i, m_nCols, m_nRows)];
  }
  void column(uint32_t j, std::valarray<T>& out) const {
    out.resize(m_nRows);
    out = (*m_pData)[std::slice(std::size_t(j) * m_nRows, m_nRows, 1)];
  }

  CMatrix& ReplaceRow(uint32_t i, std::valarray<T>& a) {
    if (IsNegative(i) || i >= m_nRows)
      throw std::out_of_range("CMatrix::ReplaceRow invalid row number");
    if (a.size() != m_nCols)
      throw std::out_of_range("CMatrix::ReplaceRow invalid array size");
    for (std::size_t k = 0; k < m_nCols; ++k)
      (*m_pData)[k * m_nRows + i] = a[k];
    return *this;
  }

  CMatrix& ReplaceCol(uint32_t j, std::valarray<T>& a) {
    if (IsNegative(j) || j >= m_nCols)
      throw std::out_of_range("CMatrix::ReplaceCol invalid column number");
    if (a.size() != m_nRows)
      throw std::out_of_range("CMatrix::ReplaceCol invalid array size");
    for (std::size_t k = 0; k < m_nRows; ++k)
      (*m_pData)[std::size_t(j) * m_nRows + k] = a[k];
    return *this;
  }

  // An empty (0 x 0) matrix becomes the one-row matrix a.
  CMatrix& AppendRow(std::valarray<T>& a) {
    if (m_nRows == 0 && m_nCols == 0)
      return *this = CMatrix(1, uint32_t(a.size()), a, false);
    if (a.size() != m_nCols)
      throw std::out_of_range("CMatrix::AppendRow invalid array size");
    CMatrix grown(m_nRows + 1, m_nCols);
    for (std::size_t j = 0; j < m_nCols; ++j) {
      for (std::size_t i = 0; i < m_nRows; ++i)
        (*grown.m_pData)[j * (m_nRows + 1) + i] = (*m_pData)[j * m_nRows + i];
      (*grown.m_pData)[j * (m_nRows + 1) + m_nRows] = a[j];
    }
    return *this = std::move(grown);
  }

  // An empty (0 x 0) matrix becomes the one-column matrix a.
  CMatrix& AppendCol(std::valarray<T>& a) {
    if (m_nRows == 0 && m_nCols == 0)
      return *this = CMatrix(uint32_t(a.size()), 1, a, true);
    if (a.size() != m_nRows)
      throw std::out_of_range("CMatrix::AppendCol invalid array size");
    CMatrix grown(m_nRows, m_nCols + 1);
    std::size_t n = Count(m_nRows, m_nCols);
    for (std::size_t k = 0; k < n; ++k)
      (*grown.m_pData)[k] = (*m_pData)[k];
    for (std::size_t i = 0; i < m_nRows; ++i)
      (*grown.m_pData)[n + i] = a[i];
    return *this = std::move(grown);
  }

  // A matrix never loses its last column.
  CMatrix& EraseCol(uint32_t j) {
    if (j >= m_nCols || m_nCols == 1)
      throw std::out_of_range("CMatrix::EraseCol invalid column number");
    CMatrix shrunk(m_nRows, m_nCols - 1);
    for (std::size_t c = 0, d = 0; c < m_nCols; ++c) {
      if (c == j)
        continue;
      for (std::size_t i = 0; i < m_nRows; ++i)
        (*shrunk.m_pData)[d * m_nRows + i] = (*m_pData)[c * m_nRows + i];
      ++d;
    }
    return *this = std::move(shrunk);
  }

  // Deep assignment; assigning a matrix to itself changes nothing. The new
  // storage is built before the old one goes, so a failed allocation leaves
  // the matrix as it was.
  CMatrix& copy(const CMatrix& other) {
    if (*this == other)
      return *this;
    std::valarray<T>* pNew = new std::valarray<T>(*other.m_pData);
    delete m_pData;
    m_pData = pNew;
    m_nRows = other.m_nRows;
    m_nCols = other.m_nCols;
    return *this;
  }

  // Identity, not equality of values: the same counts and the same storage.
  friend bool operator==(const CMatrix& a, const CMatrix& b) {
    return a.m_nRows == b.m_nRows && a.m_nCols == b.m_nCols && a.m_pData == b.m_pData;
  }

private:
  void swap(CMatrix& other) noexcept {
    std::swap(m_pData, other.m_pData);
    std::swap(m_nCols, other.m_nCols);
    std::swap(m_nRows, other.m_nRows);
  }

  static bool IsNegative(uint32_t n) { return static_cast<int32_t>(n) < 0; }

  static std::size_t Count(uint32_t rows, uint32_t cols) { return std::size_t(rows) * cols; }

  static void CheckCounts(uint32_t rows, uint32_t cols) {
    if (IsNegative(rows))
      throw std::out_of_range("CMatrix: invalid number of rows");
    if (IsNegative(cols))
      throw std::out_of_range("CMatrix: invalid number of columns");
  }

  std::valarray<T>* m_pData; // owned, never null
  uint32_t m_nCols;
  uint32_t m_nRows;
};
