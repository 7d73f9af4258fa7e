// The generator search of two-level fractional factorials: the chosen words,
// their resolution recomputed here from every product of the words, the
// order in which one profile's words are walked, and that the search ends.
#include <bit>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expgen/GenSearch.h"

namespace {

using Word = std::set<int>; // factors 1..n

// The largest n whose every fraction the tests also walk without passing
// anything over.
constexpr int kWalkedInFull = 13;

struct Search {
  std::vector<Word> words;
  int resolution = 0;
  std::vector<int> Lmax, Lmin; // the profile bounds the search reports
};

// The words of an n x p generator matrix.
std::vector<Word> WordsOf(int n, int p, const std::vector<int>& matrix) {
  std::vector<Word> words;
  for (int k = 0; k < p; ++k) {
    Word w;
    for (int j = 1; j <= n; ++j)
      if (matrix[std::size_t(k * n + j - 1)] == 1)
        w.insert(j);
    words.push_back(w);
  }
  return words;
}

Search RunSearch(int n, int p) {
  const std::size_t np = std::size_t(n * p), up = std::size_t(p);
  std::vector<int> best(np), L(up), gen(np), work(std::size_t(n + 2 * p));
  Search s;
  s.Lmax.resize(up);
  s.Lmin.resize(up);
  bestgen3_(&n, &p, best.data(), &s.resolution, L.data(), s.Lmax.data(), s.Lmin.data(),
            gen.data(), work.data());
  s.words = WordsOf(n, p, best);
  return s;
}

// Symmetric difference: the product of two words of +-1 columns.
Word Times(const Word& a, const Word& b) {
  Word r;
  for (int f : a)
    if (!b.count(f))
      r.insert(f);
  for (int f : b)
    if (!a.count(f))
      r.insert(f);
  return r;
}

// The shortest word among all products of one or more generator words.
int ResolutionOf(const std::vector<Word>& words) {
  const std::size_t p = words.size();
  int shortest = 1 << 30;
  for (unsigned mask = 1; mask < (1u << p); ++mask) {
    Word prod;
    for (std::size_t k = 0; k < p; ++k)
      if (mask & (1u << k))
        prod = Times(prod, words[k]);
    shortest = std::min(shortest, int(prod.size()));
  }
  return shortest;
}

TEST(GeneratorSearch, KnownDesignsAndTheirResolution) {
  struct Case {
    int n, p;
    std::vector<Word> words; // full words: base factors and the added factor
    int resolution;          // the largest possible for n factors in 2^(n-p) runs
  } cases[] = {
      {5, 2, {{1, 2, 4}, {1, 2, 3, 5}}, 3},
      {6, 2, {{1, 2, 3, 5}, {1, 2, 4, 6}}, 4},
      {7, 4, {{1, 2, 4}, {1, 3, 5}, {2, 3, 6}, {1, 2, 3, 7}}, 3},
      {10, 5, {{1, 2, 3, 4, 6}, {1, 2, 3, 5, 7}, {1, 2, 4, 5, 8}, {1, 3, 4, 5, 9}, {2, 3, 4, 5, 10}}, 4},
      // More factors than runs: only the first set of the upper profile.
      {9, 6, {{1, 4}, {2, 5}, {1, 2, 6}, {1, 3, 7}, {2, 3, 8}, {1, 2, 3, 9}}, 2},
  };
  for (const Case& k : cases) {
    const Search s = RunSearch(k.n, k.p);
    EXPECT_EQ(s.words, k.words) << "n " << k.n << " p " << k.p;
    EXPECT_EQ(s.resolution, k.resolution) << "n " << k.n << " p " << k.p;
    EXPECT_EQ(ResolutionOf(s.words), s.resolution) << "n " << k.n << " p " << k.p;
  }
}

// Of several sets of resolution 3 for five factors in eight runs (4 = 13,
// 4 = 23, 5 = 123, ...), the first one the walk meets, 4 = 12 and 5 = 123.
TEST(GeneratorSearch, KeepsTheFirstSetOfTheBestResolution) {
  const Search s = RunSearch(5, 2);
  EXPECT_EQ(s.words[0], (Word{1, 2, 4}));
  EXPECT_EQ(ResolutionOf({{1, 3, 4}, {1, 2, 3, 5}}), 3); // an equally good later set
}

TEST(GeneratorSearch, WalksOneProfileByTheWordStep) {
  // One generator of base length 2 over four base factors.
  int n = 5, p = 1, done = 0;
  std::vector<int> L{2}, gen(5), work(7);
  initgen_(&n, &p, L.data(), gen.data(), work.data());
  std::vector<std::string> seen;
  auto text = [&] {
    std::string s;
    for (int j = 0; j < 4; ++j)
      if (gen[std::size_t(j)])
        s += char('1' + j);
    return s;
  };
  seen.push_back(text());
  while (true) {
    updtgen_(&n, &p, L.data(), gen.data(), &done, work.data());
    if (done)
      break;
    seen.push_back(text());
    ASSERT_LT(seen.size(), 20u);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "13", "14", "24", "34"}));
  EXPECT_EQ(gen[4], 1); // the added factor stays in the word
}

TEST(GeneratorSearch, ResolutionOnlyWhenBetterThanTheBestSoFar) {
  int n = 6, p = 2, r = -1;
  // 5 = 123, 6 = 124: resolution 4.
  std::vector<int> gen{1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1};
  struct Case {
    int best, expect;
  } cases[] = {{0, 4}, {3, 4}, {4, 0}, {5, 0}};
  for (const Case& k : cases) {
    int b = k.best;
    desrsltn_(&n, &p, gen.data(), &b, &r, nullptr, nullptr, nullptr);
    EXPECT_EQ(r, k.expect) << "best so far " << k.best;
  }
}

TEST(GeneratorSearch, NonZeroEntryPositions) {
  int m = 5;
  std::vector<int> v{0, 1, 0, 1, 1};
  struct Case {
    int k, pos;
  } cases[] = {{1, 2}, {2, 4}, {3, 5}, {4, 0}};
  for (const Case& c : cases) {
    int k = c.k, pos = -1;
    indnzent_(&m, v.data(), &k, &pos);
    EXPECT_EQ(pos, c.pos) << "k " << c.k;
  }
}

// Every n <= 12 with 2 <= p <= n - 1 ends, with words of the required form
// and the resolution that the words have.
TEST(GeneratorSearch, EndsForEverySmallDesign) {
  const auto start = std::chrono::steady_clock::now();
  for (int n = 3; n <= 12; ++n)
    for (int p = 2; p <= n - 1; ++p) {
      const Search s = RunSearch(n, p);
      const int m = n - p;
      ASSERT_GE(s.resolution, 1) << "n " << n << " p " << p;
      for (int k = 0; k < p; ++k) {
        EXPECT_TRUE(s.words[std::size_t(k)].count(m + k + 1)) << "n " << n << " p " << p;
        for (int f : s.words[std::size_t(k)])
          EXPECT_TRUE(f <= m || f == m + k + 1) << "n " << n << " p " << p;
      }
      EXPECT_EQ(ResolutionOf(s.words), s.resolution) << "n " << n << " p " << p;
    }
  // Generous: the whole table takes well under a second on an idle machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
}

// The walk with nothing passed over: every profile from Lmax down in the
// order of the profile step, every set of each profile from initgen_ on by
// updtgen_, each set measured here over the products of its words (up to
// the first one no longer than the best so far: the set cannot be kept), a
// set kept only when it beats the one kept before. The profile bounds are
// the ones bestgen3_ reports.
Search ExhaustiveWalk(int n, int p, const std::vector<int>& Lmax, const std::vector<int>& Lmin) {
  const std::size_t np = std::size_t(n * p), up = std::size_t(p);
  std::vector<int> L(up), gen(np), work(std::size_t(n + 2 * p));
  const int m = n - p;
  const bool firstOnly = n > (1 << m);
  std::vector<std::uint32_t> words(up);
  // The set's resolution when it exceeds best, else 0.
  auto resolution = [&](int best) {
    for (int k = 0; k < p; ++k) {
      words[std::size_t(k)] = 0;
      for (int j = 0; j < n; ++j)
        if (gen[std::size_t(k * n + j)] != 0)
          words[std::size_t(k)] |= std::uint32_t(1) << j;
    }
    // The subsets in Gray-code order, each one word away from the last.
    int shortest = n + 1;
    std::uint32_t prod = 0;
    for (std::uint32_t subset = 1; subset < (1u << p); ++subset) {
      prod ^= words[std::size_t(std::countr_zero(subset))];
      shortest = std::min(shortest, std::popcount(prod));
      if (shortest <= best)
        return 0;
    }
    return shortest;
  };

  Search s;
  std::vector<int> kept(np, 0);
  L = Lmax;
  for (bool walking = true; walking;) {
    initgen_(&n, &p, L.data(), gen.data(), work.data());
    for (int done = 0; !done;) {
      const int r = resolution(s.resolution);
      if (r > s.resolution) {
        s.resolution = r;
        kept = gen;
      }
      if (firstOnly) {
        walking = false;
        break;
      }
      updtgen_(&n, &p, L.data(), gen.data(), &done, work.data());
    }
    bool atBottom = true;
    for (std::size_t k = 0; k < up; ++k)
      atBottom = atBottom && L[k] <= Lmin[k];
    if (!walking || atBottom)
      break;
    std::size_t j = up - 1;
    while (j >= 1 && L[j] <= L[j - 1])
      --j;
    --L[j]; // j = 0 when no later length exceeds the one before it
    for (std::size_t q = j + 1; q < up; ++q)
      L[q] = Lmax[q];
    walking = L[0] >= 0;
  }
  s.words = WordsOf(n, p, kept);
  return s;
}

// The search passes over whole profiles and sets it can tell cannot beat the
// best so far; it must still return the very words and resolution of the
// walk that passes over nothing, for every design small enough to walk in
// full.
TEST(GeneratorSearch, SameChoiceAsTheWalkThatPassesOverNothing) {
  for (int n = 3; n <= kWalkedInFull; ++n)
    for (int p = 2; p <= n - 1; ++p) {
      const Search searched = RunSearch(n, p);
      const Search full = ExhaustiveWalk(n, p, searched.Lmax, searched.Lmin);
      EXPECT_EQ(searched.resolution, full.resolution) << "n " << n << " p " << p;
      EXPECT_EQ(searched.words, full.words) << "n " << n << " p " << p;
    }
}

} // namespace
