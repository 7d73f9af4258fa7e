/*
 * Pins down the shape, element order and storage ownership of CMatrix, and the slice_iter views
 * into its rows and columns. Elements lie column by column in one block, and the expected values
 * are written in that order, read back through Storage. Most tests start from the 2 x 3 matrix of
 * TwoByThree and run a table of small lambdas on it. They compare element addresses as well as
 * values, which tells a kept or handed-over block from a rebuilt one.
 */
#include "CMatrix.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

// Compile every member of both instances the system uses.
template class CMatrix<double>;
template class CMatrix<int>;
template class slice_iter<double>;
template class slice_iter<int>;

namespace {

using Values = std::vector<double>;

// Walks the columns in the outer loop, so the values come out in the order in which they are
// stored. A matrix without rows or columns gives an empty result: for 0 x 5 the inner loop never
// runs.
Values Storage(CMatrix<double>& m) {
  Values v;
  for (uint32_t j = 0; j < m.cols(); ++j)
    for (uint32_t i = 0; i < m.rows(); ++i)
      v.push_back(m.column(j)[i]);
  return v;
}

std::valarray<double> VA(std::initializer_list<double> l) { return std::valarray<double>(l); }

// 2 x 3, rows (1, 2, 3) and (4, 5, 6).
CMatrix<double> TwoByThree() { return CMatrix<double>(2, 3, VA({1, 2, 3, 4, 5, 6}), false); }

TEST(Matrix, ShapesAndContents) {
  struct Case {
    const char* name;
    std::function<CMatrix<double>()> make;
    uint32_t rows, cols;
    Values storage; // column-major
  };
  // The values 1 to 6 in a 3 x 2 matrix show the two ways of reading: row by row the first column
  // is 1, 3, 5, while in storage order it is 1, 2, 3.
  const Case cases[] = {
      {"default is 0 x 0", [] { return CMatrix<double>(); }, 0, 0, {}},
      {"0 x 5 holds nothing", [] { return CMatrix<double>(0, 5); }, 0, 5, {}},
      {"counted starts at 0", [] { return CMatrix<double>(2, 2); }, 2, 2, {0, 0, 0, 0}},
      {"filled", [] { return CMatrix<double>(2, 2, 7.5); }, 2, 2, {7.5, 7.5, 7.5, 7.5}},
      {"row-by-row reading", [] { return CMatrix<double>(3, 2, VA({1, 2, 3, 4, 5, 6}), false); }, 3, 2,
       {1, 3, 5, 2, 4, 6}},
      {"storage-order reading", [] { return CMatrix<double>(3, 2, VA({1, 2, 3, 4, 5, 6}), true); }, 3, 2,
       {1, 2, 3, 4, 5, 6}},
      {"AppendCol on 0 x 0",
       [] {
         CMatrix<double> m;
         auto a = VA({1, 2, 3, 4});
         // The lambda returns by value, so its caller gets a matrix of its own and not a reference
         // to the local m.
         return m.AppendCol(a);
       },
       4, 1, {1, 2, 3, 4}},
      {"AppendRow on 0 x 0",
       [] {
         CMatrix<double> m;
         auto a = VA({1, 2, 3, 4});
         // With no shape to match, the array sets the width: four values make a 1 x 4 matrix.
         return m.AppendRow(a);
       },
       1, 4, {1, 2, 3, 4}},
      {"AppendRow on 0 x 3",
       [] {
         // Although it has no rows, this matrix already has a width of 3, and the new row must fit
         // it.
         CMatrix<double> m(0, 3);
         auto a = VA({7, 8, 9});
         return m.AppendRow(a);
       },
       1, 3, {7, 8, 9}},
      {"AppendRow adds a last row",
       [] {
         auto m = TwoByThree();
         auto a = VA({7, 8, 9});
         // A new last row puts one value at the end of each column, so the later columns move up
         // in storage: 1, 4, 2, 5, 3, 6 becomes 1, 4, 7, 2, 5, 8, 3, 6, 9.
         return m.AppendRow(a);
       },
       3, 3, {1, 4, 7, 2, 5, 8, 3, 6, 9}},
      {"AppendCol adds a last column",
       [] {
         auto m = TwoByThree();
         auto a = VA({7, 8});
         // A new last column goes behind the existing elements, which keep their positions in the
         // order.
         return m.AppendCol(a);
       },
       2, 4, {1, 4, 2, 5, 3, 6, 7, 8}},
      {"EraseCol first keeps the order", [] { return TwoByThree().EraseCol(0); }, 2, 2, {2, 5, 3, 6}},
      {"EraseCol middle", [] { return TwoByThree().EraseCol(1); }, 2, 2, {1, 4, 3, 6}},
      {"EraseCol last", [] { return TwoByThree().EraseCol(2); }, 2, 2, {1, 4, 2, 5}},
      {"ReplaceRow",
       [] {
         auto m = TwoByThree();
         auto a = VA({7, 8, 9});
         // Indices start at 0, so this is the second row, at storage positions 1, 3 and 5.
         return m.ReplaceRow(1, a);
       },
       2, 3, {1, 7, 2, 8, 3, 9}},
      {"ReplaceCol",
       [] {
         auto m = TwoByThree();
         auto a = VA({7, 8});
         // Column 2 is the last one and fills storage positions 4 and 5.
         return m.ReplaceCol(2, a);
       },
       2, 3, {1, 4, 2, 5, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatrix<double> m = c.make();
    EXPECT_EQ(m.rows(), c.rows);
    EXPECT_EQ(m.cols(), c.cols);
    EXPECT_EQ(Storage(m), c.storage);
  }
}

TEST(Matrix, RefusalsKeepTheMatrix) {
  struct Case {
    const char* name;
    // The constructor cases ignore the matrix they are given, but it is still checked afterwards.
    std::function<void(CMatrix<double>&)> op; // applied to a fresh TwoByThree()
    const char* text;
  };
  // For a 2 x 3 matrix two values fit a column and three fit a row, so swapping the two arrays
  // gives the wrong sizes. The lambdas hold them by reference, which works because they outlive
  // the table.
  auto a2 = VA({1, 2});
  auto a3 = VA({1, 2, 3});
  auto a6 = VA({1, 2, 3, 4, 5, 6});
  // Some cases break two rules at once, such as row 2 with an array of two values; the message
  // then shows which check comes first.
  const Case cases[] = {
      {"negative rows", [](auto&) { CMatrix<double>(-1, 2); }, "CMatrix: invalid number of rows"},
      {"negative columns", [](auto&) { CMatrix<double>(2, -1); }, "CMatrix: invalid number of columns"},
      {"rows tested first", [](auto&) { CMatrix<double>(-1, -1); }, "CMatrix: invalid number of rows"},
      {"filled, negative rows", [](auto&) { CMatrix<double>(-3, 2, 1.0); }, "CMatrix: invalid number of rows"},
      {"filled, negative columns", [](auto&) { CMatrix<double>(3, -2, 1.0); },
       "CMatrix: invalid number of columns"},
      {"array, negative columns before size", [&](auto&) { CMatrix<double>(2, -3, a6, true); },
       "CMatrix: invalid number of columns"},
      {"array, size mismatch", [&](auto&) { CMatrix<double>(2, 2, a6, false); }, "CMatrix: size mismatch"},
      {"ReplaceRow at rows", [&](auto& m) { m.ReplaceRow(2, a3); }, "CMatrix::ReplaceRow invalid row number"},
      {"ReplaceRow negative", [&](auto& m) { m.ReplaceRow(-1, a3); }, "CMatrix::ReplaceRow invalid row number"},
      {"ReplaceRow index before size", [&](auto& m) { m.ReplaceRow(2, a2); },
       "CMatrix::ReplaceRow invalid row number"},
      {"ReplaceRow size", [&](auto& m) { m.ReplaceRow(0, a2); }, "CMatrix::ReplaceRow invalid array size"},
      {"ReplaceCol at cols", [&](auto& m) { m.ReplaceCol(3, a2); }, "CMatrix::ReplaceCol invalid column number"},
      {"ReplaceCol negative", [&](auto& m) { m.ReplaceCol(-1, a2); },
       "CMatrix::ReplaceCol invalid column number"},
      {"ReplaceCol size", [&](auto& m) { m.ReplaceCol(0, a3); }, "CMatrix::ReplaceCol invalid array size"},
      {"AppendRow size", [&](auto& m) { m.AppendRow(a2); }, "CMatrix::AppendRow invalid array size"},
      {"AppendCol size", [&](auto& m) { m.AppendCol(a3); }, "CMatrix::AppendCol invalid array size"},
      {"EraseCol at cols", [](auto& m) { m.EraseCol(3); }, "CMatrix::EraseCol invalid column number"},
      {"EraseCol negative", [](auto& m) { m.EraseCol(-1); }, "CMatrix::EraseCol invalid column number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatrix<double> m = TwoByThree();
    // The address of the first element is kept so that a refusal that rebuilt the storage with
    // equal values would also be noticed.
    double* before = &m[0][0];
    try {
      c.op(m);
      // Reached only if the operation did not throw. An exception of another type is not caught
      // here and fails the test too.
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(&m[0][0], before);
    EXPECT_EQ(m.rows(), 2u);
    EXPECT_EQ(m.cols(), 3u);
    EXPECT_EQ(Storage(m), (Values{1, 4, 2, 5, 3, 6}));
  }
}

TEST(Matrix, RefusalsOnDegenerateShapes) {
  struct Case {
    const char* name;
    std::function<CMatrix<double>()> make;
    std::function<void(CMatrix<double>&)> op;
    const char* text;
  };
  // A column of a 0 x 3 matrix has no elements, so three values are too many for AppendCol.
  // EraseCol(0) on a matrix with one column is refused although the index is in range, because the
  // last column has to stay.
  const Case cases[] = {
      {"AppendCol on 0 x 3 needs 0 values", [] { return CMatrix<double>(0, 3); },
       [](auto& m) {
         auto a = VA({1, 2, 3});
         m.AppendCol(a);
       },
       "CMatrix::AppendCol invalid array size"},
      {"the last column cannot go", [] { return CMatrix<double>(2, 1, 4.0); }, [](auto& m) { m.EraseCol(0); },
       "CMatrix::EraseCol invalid column number"},
      {"nothing to erase", [] { return CMatrix<double>(); }, [](auto& m) { m.EraseCol(0); },
       "CMatrix::EraseCol invalid column number"},
      {"no row to replace", [] { return CMatrix<double>(0, 3); },
       [](auto& m) {
         auto a = VA({1, 2, 3});
         m.ReplaceRow(0, a);
       },
       "CMatrix::ReplaceRow invalid row number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatrix<double> m = c.make();
    // Some of these matrices have no element whose address could be taken, so shape and values are
    // compared instead.
    const Values before = Storage(m);
    const uint32_t rows = m.rows(), cols = m.cols();
    try {
      c.op(m);
      ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(m.rows(), rows);
    EXPECT_EQ(m.cols(), cols);
    EXPECT_EQ(Storage(m), before);
  }
}

TEST(Matrix, CopyIsDeepAndSelfCopyIsANoOp) {
  CMatrix<double> m = TwoByThree();
  double* storage = &m[0][0];
  m.copy(m);
  // Copying onto itself must leave the block in place: freeing it first would destroy the very
  // elements to be copied.
  EXPECT_EQ(&m[0][0], storage);
  // Equality here asks whether both sides use the same storage, not whether their values agree.
  EXPECT_TRUE(m == m);
  EXPECT_EQ(Storage(m), (Values{1, 4, 2, 5, 3, 6}));

  // Starts with another shape and value, so the copy has to replace both.
  CMatrix<double> other(1, 1, 9.0);
  other.copy(m);
  EXPECT_EQ(other.rows(), 2u);
  EXPECT_EQ(other.cols(), 3u);
  EXPECT_EQ(Storage(other), Storage(m));
  EXPECT_FALSE(other == m); // equal values, separate storage
  other[0][0] = -1;
  EXPECT_EQ(m[0][0], 1.0);

  CMatrix<double> constructed(m);
  CMatrix<double> assigned;
  assigned = m;
  // The copy constructor and copy assignment must give the same separate storage as copy; the
  // write in each round would otherwise change m[1][2], which is checked after the loop.
  for (CMatrix<double>* c : {&constructed, &assigned}) {
    EXPECT_EQ(Storage(*c), Storage(m));
    EXPECT_FALSE(*c == m);
    (*c)[1][2] = 0;
  }
  EXPECT_EQ(m[1][2], 6.0);
}

// A move hands the storage over: the target owns the source's element block
// (views made before keep working), and the source stays a usable matrix.
TEST(Matrix, MoveHandsTheStorageOver) {
  struct Case {
    const char* name;
    // Moves source into a target (made from target's initial contents when
    // the case assigns) and returns the target.
    std::function<CMatrix<double>(CMatrix<double>& source)> move;
    // What the source must look like after the move: empty after construction, but holding the
    // target's former elements after assignment, as in a swap.
    uint32_t sourceRows, sourceCols;
    Values sourceAfter;
  };
  const Case cases[] = {
      {"construction leaves the source 0 x 0",
       [](CMatrix<double>& s) { return CMatrix<double>(std::move(s)); }, 0, 0, {}},
      {"assignment leaves the target's old elements in the source",
       [](CMatrix<double>& s) {
         CMatrix<double> t(1, 2, 9.0);
         t = std::move(s);
         // Returning the local matrix moves it or builds it in place, so the block taken from the
         // source keeps its address on the way out.
         return t;
       },
       1, 2, {9, 9}},
      {"assignment onto an empty matrix",
       [](CMatrix<double>& s) {
         CMatrix<double> t;
         t = std::move(s);
         return t;
       },
       0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMatrix<double> source = TwoByThree();
    // Taken before the move to show that a view stays attached to the element block and not to the
    // matrix object it came from.
    slice_iter<double> view = source.column(1);
    double* block = &source[0][0];
    CMatrix<double> target = c.move(source);
    EXPECT_EQ(target.rows(), 2u);
    EXPECT_EQ(target.cols(), 3u);
    EXPECT_EQ(&target[0][0], block);
    EXPECT_EQ(Storage(target), (Values{1, 4, 2, 5, 3, 6}));
    // The view covers column 1, so its element 1 is row 1 of that column, now reached through the
    // target.
    view[1] = 50;
    EXPECT_EQ(target[1][1], 50.0);

    EXPECT_EQ(source.rows(), c.sourceRows);
    EXPECT_EQ(source.cols(), c.sourceCols);
    EXPECT_EQ(Storage(source), c.sourceAfter);
    EXPECT_FALSE(source == target);
    auto a = VA({7, 8, 9});
    // A moved-from matrix must accept a new value and grow again. The target's elements, including
    // the 50 written through the view, must not notice.
    source = TwoByThree();
    source.AppendRow(a);
    EXPECT_EQ(Storage(source), (Values{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    EXPECT_EQ(Storage(target), (Values{1, 4, 2, 50, 3, 6}));
  }
}

// Growing and shrinking leave every other element where it was, through
// several steps in a row (each step takes over the storage it built).
TEST(Matrix, RepeatedAppendsAndErasures) {
  CMatrix<double> m;
  for (int i = 0; i < 4; ++i) {
    // Round i adds the row (i, 10 + i), and the first one turns the 0 x 0 matrix into 1 x 2. After
    // four rounds the columns are 0 to 3 and 10 to 13.
    auto r = VA({double(i), 10.0 + i});
    m.AppendRow(r);
  }
  auto c = VA({20, 21, 22, 23});
  m.AppendCol(c);
  EXPECT_EQ(m.rows(), 4u);
  EXPECT_EQ(m.cols(), 3u);
  EXPECT_EQ(Storage(m), (Values{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
  // EraseCol returns the matrix itself, so the second call works on the result of the first: the
  // column of tens goes, then the column 0 to 3, and 20 to 23 remain.
  m.EraseCol(1).EraseCol(0);
  EXPECT_EQ(Storage(m), (Values{20, 21, 22, 23}));
}

TEST(Matrix, ViewsAndCopiesOfRowsAndColumns) {
  CMatrix<double> m = TwoByThree();
  // Element (i, j) lies at j * rows + i of one contiguous array.
  double* base = &m[0][0];
  for (uint32_t i = 0; i < 2; ++i)
    for (uint32_t j = 0; j < 3; ++j) {
      // With 2 rows, element (1, 2) lies at 2 * 2 + 1 = 5, the last of the six. Row views, column
      // views and ref must all lead to that same address, not to copies.
      EXPECT_EQ(&m[i][j], base + j * 2 + i);
      EXPECT_EQ(&m.row(i)[j], &m.column(j)[i]);
      EXPECT_EQ(&m.row(i).ref(j), &m[i][j]);
    }
  // Writing through a view changes the matrix: these two lines set storage positions 5 and 0.
  m.row(1)[2] = 60;
  m.column(0)[0] = 10;
  EXPECT_EQ(Storage(m), (Values{10, 4, 2, 5, 3, 60}));

  // The valarray constructor takes the value first and then the count, so this is seven times 99.
  // Copying a row into it must cut it to the row's 3 elements.
  std::valarray<double> out(99.0, 7);
  m.row(1, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[2], 60);
  // The opposite direction: an empty array has to grow to the column's 2 elements.
  std::valarray<double> none;
  m.column(2, none);
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0], 3);
  EXPECT_EQ(none[1], 60);
}

TEST(Matrix, IntegerInstance) {
  // Read row by row, so the second row is 3, 4.
  CMatrix<int> m(2, 2, std::valarray<int>{1, 2, 3, 4}, false);
  std::valarray<int> r;
  m.row(1, r);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], 3);
  EXPECT_EQ(r[1], 4);
  EXPECT_EQ(m.row(0)[1], 2);
  CMatrix<int> c;
  c.copy(m);
  EXPECT_FALSE(c == m);
  EXPECT_EQ(c[1][0], 3);
  // One value cannot fill a 2 x 2 matrix, and the int instance refuses it with the same exception
  // type.
  EXPECT_THROW(CMatrix<int>(2, 2, std::valarray<int>{1}, true), std::out_of_range);
}

} // namespace
