#include "expgen/GenWalk.h"

#include <algorithm>
#include <bit>

namespace expgen::detail {

namespace {

std::uint64_t FirstWord(int len) { return len <= 0 ? 0 : (std::uint64_t(1) << len) - 1; }

// Measuring a set is counting bits, nearly all of the search's time; where
// the processor counts them in one instruction the loader picks that build.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define EXPGEN_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define EXPGEN_POPCOUNT_CLONES
#endif

// The word step on a mask, from a word that is not last (its first factor
// below bit m - len). The factors at their last places are the run of set
// bits that ends at bit m - 1; the factor just below that run moves one on
// (bit h to h + 1, which is free since the run stopped above it), and when
// the run is empty the highest factor does.
std::uint64_t StepWord(int m, std::uint64_t w) {
  const std::uint64_t clear = ~w & FirstWord(m);
  const int lowestOfRun = 63 - std::countl_zero(clear);
  const std::uint64_t rest = w & FirstWord(lowestOfRun);
  const int h = 63 - std::countl_zero(rest);
  return w ^ ((std::uint64_t(1) << h) | (std::uint64_t(1) << (h + 1)));
}

} // namespace

GenWalk::GenWalk(int m, int p)
    : m_(m), p_(p), chain_(std::size_t(m) + 1), len_(std::size_t(p) + 1, 0),
      place_(std::size_t(p) + 1, 0), span_(std::size_t(1) << (p > 1 ? p - 1 : 0), 0),
      checked_(m <= kMaxCheckedBase), open_(checked_ ? std::size_t(p) * std::size_t(m + 1) : 0) {
  // A word is last when its first factor sits at its last place m - len + 1,
  // that is when no factor lies below bit m - len; a word without base
  // factors has one form only.
  for (int len = 0; len <= m; ++len) {
    std::vector<std::uint64_t>& c = chain_[std::size_t(len)];
    c.push_back(FirstWord(len));
    while (len > 0 && (c.back() & FirstWord(m - len)) != 0)
      c.push_back(StepWord(m, c.back()));
  }
}

std::uint64_t GenWalk::Word(int q) const {
  return chain_[std::size_t(len_[std::size_t(q)])][std::size_t(place_[std::size_t(q)])];
}

// One word step; a last word stays as it is.
void GenWalk::Step(int q) {
  if (Last(q))
    return;
  measured_ = std::min(measured_, q - 1);
  ++place_[std::size_t(q)];
}

void GenWalk::First(const int* L) {
  measured_ = 0;
  for (int q = 1; q <= p_; ++q)
    len_[std::size_t(q)] = L[q - 1];
  place_[1] = 0;
  for (int k = 2; k <= p_; ++k)
    if (len_[std::size_t(k)] != len_[std::size_t(k - 1)]) {
      place_[std::size_t(k)] = 0;
    } else {
      place_[std::size_t(k)] = place_[std::size_t(k - 1)];
      Step(k);
    }
}

// reinitgn_ from start >= 2.
bool GenWalk::Reseat(int start) {
  measured_ = std::min(measured_, start - 1);
  for (int q = start; q <= p_; ++q) {
    if (len_[std::size_t(q)] != len_[std::size_t(q - 1)]) {
      place_[std::size_t(q)] = 0;
    } else {
      place_[std::size_t(q)] = place_[std::size_t(q - 1)];
      Step(q);
      if (q < p_ && len_[std::size_t(q + 1)] == len_[std::size_t(q)] && Last(q))
        return false;
    }
  }
  return true;
}

bool GenWalk::Next(int jStart) {
  for (int j = jStart; j >= 1; --j) {
    bool allLast = true;
    for (int q = 1; q <= p_ && allLast; ++q)
      allLast = Last(q);
    if (allLast)
      return false;
    if (Last(j))
      continue;
    Step(j);
    if (j < p_ && len_[std::size_t(j + 1)] == len_[std::size_t(j)] && Last(j))
      continue;
    if (j == p_ || Reseat(j + 1))
      return true;
  }
  return false;
}

// Depth d's open places, run by run of the generators after d, and whether
// each run still has the places it needs while generators 1 .. d stay. A
// run's open places are those of depth d - 1 less the words that make a
// short product with an element the subgroup gains from generator d
// (element e + 2^(d-1), of popcount(e) + 1 generators).
//
// The words of a run of equal lengths stand at rising places (each one step
// or more past the one before; two equal words would make a product of two
// added factors, short once limit >= 2), so a run of r generators needs r
// open places of its chain, and past generator d's place when it continues
// d's run; the places it cannot reach are closed at once. A length has one
// run only, as the walk's profiles never fall from one generator to the
// next.
EXPGEN_POPCOUNT_CLONES bool GenWalk::Admit(int d, int limit) {
  const std::uint32_t half = std::uint32_t(1) << (d - 1);
  const std::uint64_t* added = span_.data() + half;
  const int apart = limit >= 2 ? 1 : 0;
  for (int q = d + 1; q <= p_;) {
    const int len = len_[std::size_t(q)];
    int end = q;
    while (end < p_ && len_[std::size_t(end + 1)] == len)
      ++end;
    const bool continues = q == d + 1 && len == len_[std::size_t(d)];
    const int from = continues ? place_[std::size_t(d)] + apart : 0;
    const int need = apart == 1 ? end - q + 1 : 1;
    if (from >= 64)
      return false;
    std::uint64_t open = Open(d - 1, len) >> from << from;
    const std::vector<std::uint64_t>& chain = chain_[std::size_t(len)];
    for (std::uint64_t rest = open; rest != 0; rest &= rest - 1) {
      const int place = std::countr_zero(rest);
      const std::uint64_t u = chain[std::size_t(place)];
      for (std::uint32_t e = 0; e < half; ++e)
        if (std::popcount(u ^ added[e]) + std::popcount(e) + 2 <= limit) {
          open &= ~(std::uint64_t(1) << place);
          break;
        }
    }
    if (std::popcount(open) < need)
      return false;
    open_[std::size_t(d) * std::size_t(m_ + 1) + std::size_t(len)] = open;
    q = end + 1;
  }
  return true;
}

EXPGEN_POPCOUNT_CLONES int GenWalk::FirstShortPrefix(int limit) {
  // Every depth measured so far passed at limit_: a new limit measures anew.
  if (limit != limit_) {
    limit_ = limit;
    measured_ = 0;
  }
  if (checked_ && measured_ == 0)
    for (int len = 0; len <= m_; ++len) {
      const std::size_t places = chain_[std::size_t(len)].size();
      const std::uint64_t all = places == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << places) - 1;
      open_[std::size_t(len)] = len + 1 > limit ? all : 0;
    }
  for (int d = measured_ + 1; d <= p_; ++d) {
    const std::uint64_t w = Word(d);
    const std::uint32_t half = std::uint32_t(1) << (d - 1);
    std::uint64_t* added = span_.data() + half;
    const bool keep = d < p_; // the last generator's products are not built on
    if (checked_) {
      if (((Open(d - 1, len_[std::size_t(d)]) >> place_[std::size_t(d)]) & 1) == 0) {
        measured_ = d - 1;
        return d;
      }
      if (keep)
        for (std::uint32_t e = 0; e < half; ++e)
          added[e] = span_[e] ^ w;
    } else {
      for (std::uint32_t e = 0; e < half; ++e) {
        const std::uint64_t x = span_[e] ^ w;
        if (keep)
          added[e] = x;
        if (std::popcount(x) + std::popcount(e) + 1 <= limit) {
          measured_ = d - 1;
          return d;
        }
      }
    }
    if (checked_ && keep) {
      if (!Admit(d, limit)) {
        measured_ = d - 1;
        return d;
      }
    }
    measured_ = d;
  }
  return 0;
}

int GenWalk::Resolution() const {
  const std::uint64_t last = Word(p_);
  const std::uint32_t half = std::uint32_t(1) << (p_ - 1);
  int shortest = 1 << 30;
  for (std::uint32_t e = 0; e < half; ++e) {
    if (e > 0)
      shortest = std::min(shortest, std::popcount(span_[e]) + std::popcount(e));
    shortest = std::min(shortest, std::popcount(span_[e] ^ last) + std::popcount(e) + 1);
  }
  return shortest;
}

void GenWalk::Write(int* gen) const {
  const int n = m_ + p_;
  for (int k = 1; k <= p_; ++k) {
    int* col = gen + std::size_t(k - 1) * std::size_t(n);
    for (int j = 0; j < n; ++j)
      col[j] = 0;
    for (int j = 0; j < m_; ++j)
      col[j] = int((Word(k) >> j) & 1);
    col[m_ + k - 1] = 1;
  }
}

} // namespace expgen::detail
