// Full vectors in transfer order and the arrays per kind they are made of:
// assembly and splitting round trip for maps that interleave every kind or
// leave one out, and refuse a map that names what is not there.
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/Vectors.h"
#include "journal/MorvErr.h"

namespace {

using V = std::valarray<double>;
using I = std::valarray<int>;

// The kinds are filled with values that tell kind and index apart:
// 100 * (kind number) + index.
V Kind(int kind, std::size_t n) {
  V v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = 100.0 * kind + double(i);
  return v;
}

struct Case {
  const char* what;
  std::vector<int> seq, type;
  std::size_t counts[4]; // design variables: ind, link, syn, const; responses: ind, link, syn
};

TEST(DesignVectors, RoundTripForEveryMap) {
  const Case cases[] = {
      {"all kinds interleaved",
       {0, 0, 1, 0, 0, 1, 2},
       {kIndDVar, kConstDVar, kIndDVar, kSynDVar, kLinkDVar, kLinkDVar, kIndDVar},
       {3, 2, 1, 1}},
      {"no synthetic kind", {1, 0, 0, 0}, {kLinkDVar, kIndDVar, kConstDVar, kLinkDVar}, {1, 2, 0, 1}},
      {"constants only", {1, 0}, {kConstDVar, kConstDVar}, {0, 0, 0, 2}},
      {"empty", {}, {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    I seq(c.seq.data(), c.seq.size()), type(c.type.data(), c.type.size());
    V ind = Kind(0, c.counts[0]), link = Kind(1, c.counts[1]), syn = Kind(2, c.counts[2]),
      constant = Kind(3, c.counts[3]), full(-1.0, 2);
    // SetXVector takes the constants last...
    SetXVector(ind, link, syn, constant, seq, type, full);
    ASSERT_EQ(full.size(), seq.size());
    for (std::size_t i = 0; i < seq.size(); ++i)
      EXPECT_EQ(full[i], 100.0 * (type[i] - kIndDVar) + seq[i]) << i;
    // ... ExtractAllTypeDV second: into fresh arrays of the same lengths.
    V ind2(c.counts[0]), link2(c.counts[1]), syn2(c.counts[2]), constant2(c.counts[3]);
    ExtractAllTypeDV(full, seq, type, ind2, constant2, link2, syn2);
    for (auto [a, b] : {std::pair{&ind, &ind2}, {&link, &link2}, {&syn, &syn2}, {&constant, &constant2}})
      for (std::size_t i = 0; i < a->size(); ++i) EXPECT_EQ((*a)[i], (*b)[i]);
  }
}

TEST(ResponseVectors, RoundTripForEveryMap) {
  const Case cases[] = {
      {"all kinds interleaved",
       {1, 0, 0, 0, 1},
       {kIndResp, kSynResp, kIndResp, kLinkResp, kSynResp},
       {2, 1, 2, 0}},
      {"no linked kind", {0, 0, 1}, {kSynResp, kIndResp, kIndResp}, {2, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    I seq(c.seq.data(), c.seq.size()), type(c.type.data(), c.type.size());
    V ind = Kind(0, c.counts[0]), link = Kind(1, c.counts[1]), syn = Kind(2, c.counts[2]), full;
    SetRVector(ind, link, syn, seq, type, full);
    ASSERT_EQ(full.size(), seq.size());
    for (std::size_t i = 0; i < seq.size(); ++i)
      EXPECT_EQ(full[i], 100.0 * (type[i] - kIndResp) + seq[i]) << i;
    V ind2(c.counts[0]), link2(c.counts[1]), syn2(c.counts[2]);
    ExtractAllTypeResp(full, seq, type, ind2, link2, syn2);
    for (auto [a, b] : {std::pair{&ind, &ind2}, {&link, &link2}, {&syn, &syn2}})
      for (std::size_t i = 0; i < a->size(); ++i) EXPECT_EQ((*a)[i], (*b)[i]);
  }
}

// A map entry of the other family, an index past its kind, a short full
// vector or maps of different lengths are refused before anything changes.
TEST(DesignVectors, MapsNamingWhatIsNotThereAreRefused) {
  struct Bad {
    const char* what;
    std::vector<int> seq, type;
    std::size_t fullSize;
    bool subject; // CInvalidSubject, else CInvalidArgument
  };
  const Bad cases[] = {
      {"a response type", {0, 0}, {kIndDVar, kIndResp}, 2, true},
      {"an index past its kind", {0, 1}, {kIndDVar, kLinkDVar}, 2, true},
      {"a negative index", {0, -1}, {kIndDVar, kIndDVar}, 2, true},
      {"maps of different lengths", {0, 1}, {kIndDVar}, 2, false},
      {"a short full vector", {0, 1}, {kIndDVar, kIndDVar}, 1, false},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    I seq(c.seq.data(), c.seq.size()), type(c.type.data(), c.type.size());
    V ind = {1.0, 2.0}, link = {3.0}, syn, constant, full(9.0, c.fullSize);
    if (c.subject) {
      EXPECT_THROW(ExtractAllTypeDV(full, seq, type, ind, constant, link, syn), CInvalidSubject);
      EXPECT_THROW(SetXVector(ind, link, syn, constant, seq, type, full), CInvalidSubject);
    } else {
      EXPECT_THROW(ExtractAllTypeDV(full, seq, type, ind, constant, link, syn), CInvalidArgument);
    }
    EXPECT_EQ(ind[0], 1.0);
    EXPECT_EQ(ind[1], 2.0);
    EXPECT_EQ(link[0], 3.0);
    EXPECT_EQ(full[0], 9.0);
  }
}

} // namespace
