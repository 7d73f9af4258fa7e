#include "expgen/GenSearch.h"

#include "expgen/GenWalk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// Column k (1-based) of a generator matrix: entries 1 .. n are col[0 .. n-1].
int* Column(int* gen, int n, int k) { return gen + std::size_t(k - 1) * std::size_t(n); }

void FirstWord(int m, int len, int* col) {
  for (int j = 0; j < m; ++j)
    col[j] = 0;
  for (int f = 1; f <= len; ++f)
    col[f - 1] = 1;
}

// A word of length 0 has one form only; otherwise it is last when its first
// factor sits at its last place.
bool IsLast(int m, int len, int* col) {
  if (len <= 0)
    return true;
  int first = 0, count = 0;
  for (int j = 1; j <= m && count < len; ++j)
    if (col[j - 1] != 0 && ++count == 1)
      first = j;
  return count < len || first >= m - len + 1;
}

// One word step on the word's first len base factors c_1 < .. < c_len
// (any further factor is dropped). A last word stays as it is: stepping it
// would run a factor into its neighbour (a profile with more equal lengths
// than the step path has words asks for that) and lose a factor of the word.
void StepWord(int m, int len, int* col) {
  if (IsLast(m, len, col))
    return;
  // The factor to move: c_i for the smallest i with c_(i+1) at its last
  // place m - len + i + 1, else c_len.
  int k = 0, previous = 0, moved = 0;
  for (int j = 1; j <= m; ++j) {
    if (col[j - 1] == 0)
      continue;
    if (++k > len) {
      col[j - 1] = 0;
      continue;
    }
    if (moved == 0 && k >= 2 && j == m - len + k)
      moved = previous;
    previous = j;
  }
  if (moved == 0)
    moved = previous;
  col[moved - 1] = 0;
  col[moved] = 1;
}

void CopyBase(int m, const int* from, int* to) {
  for (int j = 0; j < m; ++j)
    to[j] = from[j];
}

// Factor indicator of a column as bits (factor j is bit (j-1) of word
// (j-1)/64).
struct Word {
  std::vector<std::uint64_t> bits;
  int Count() const {
    int c = 0;
    for (std::uint64_t b : bits)
      c += std::popcount(b);
    return c;
  }
};

// Factor indicators of the generator columns as bit masks, when n <= 64.
bool Masks(int n, int p, const int* gen, std::uint64_t* masks) {
  if (n > 64 || p > 64)
    return false;
  for (int k = 0; k < p; ++k) {
    std::uint64_t bits = 0;
    const int* col = gen + std::size_t(k) * std::size_t(n);
    for (int j = 0; j < n; ++j)
      if (col[j] != 0)
        bits |= std::uint64_t(1) << j;
    masks[k] = bits;
  }
  return true;
}

} // namespace

extern "C" {

void indnzent_(int* m, int* vector, int* k, int* position) {
  int seen = 0;
  *position = 0;
  for (int j = 1; j <= *m; ++j)
    if (vector[j - 1] != 0 && ++seen == *k) {
      *position = j;
      return;
    }
}

void initgen_(int* n, int* p, int* L, int* gen, int* /*work*/) {
  const int m = *n - *p;
  for (int e = 0; e < *n * *p; ++e)
    gen[e] = 0;
  FirstWord(m, L[0], Column(gen, *n, 1));
  Column(gen, *n, 1)[m] = 1;
  for (int k = 2; k <= *p; ++k) {
    int* col = Column(gen, *n, k);
    col[m + k - 1] = 1;
    if (L[k - 1] != L[k - 2]) {
      FirstWord(m, L[k - 1], col);
    } else {
      CopyBase(m, Column(gen, *n, k - 1), col);
      StepWord(m, L[k - 1], col);
    }
  }
}

void reinitgn_(int* n, int* m, int* start, int* p, int* L, int* gen, int* fail, int* /*work*/) {
  *fail = 0;
  int q0 = *start;
  if (*start == 1) {
    FirstWord(*m, L[0], Column(gen, *n, 1));
    q0 = 2;
  }
  for (int q = q0; q <= *p; ++q) {
    int* col = Column(gen, *n, q);
    if (L[q - 1] != L[q - 2]) {
      FirstWord(*m, L[q - 1], col);
    } else {
      CopyBase(*m, Column(gen, *n, q - 1), col);
      StepWord(*m, L[q - 1], col);
      if (q < *p && L[q] == L[q - 1] && IsLast(*m, L[q - 1], col)) {
        *fail = q;
        return;
      }
    }
  }
}

void updtgen_(int* n, int* p, int* L, int* gen, int* done, int* work) {
  int m = *n - *p;
  *done = 0;
  for (int j = *p; j >= 1; --j) {
    bool allLast = true;
    for (int q = 1; q <= *p && allLast; ++q)
      allLast = IsLast(m, L[q - 1], Column(gen, *n, q));
    if (allLast) {
      *done = 1;
      return;
    }
    int* col = Column(gen, *n, j);
    if (IsLast(m, L[j - 1], col))
      continue;
    StepWord(m, L[j - 1], col);
    if (j < *p && L[j] == L[j - 1] && IsLast(m, L[j - 1], col))
      continue;
    int start = j + 1, fail = 0;
    if (start <= *p)
      reinitgn_(n, &m, &start, p, L, gen, &fail, work);
    if (fail == 0)
      return;
  }
  *done = 1;
}

void desrsltn_(int* n, int* p, int* gen, int* bestSoFar, int* resolution, int* /*idx*/,
               int* /*idxMax*/, int* /*tmp*/) {
  const int b = *bestSoFar;
  std::uint64_t masks[64];
  if (Masks(*n, *p, gen, masks)) {
    *resolution = 0;
    int r = std::popcount(masks[0]);
    if (r <= b)
      return;
    for (int k = 1; k < *p; ++k) {
      const int c = std::popcount(masks[k]);
      if (c < r) {
        if (c <= b)
          return;
        r = c;
      }
    }
    std::uint64_t prod = 0;
    const std::uint64_t nSubsets = std::uint64_t(1) << *p;
    for (std::uint64_t i = 1; i < nSubsets; ++i) {
      prod ^= masks[std::countr_zero(i)];
      const int c = std::popcount(prod);
      if (c < r) {
        if (c <= b)
          return;
        r = c;
      }
    }
    *resolution = r;
    return;
  }
  const std::size_t nWords = std::size_t(*n + 63) / 64;
  std::vector<Word> g(std::size_t(*p), Word{std::vector<std::uint64_t>(nWords, 0)});
  for (int k = 1; k <= *p; ++k) {
    const int* col = Column(gen, *n, k);
    for (int j = 0; j < *n; ++j)
      if (col[j] != 0)
        g[std::size_t(k - 1)].bits[std::size_t(j) / 64] |= std::uint64_t(1) << (j % 64);
  }
  *resolution = 0;
  int r = g[0].Count();
  if (r <= b)
    return;
  for (int k = 2; k <= *p; ++k) {
    const int c = g[std::size_t(k - 1)].Count();
    if (c < r) {
      if (c <= b)
        return;
      r = c;
    }
  }
  // Every product of two or more words: the subsets of the generators in
  // Gray-code order, each one exclusive-or away from the one before. The
  // result, the shortest product unless one is no longer than bestSoFar, does
  // not depend on the order.
  Word prod{std::vector<std::uint64_t>(nWords, 0)};
  const std::uint64_t nSubsets = std::uint64_t(1) << *p;
  for (std::uint64_t i = 1; i < nSubsets; ++i) {
    const Word& flip = g[std::size_t(std::countr_zero(i))];
    for (std::size_t w = 0; w < nWords; ++w)
      prod.bits[w] ^= flip.bits[w];
    const int c = prod.Count();
    if (c < r) {
      if (c <= b)
        return;
      r = c;
    }
  }
  *resolution = r;
}


} // extern "C"

namespace {

using expgen::detail::GenWalk;

// The profiles from Lmax down: the next one after L, false after the last.
bool NextProfile(int p, int* L, const int* Lmax, const int* Lmin) {
  bool atBottom = true;
  for (int k = 0; k < p && atBottom; ++k)
    atBottom = L[k] <= Lmin[k];
  if (atBottom)
    return false;
  int j = p;
  while (j >= 2 && L[j - 1] <= L[j - 2])
    --j;
  if (j >= 2) {
    --L[j - 1];
    for (int q = j + 1; q <= p; ++q)
      L[q - 1] = Lmax[q - 1];
  } else {
    --L[0];
    for (int q = 2; q <= p; ++q)
      L[q - 1] = Lmax[q - 1];
  }
  return L[0] >= 0; // below the shortest word: every profile has been seen
}

// Why the search below may pass sets over and still return what the full
// walk returns. The walk keeps a set only when its resolution exceeds the best
// so far, b, which never falls; so it returns the first set met of the
// highest resolution, and a set that has a word of at most b factors when it
// is met can neither be kept nor change b. Passing over any such sets, and
// resuming the walk at the very set it would have met next, therefore leaves
// both the kept set and b as they were. b only grows, so a word no longer
// than b when a cut is made is no longer than b when the set would have been
// met. Three kinds are passed over:
// - a whole profile whose shortest generator has at most b - 1 base factors:
//   that generator is a word of at most b factors in every set of it;
// - the sets that keep generators 1 .. d of the current set when those make
//   a word (a product of some of them) of at most b factors;
// - the sets that keep generators 1 .. d when a later run of equal lengths
//   has fewer open places on its chain than generators (GenWalk): each of
//   its generators takes a word on that chain at a place it can reach, a
//   word at a place that is not open makes a product of at most b factors
//   with some product of generators 1 .. d, and when b >= 2 two generators
//   of the run at the same place make one of two factors.
// For the last two the full walk leaves those sets at its first step whose
// descent changes a generator <= d. GenWalk::Next(d) makes that step from
// the current set: when generators 1 .. d are all last, no later set of the
// profile changes them and both end the profile; otherwise no set in between
// has every word last, and what the descent does from generator d down (the
// word step, the test for a last word, the re-seating above it) reads only
// the generator it is at and the profile, not the generators above d.
//
// Returns true when the search is over before the last profile.
bool SearchProfile(GenWalk& walk, int p, int* best, int* resolution, const int* L,
                   bool firstOnly) {
  walk.First(L);
  for (;;) {
    const int shortPrefix = walk.FirstShortPrefix(*resolution);
    if (shortPrefix == 0) {
      *resolution = walk.Resolution();
      walk.Write(best);
    }
    if (firstOnly)
      return true;
    if (!walk.Next(shortPrefix == 0 ? p : shortPrefix))
      return false;
  }
}

// The same walk on the generator matrix, for designs whose words do not fit
// the masks: only whole profiles are passed over.
bool SearchProfilePlain(int* n, int* p, int* best, int* resolution, int* L, int* gen, int* work,
                        bool firstOnly) {
  const int np = *n * *p;
  initgen_(n, p, L, gen, work);
  for (;;) {
    int r = 0;
    desrsltn_(n, p, gen, resolution, &r, nullptr, nullptr, nullptr);
    if (r > *resolution) {
      *resolution = r;
      for (int e = 0; e < np; ++e)
        best[e] = gen[e];
    }
    if (firstOnly)
      return true;
    int done = 0;
    updtgen_(n, p, L, gen, &done, work);
    if (done)
      return false;
  }
}

} // namespace

extern "C" {

void bestgen3_(int* n, int* p, int* best, int* resolution, int* L, int* Lmax, int* Lmin,
               int* gen, int* work) {
  const int np = *n * *p;
  const int m = *n - *p;
  *resolution = 0;
  for (int e = 0; e < np; ++e)
    best[e] = 0;
  if (*p < 1 || m < 1)
    return;

  // Lmax from the last position to the first: one position of length m, the
  // next m of m - 1, the next 2m - 3 of m - 2, ... (never below 0: a word
  // cannot have fewer than no base factors).
  int len = m, t = 1;
  for (int i = 1; i <= *p; ++i) {
    Lmax[*p - i] = len < 0 ? 0 : len;
    if (i == t) {
      --len;
      t = t + 1 + (m - len) * len;
    }
  }
  // Lmin from the first position to the last, from m/2 up (never above m).
  len = m / 2;
  if (len > Lmax[0])
    len = Lmax[0];
  t = (m - len) * len + 1;
  for (int i = 1; i <= *p; ++i) {
    Lmin[i - 1] = len > m ? m : len;
    if (i == t) {
      ++len;
      t = t + 1 + (m - len) * len;
    }
  }
  for (int k = 0; k < *p; ++k)
    L[k] = Lmax[k];

  const bool firstOnly = m < 31 && *n > (1 << m);
  const bool masks = GenWalk::Applies(m, *p);
  GenWalk walk(masks ? m : 1, masks ? *p : 1);
  bool walked = false;
  for (;;) {
    // A profile whose shortest word is no longer than the best resolution
    // so far cannot improve on it (after the first set).
    const int shortestWord = *std::min_element(L, L + *p) + 1;
    if (*resolution == 0 || shortestWord > *resolution) {
      walked = true;
      const bool over = masks
                            ? SearchProfile(walk, *p, best, resolution, L, firstOnly)
                            : SearchProfilePlain(n, p, best, resolution, L, gen, work, firstOnly);
      if (over)
        break;
    }
    if (!NextProfile(*p, L, Lmax, Lmin))
      break;
  }
  // gen holds the last set walked, as the walk on the matrix leaves it.
  if (masks && walked)
    walk.Write(gen);
}

} // extern "C"
