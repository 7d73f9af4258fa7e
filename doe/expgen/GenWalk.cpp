#include "expgen/GenWalk.h"

#include <algorithm>
#include <bit>

namespace expgen::detail {

namespace {

std::uint64_t FirstWord(int len) { return len <= 0 ? 0 : (std::uint64_t(1) << len) - 1; }

} // namespace

GenWalk::GenWalk(int m, int p)
    : m_(m), p_(p), word_(std::size_t(p) + 1, 0),
      span_(std::size_t(1) << (p > 1 ? p - 1 : 0), 0), shortest_(std::size_t(p) + 1, 0) {}

// A word is last when its first factor sits at its last place m - len + 1,
// that is when no factor lies below bit m - len; a word without base factors
// has one form only.
bool GenWalk::Last(int q, const int* L) const {
  const int len = L[q - 1];
  return len <= 0 || (word_[std::size_t(q)] & FirstWord(m_ - len)) == 0;
}

// The word step on a mask. The factors at their last places are the run of
// set bits that ends at bit m - 1; the factor just below that run moves one
// on (bit h to h + 1, which is free since the run stopped above it), and
// when the run is empty the highest factor does. A last word stays as it is.
void GenWalk::Step(int q, const int* L) {
  if (Last(q, L))
    return;
  measured_ = std::min(measured_, q - 1);
  std::uint64_t& w = word_[std::size_t(q)];
  const std::uint64_t clear = ~w & FirstWord(m_); // not 0: the word is not last
  const int lowestOfRun = 63 - std::countl_zero(clear);
  const std::uint64_t rest = w & FirstWord(lowestOfRun);
  const int h = 63 - std::countl_zero(rest);
  w ^= (std::uint64_t(1) << h) | (std::uint64_t(1) << (h + 1));
}

void GenWalk::First(const int* L) {
  measured_ = 0;
  word_[1] = FirstWord(L[0]);
  for (int k = 2; k <= p_; ++k)
    if (L[k - 1] != L[k - 2]) {
      word_[std::size_t(k)] = FirstWord(L[k - 1]);
    } else {
      word_[std::size_t(k)] = word_[std::size_t(k - 1)];
      Step(k, L);
    }
}

// reinitgn_ from start >= 2.
bool GenWalk::Reseat(int start, const int* L) {
  measured_ = std::min(measured_, start - 1);
  for (int q = start; q <= p_; ++q) {
    if (L[q - 1] != L[q - 2]) {
      word_[std::size_t(q)] = FirstWord(L[q - 1]);
    } else {
      word_[std::size_t(q)] = word_[std::size_t(q - 1)];
      Step(q, L);
      if (q < p_ && L[q] == L[q - 1] && Last(q, L))
        return false;
    }
  }
  return true;
}

bool GenWalk::Next(const int* L, int jStart) {
  for (int j = jStart; j >= 1; --j) {
    bool allLast = true;
    for (int q = 1; q <= p_ && allLast; ++q)
      allLast = Last(q, L);
    if (allLast)
      return false;
    if (Last(j, L))
      continue;
    Step(j, L);
    if (j < p_ && L[j] == L[j - 1] && Last(j, L))
      continue;
    if (j == p_ || Reseat(j + 1, L))
      return true;
  }
  return false;
}

int GenWalk::FirstShortPrefix(int limit) {
  for (int d = 1; d <= measured_; ++d)
    if (shortest_[std::size_t(d)] <= limit)
      return d;
  for (int d = measured_ + 1; d <= p_; ++d) {
    const std::uint64_t w = word_[std::size_t(d)];
    const std::uint32_t half = std::uint32_t(1) << (d - 1);
    std::uint64_t* added = span_.data() + half;
    const bool keep = d < p_; // the last generator's products are not built on
    int shortest = d == 1 ? 1 << 30 : shortest_[std::size_t(d - 1)];
    for (std::uint32_t e = 0; e < half; ++e) {
      const std::uint64_t x = span_[e] ^ w;
      if (keep)
        added[e] = x;
      const int len = std::popcount(x) + std::popcount(e) + 1;
      if (len < shortest) {
        if (len <= limit) {
          measured_ = d - 1;
          return d;
        }
        shortest = len;
      }
    }
    shortest_[std::size_t(d)] = shortest;
    measured_ = d;
  }
  return 0;
}

void GenWalk::Write(int* gen) const {
  const int n = m_ + p_;
  for (int k = 1; k <= p_; ++k) {
    int* col = gen + std::size_t(k - 1) * std::size_t(n);
    for (int j = 0; j < n; ++j)
      col[j] = 0;
    for (int j = 0; j < m_; ++j)
      col[j] = int((word_[std::size_t(k)] >> j) & 1);
    col[m_ + k - 1] = 1;
  }
}

} // namespace expgen::detail
