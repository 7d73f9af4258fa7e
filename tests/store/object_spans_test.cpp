// The store's record of objects it knows something about (owed checksums,
// checksums found right, watched blocks): a byte range must meet every
// object it touches, across page boundaries, once each, highest first; an
// object is found by its address until it is erased or replaced.
#include <vector>

#include <gtest/gtest.h>

#include "store/vbObjectSpans.h"

namespace {

std::vector<long long> Hits(const vbObjectSpans& spans, long long at, long long n, bool checksumOnly) {
  vbObjectSpans::Hits hits;
  spans.Overlapping(at, n, checksumOnly, hits);
  std::vector<long long> out;
  for (std::size_t i = 0; i < hits.Size(); ++i) out.push_back(hits[i]);
  return out;
}

TEST(ObjectSpans, RangesMeetEveryObjectTheyTouch) {
  constexpr long long P = vbObjectSpans::kPageSize;
  vbObjectSpans spans;
  spans.Set(100, 50);           // bytes 100..149, checksum 150..153
  spans.Set(P - 6, 10);         // across the first page boundary
  spans.Set(5000, 3 * P);       // over four pages
  spans.Set(6 * P, 0);          // a checksum only
  struct Case {
    long long at, n;
    bool checksumOnly;
    std::vector<long long> want;
  };
  const Case cases[] = {
      {0, 100, false, {}},
      {0, 101, false, {100}},
      {153, 1, false, {100}},       // the checksum's last byte
      {154, 1, false, {}},
      {150, 4, true, {100}},
      {149, 1, true, {}},           // an object byte, not its checksum
      {P - 1, 2, false, {P - 6}},   // from either side of the boundary
      {P + 3, 1, false, {P - 6}},
      {2 * P + 7, 1, false, {5000}}, // a middle page of the long object
      {5000 + 3 * P, 4, true, {5000}},
      {6 * P + 3, 1, true, {6 * P}},
      {0, 7 * P, false, {6 * P, 5000, P - 6, 100}}, // each once, highest first
      {-8, 4, false, {}},
      {10 * P, P, false, {}},       // past every list
  };
  for (const Case& c : cases)
    EXPECT_EQ(Hits(spans, c.at, c.n, c.checksumOnly), c.want) << c.at << " " << c.n;

  EXPECT_EQ(spans.Size(), 4u);
  spans.Erase(5000);
  EXPECT_EQ(Hits(spans, 2 * P + 7, 1, false), std::vector<long long>{});
  spans.Set(100, 60, 7); // replaced, tag and all, not added
  long long length = 0, tag = 0;
  ASSERT_TRUE(spans.Find(100, length, &tag));
  EXPECT_EQ(length, 60);
  EXPECT_EQ(tag, 7);
  EXPECT_EQ(Hits(spans, 162, 1, true), std::vector<long long>{100});
  EXPECT_FALSE(spans.Find(5000, length));
  spans.Set(-28, 10); // no object lies below 0
  EXPECT_EQ(spans.Size(), 3u);
  EXPECT_EQ(spans.Addresses(), (std::vector<long long>{100, P - 6, 6 * P}));
  spans.Clear();
  EXPECT_TRUE(spans.Empty());
  EXPECT_FALSE(spans.Find(100, length));
  EXPECT_EQ(Hits(spans, 0, 7 * P, false), std::vector<long long>{});
}

TEST(ObjectSpans, ManyObjectsOnOnePageAreAllFound) {
  // More hits than are kept without the heap.
  vbObjectSpans spans;
  std::vector<long long> want;
  for (long long a = 0; a < 40; ++a) spans.Set(a * 100, 90);
  for (long long a = 39; a >= 0; --a) want.push_back(a * 100);
  EXPECT_EQ(Hits(spans, 0, 4000, false), want);
}

} // namespace
