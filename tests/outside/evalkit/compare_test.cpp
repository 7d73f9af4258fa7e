// Equality of designs within a tolerance: absolute near zero, relative for
// large values; the index of a repeated row.
#include <valarray>

#include <gtest/gtest.h>

#include "evalkit/Compare.h"
#include "journal/MorvErr.h"

namespace {

using V = std::valarray<double>;

TEST(CompareArraysEps, WithinTheTolerance) {
  struct Case {
    V a, b;
    bool equal;
  };
  const Case cases[] = {
      {{0.0, 1.0}, {5e-13, 1.0}, true},          // absolute near zero
      {{0.0}, {2e-12}, false},
      {{1e6}, {1e6 + 5e-7}, true},                // relative for large values
      {{1e6}, {1e6 + 2e-5}, false},
      {{1.0, 2.0}, {1.0, 2.0 + 1e-13}, true},
      {{1.0, 2.0}, {1.0}, false},                 // other lengths
      {{}, {}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareArraysEps(c.a, c.b, 1e-12), c.equal);
    EXPECT_EQ(CompareArraysEps(c.b, c.a, 1e-12), c.equal);
  }
}

TEST(CheckDuplRow, FindsTheFirstEqualRowInRange) {
  // Four accepted points of two values, point-major.
  const V points = {0.0, 1.0, 0.5, 0.5, 0.0, 1.0, 0.25, 0.75};
  struct Case {
    V x;
    int first, count;
    int row;
  };
  const Case cases[] = {
      {{0.0, 1.0}, 0, 4, 0},
      {{0.0, 1.0}, 1, 4, 2},          // rows before first are not looked at
      {{0.0, 1.0}, 1, 2, -1},         // nor rows from count on
      {{0.5, 0.5 + 1e-14}, 0, 4, 1},
      {{0.25, 0.7}, 0, 4, -1},
      {{0.25, 0.75, 9.0}, 0, 4, 3},   // only the first n values of x count
      {{0.0, 1.0}, 0, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckDuplRow(2, c.x, points, c.first, c.count, 1e-12), c.row) << c.first << " " << c.count;
  EXPECT_THROW(CheckDuplRow(2, V{1.0, 2.0}, points, 0, 5, 1e-12), CInvalidArgument);
  EXPECT_THROW(CheckDuplRow(3, V{1.0, 2.0}, points, 0, 1, 1e-12), CInvalidArgument);
}

} // namespace
