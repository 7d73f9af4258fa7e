/*
 * Compares the text that CDebugUtil writes for vectors, arrays and matrices with stored golden
 * files. Each test makes all its dumps into one temporary file through Captured, so a golden file
 * fixes the layout of each dump and also how consecutive dumps follow each other.
 */
#include "morvkit/CDebugUtil.h"

#include <cstdio>
#include <functional>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The file is closed before it is read, because buffered output might not have reached it yet, and
// the folder object has to live until the reading is done.
std::string Captured(const std::function<void(FILE*)>& dump) {
  morvtest::TempDir dir;
  const std::string name = dir.file("dump.txt");
  FILE* f = fopen(name.c_str(), "w");
  EXPECT_NE(f, nullptr);
  dump(f);
  fclose(f);
  return morvtest::ReadFile(name);
}

TEST(DebugUtil, VectorsAndArrays) {
  // Seven values run past the five that the later dump titles as exactly one line, so the break
  // and a partly filled line are covered.
  const std::vector<double> seven{1.5, -2.25, 3e-9, 4e12, 5, 6.125, 7};
  const std::valarray<double> sevenArray(seven.data(), seven.size());
  const std::vector<int> six{1, -22, 333, 4444, 55555, -666666};
  const std::valarray<int> sixArray(six.data(), six.size());
  const std::vector<double> five{1, 2, 3, 4, 5};
  const std::vector<int> none;

  const std::string text = Captured([&](FILE* f) {
    CDebugUtil::DumpDoubleVector("Seven doubles", f, seven);
    CDebugUtil::DumpDoubleArray("Seven doubles as an array", f, sevenArray);
    CDebugUtil::DumpIntegerVector("Six ints", f, six);
    CDebugUtil::DumpIntegerArray("Six ints as an array", f, sixArray);
    CDebugUtil::DumpDoubleVector("Exactly one line", f, five);
    CDebugUtil::DumpIntegerVector("Nothing", f, none);
  });
  EXPECT_TRUE(morvtest::MatchesGolden("foundation/debugutil_vectors.txt", text));
}

// The last two arguments limit rows and columns, with 0 for no limit as the titles tell; 5 and 9
// ask for more than the 2 x 3 matrix holds.
TEST(DebugUtil, Matrices) {
  // Rows (1, 2, 3) and (4.5, -5, 6e-7).
  CMatrix<double> m(2, 3, std::valarray<double>{1, 2, 3, 4.5, -5, 6e-7}, false);
  CMatrix<int> k(2, 3, std::valarray<int>{1, 20, 300, -4, 5, 6}, false);
  const std::string text = Captured([&](FILE* f) {
    CDebugUtil::DumpDoubleMatrix("Whole matrix", f, m, 0, 0);
    CDebugUtil::DumpDoubleMatrix("One column, header still three", f, m, 0, 1);
    CDebugUtil::DumpDoubleMatrix("One row", f, m, 1, 0);
    CDebugUtil::DumpDoubleMatrix("More than the matrix has", f, m, 5, 9);
    CDebugUtil::DumpIntegerMatrix("Integer matrix", f, k, 0, 0);
    CDebugUtil::DumpDoubleMatrix("Empty matrix", f, CMatrix<double>(), 0, 0);
  });
  EXPECT_TRUE(morvtest::MatchesGolden("foundation/debugutil_matrices.txt", text));
}

} // namespace
