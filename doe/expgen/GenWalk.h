// Inside libExpGen: the generator search's walk over one length profile with
// each word's base factors held as a bit mask (base factor j is bit j - 1),
// for bestgen3_. It makes the same sets in the same order as initgen_ and
// updtgen_ make on the generator matrix, and it measures a set's words
// generator by generator, keeping the products of the leading generators, so
// that a set is given up at the first generator that completes a short word.
//
// The word step never resets the factors behind the one it moves, so the
// words of one base length form a single chain from the first word (factors
// 1 .. len) to the last; every word a generator takes lies on its length's
// chain (a generator starts at the first word or one step past the word of
// the generator before it). The walk keeps each generator's place on its
// chain: a step is one place on, and a word is last at the chain's end.
//
// The products: for generators 1 .. d the subgroup they span has 2^d
// elements; element e (bit i of e set when generator i + 1 is in the
// product) has the base part span[e] and the length popcount(span[e]) +
// popcount(e), each generator bringing its own added factor. Adding
// generator d makes only the 2^(d-1) elements with bit d - 1 set, which are
// the elements of 1 .. d - 1 times the new word.
//
// With at most kMaxCheckedBase base factors a chain has at most 57 places
// (len * (m - len) + 1), and depth d also keeps, for the length of each
// later generator, the places of its chain still open: those whose word
// makes no product of at most limit factors with any element of the
// subgroup of 1 .. d. Generator d + 1 is then measured by one bit, and when
// a later generator has no open place left that it can reach, no set that
// keeps generators 1 .. d can do better than limit.
#pragma once

#include <cstdint>
#include <vector>

namespace expgen::detail {

class GenWalk {
public:
  // Base factors the masks can hold, and generators whose products are kept
  // (2^(p-1) masks).
  static constexpr int kMaxBase = 63;
  static constexpr int kMaxGenerators = 20;
  static bool Applies(int m, int p) {
    return m >= 1 && m <= kMaxBase && p >= 1 && p <= kMaxGenerators;
  }

  GenWalk(int m, int p);

  // The first set of profile L (L[0 .. p-1], each 0 .. m, as initgen_ builds
  // it); the walk keeps to that profile until First is called again.
  void First(const int* L);
  // updtgen_ with its descent starting at generator jStart (1-based): the
  // sets in between keep generators 1 .. jStart. False when there is no
  // next set.
  bool Next(int jStart);

  // The smallest d (1-based) whose generators 1 .. d make a word of at most
  // limit factors, or, short of that, such that no set keeping them lacks
  // such a word (a later generator has no open place left). 0 when no word
  // of the set is that short, and then Resolution() is the set's resolution.
  int FirstShortPrefix(int limit);
  int Resolution() const;

  // The set as a generator matrix (n = m + p rows a generator, 0/1).
  void Write(int* gen) const;

private:
  bool Last(int q) const { return place_[std::size_t(q)] + 1 == ChainLength(q); }
  int ChainLength(int q) const { return int(chain_[std::size_t(len_[std::size_t(q)])].size()); }
  std::uint64_t Word(int q) const;
  void Step(int q);
  bool Reseat(int start);
  std::uint64_t Open(int d, int len) const {
    return open_[std::size_t(d) * std::size_t(m_ + 1) + std::size_t(len)];
  }
  bool Admit(int d, int limit);

  int m_, p_;
  std::vector<std::vector<std::uint64_t>> chain_; // chain_[len]: the words of len base factors
  std::vector<int> len_;            // len_[q], q = 1 .. p: the profile walked
  std::vector<int> place_;          // place_[q]: generator q's place on its chain
  std::vector<std::uint64_t> span_; // base parts of the leading subgroups
  int measured_ = 0;                // generators whose products are in span_
  int limit_ = -1;                  // the limit the measured depths passed
  static constexpr int kMaxCheckedBase = 15;
  bool checked_;
  std::vector<std::uint64_t> open_; // open_[d * (m + 1) + len]: open places
};

} // namespace expgen::detail
