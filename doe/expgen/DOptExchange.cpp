#include "expgen/DOptExchange.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "expgen/TriFactor.h"
#include "expgen/Uniform.h"

namespace {

// The constants of the published algorithm.
constexpr double kAbove1 = 1.0001; // an exchange must gain more than this ratio
constexpr double kEps = 1e-6;      // relative tolerance of a column
constexpr double kNoDesign = -1e10; // log-determinant of a run without a design

// One run of the exchange: the arguments seen 0-based, the bookkeeping of
// blocks and the steps of the algorithm. Not re-entrant, as the routine it
// serves.
class Exchange {
public:
  Exchange(double* x, int dim1, int ncand, int kin, int nblock, int k, int nrbar, double* d,
           double* rbar, int* picked, double* xx, double* tol, double* zpz, double* wk, int* nused,
           int* limit)
      : x_(x), dim1_(dim1), ncand_(ncand), kin_(kin), nblock_(nblock), k_(k), nrbar_(nrbar),
        d_(d), rbar_(rbar), picked_(picked), xx_(xx), tol_(tol), zpz_(zpz), wk_(wk),
        nused_(nused), limit_(limit) {}

  // Block b (0-based) holds positions first[b] .. first[b + 1] - 1 of
  // picked, the first forced[b] of them forced.
  void SetBlocks(const int* in, const int* blksiz);
  void SetTolerances();
  bool RandomStart();  // false: no free candidate left to draw
  bool RepairStart();  // false: some column cannot be opened
  void ExchangePoints();
  double LogDet() const;
  void Refactor(); // the factorization of the design, from nothing

private:
  int Draw() const; // a random candidate number, 1 .. ncand
  bool Free(int cand) const { return testused_(nused_, limit_, &cand) == 0; }
  bool AnyFree() const;
  // z = R'^-1 (model row of cand in block b) into xx_.
  void Remainder(int cand, int block);
  int OpenedColumns() const; // columns absent from the factorization that xx_ opens
  void Include(int pos); // rotates design point pos into the factorization
  void Add(int pos, int cand);
  void Swap(int pos, int cand);
  double Leverage(int pos);
  int BlockOf(int pos) const;
  void SequentialPoint(int pos, int block);

  double* x_;
  int dim1_, ncand_, kin_, nblock_, k_, nrbar_;
  double *d_, *rbar_;
  int* picked_;
  double *xx_, *tol_, *zpz_, *wk_;
  int *nused_, *limit_;
  std::vector<int> first_, forced_;
};

// The inner products of every candidate with one vector, column by column.
std::vector<double> scan;

void Exchange::SetBlocks(const int* in, const int* blksiz) {
  first_.assign(std::size_t(nblock_) + 1, 0);
  forced_.assign(in, in + nblock_);
  for (int b = 0; b < nblock_; ++b)
    first_[std::size_t(b) + 1] = first_[std::size_t(b)] + blksiz[b];
}

int Exchange::BlockOf(int pos) const {
  int b = 0;
  while (pos >= first_[std::size_t(b) + 1])
    ++b;
  return b;
}

// A block column's entries are 0 and 1; a model column's tolerance scales
// with its mean magnitude over the candidates (an all-zero column keeps
// eps, so that it counts as missing).
void Exchange::SetTolerances() {
  for (int b = 0; b < nblock_; ++b)
    tol_[b] = kEps;
  for (int j = 0; j < kin_; ++j) {
    double s = 0.0;
    for (int c = 0; c < ncand_; ++c)
      s += std::fabs(x_[std::size_t(j) * std::size_t(dim1_) + std::size_t(c)]);
    const double mean = s / double(ncand_);
    tol_[nblock_ + j] = kEps * (mean > 0.0 ? mean : 1.0);
  }
}

// uniform_ may return 1 itself: the index is clamped.
int Exchange::Draw() const {
  const int c = 1 + int(double(ncand_) * uniform_());
  return c > ncand_ ? ncand_ : c;
}

bool Exchange::AnyFree() const {
  for (int c = 1; c <= ncand_; ++c)
    if (Free(c))
      return true;
  return false;
}

void Exchange::Remainder(int cand, int block) {
  int b = block + 1;
  getx_(x_, &dim1_, &kin_, &nblock_, &k_, xx_, &cand, &b);
  bksub1_(&k_, &nrbar_, rbar_, xx_, xx_);
}

int Exchange::OpenedColumns() const {
  int opened = 0;
  for (int i = 0; i < k_; ++i)
    if (d_[i] == 0.0 && std::fabs(xx_[i]) >= tol_[i])
      ++opened;
  return opened;
}

void Exchange::Include(int pos) {
  int b = BlockOf(pos) + 1;
  getx_(x_, &dim1_, &kin_, &nblock_, &k_, xx_, &picked_[pos], &b);
  expgen::detail::RotateIn(k_, 1.0, xx_, d_, rbar_, tol_);
}

void Exchange::Add(int pos, int cand) {
  picked_[pos] = cand;
  addused_(nused_, &cand);
  Include(pos);
}

void Exchange::Swap(int pos, int cand) {
  remused_(nused_, &picked_[pos]);
  picked_[pos] = cand;
  addused_(nused_, &cand);
}

void Exchange::Refactor() {
  int fault = 0;
  clear_(&k_, &nrbar_, d_, rbar_, &fault);
  for (int pos = 0; pos < first_.back(); ++pos)
    Include(pos);
  int nsing = 0;
  singm_(&k_, d_, tol_, &nsing);
}

double Exchange::LogDet() const {
  double s = 0.0;
  for (int i = 0; i < k_; ++i)
    s += std::log(d_[i]);
  return s;
}

// The point of largest prediction variance among every INC-th candidate from
// a random one; a candidate that opens more missing columns always wins,
// and of equal ones the first. When every one of them is used up, all
// candidates are looked at.
void Exchange::SequentialPoint(int pos, int block) {
  const int inc = int(std::sqrt(double(ncand_) + 1e-4));
  const int start = Draw();
  int best = 0, bestOpened = -1;
  double bestVar = -1.0;
  auto consider = [&](int c) {
    if (!Free(c))
      return;
    Remainder(c, block);
    const int opened = OpenedColumns();
    double var = 0.0;
    for (int i = 0; i < k_; ++i)
      if (d_[i] > 0.0)
        var += xx_[i] * xx_[i] / d_[i];
    if (opened > bestOpened || (opened == bestOpened && var > bestVar)) {
      best = c;
      bestOpened = opened;
      bestVar = var;
    }
  };
  const int steps = (ncand_ + inc - 1) / inc;
  for (int m = 0; m < steps; ++m)
    consider((start - 1 + m * inc) % ncand_ + 1);
  for (int m = 0; best == 0 && m < ncand_; ++m)
    consider((start - 1 + m) % ncand_ + 1);
  Add(pos, best);
}

bool Exchange::RandomStart() {
  int fault = 0;
  clear_(&k_, &nrbar_, d_, rbar_, &fault);
  for (int b = 0; b < nblock_; ++b) {
    const int lo = first_[std::size_t(b)], hi = first_[std::size_t(b) + 1];
    const int nforced = forced_[std::size_t(b)];
    for (int pos = lo; pos < lo + nforced; ++pos)
      Include(pos);
    const int half = lo + nforced + (hi - lo - nforced) / 2;
    for (int pos = lo + nforced; pos < hi; ++pos) {
      if (!AnyFree())
        return false;
      if (pos < half) {
        int c = Draw();
        while (!Free(c))
          c = Draw();
        Add(pos, c);
      } else {
        SequentialPoint(pos, b);
      }
    }
  }
  return true;
}

// Leverage of the design point at pos within the columns present.
double Exchange::Leverage(int pos) {
  Remainder(picked_[pos], BlockOf(pos));
  double lev = 0.0;
  for (int i = 0; i < k_; ++i)
    if (d_[i] > 0.0)
      lev += xx_[i] * xx_[i] / d_[i];
  return lev;
}

// Each round swaps one non-forced point that others span (leverage below 1)
// for a candidate, drawn from a random place on, that opens a missing
// column: the rank grows by one a round. Points of least leverage are tried
// first, the first of equals first.
bool Exchange::RepairStart() {
  for (;;) {
    Refactor();
    int missing = 0;
    for (int i = 0; i < k_; ++i)
      if (d_[i] == 0.0)
        ++missing;
    if (missing == 0)
      return true;
    std::vector<std::pair<double, int>> removable;
    for (int b = 0; b < nblock_; ++b)
      for (int pos = first_[std::size_t(b)] + forced_[std::size_t(b)];
           pos < first_[std::size_t(b) + 1]; ++pos) {
        const double lev = Leverage(pos);
        if (lev < 1.0 - kEps)
          removable.emplace_back(lev, pos);
      }
    std::stable_sort(removable.begin(), removable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int swapPos = -1, swapCand = 0;
    for (const auto& [lev, pos] : removable) {
      const int start = Draw();
      for (int m = 0; m < ncand_ && swapPos < 0; ++m) {
        const int c = (start - 1 + m) % ncand_ + 1;
        if (!Free(c))
          continue;
        Remainder(c, BlockOf(pos));
        if (OpenedColumns() > 0) {
          swapPos = pos;
          swapCand = c;
        }
      }
      if (swapPos >= 0)
        break;
    }
    if (swapPos < 0)
      return false;
    Swap(swapPos, swapCand);
  }
}

// Fedorov's exchange: of every pair (non-forced design point, free
// candidate of the same block) the one of largest determinant ratio, the
// first of equals, while the ratio exceeds kAbove1. The factorization is
// built anew after each exchange; an exchange that does not raise the
// log-determinant so built is taken back and ends the search, so that
// rounding can never make it cycle.
void Exchange::ExchangePoints() {
  scan.assign(std::size_t(ncand_), 0.0);
  double current = LogDet();
  for (;;) {
    for (int b = 0; b < nblock_; ++b)
      for (int c = 1; c <= ncand_; ++c) {
        Remainder(c, b);
        double var = 0.0;
        for (int i = 0; i < k_; ++i)
          var += xx_[i] * xx_[i] / d_[i];
        zpz_[std::size_t(b) * std::size_t(ncand_) + std::size_t(c - 1)] = var;
      }
    double best = kAbove1;
    int bestPos = -1, bestCand = 0;
    for (int b = 0; b < nblock_; ++b)
      for (int pos = first_[std::size_t(b)] + forced_[std::size_t(b)];
           pos < first_[std::size_t(b) + 1]; ++pos) {
        // wk = (X'X)^-1 x_i; di = x_i' wk.
        Remainder(picked_[pos], b);
        for (int i = 0; i < k_; ++i)
          wk_[i] = xx_[i] / d_[i];
        bksub2_(&k_, &nrbar_, rbar_, wk_, wk_);
        int cand = picked_[pos], b1 = b + 1;
        getx_(x_, &dim1_, &kin_, &nblock_, &k_, xx_, &cand, &b1);
        double di = dotprd_(&k_, xx_, wk_);
        for (std::size_t c = 0; c < scan.size(); ++c)
          scan[c] = wk_[b];
        for (int j = 0; j < kin_; ++j) {
          const double w = wk_[nblock_ + j];
          const double* col = x_ + std::size_t(j) * std::size_t(dim1_);
          for (std::size_t c = 0; c < scan.size(); ++c)
            scan[c] += w * col[c];
        }
        const double* var = zpz_ + std::size_t(b) * std::size_t(ncand_);
        for (int c = 1; c <= ncand_; ++c) {
          if (!Free(c))
            continue;
          double dj = var[c - 1], dij = scan[std::size_t(c - 1)];
          const double ratio = 1.0 + delta_(&di, &dj, &dij);
          if (ratio > best) {
            best = ratio;
            bestPos = pos;
            bestCand = c;
          }
        }
      }
    if (bestPos < 0)
      return;
    const int old = picked_[bestPos];
    Swap(bestPos, bestCand);
    Refactor();
    const double next = LogDet();
    if (!(next > current)) {
      Swap(bestPos, old);
      Refactor();
      return;
    }
    current = next;
  }
}

int ArgumentFaults(int dim1, int ncand, int kin, int n, int nblock, const int* in,
                   const int* blksiz, int k, int rstart, int nrbar, const int* picked) {
  int fault = 0;
  if (dim1 < ncand)
    fault = 1;
  if (k > n)
    fault += 2;
  if (long(nrbar) < long(k) * (k - 1) / 2)
    fault += 4;
  if (k != kin + nblock)
    fault += 8;
  long total = 0;
  bool badForced = false;
  for (int b = 0; b < nblock; ++b) {
    total += blksiz[b];
    if (in[b] < 0 || in[b] > blksiz[b])
      badForced = true;
  }
  if (total != n)
    fault += 16;
  // The points the caller gives must be candidates: the forced ones, and
  // every one without a random start.
  if (!badForced && total == n) {
    long pos = 0;
    for (int b = 0; b < nblock; ++b) {
      const int given = rstart != 0 ? in[b] : blksiz[b];
      for (int i = 0; i < given; ++i)
        if (picked[pos + i] < 1 || picked[pos + i] > ncand)
          badForced = true;
      pos += blksiz[b];
    }
  }
  if (badForced)
    fault += 32;
  return fault;
}

} // namespace

extern "C" {

void dopt_(double* x, int* dim1, int* ncand, int* kin, int* n, int* nblock, int* in, int* blksiz,
           int* k, int* rstart, int* nrbar, double* d, double* rbar, int* picked, double* lndet,
           double* xx, double* tol, double* zpz, double* wk, int* nused, int* limit, int* ifault) {
  *ifault = ArgumentFaults(*dim1, *ncand, *kin, *n, *nblock, in, blksiz, *k, *rstart, *nrbar,
                           picked);
  if (*ifault != 0)
    return;
  *lndet = kNoDesign;
  Exchange ex(x, *dim1, *ncand, *kin, *nblock, *k, *nrbar, d, rbar, picked, xx, tol, zpz, wk,
              nused, limit);
  ex.SetBlocks(in, blksiz);
  ex.SetTolerances();

  // The forced points (or the whole given start) are counted as in use.
  std::vector<int> given;
  for (int b = 0, pos = 0; b < *nblock; pos += blksiz[b], ++b)
    for (int i = 0; i < (*rstart != 0 ? in[b] : blksiz[b]); ++i)
      given.push_back(picked[pos + i]);
  int ngiven = int(given.size());
  setused_(nused, ncand, given.data(), &ngiven);

  if (*rstart != 0 && !ex.RandomStart()) {
    *ifault = -1;
    return;
  }
  if (!ex.RepairStart()) {
    *ifault = -1;
    return;
  }
  ex.ExchangePoints();
  *lndet = ex.LogDet();
}

void getx_(double* x, int* dim1, int* kin, int* nblock, int* k, double* xx, int* cand,
           int* block) {
  (void)k;
  for (int b = 1; b <= *nblock; ++b)
    xx[b - 1] = b == *block ? 1.0 : 0.0;
  for (int j = 0; j < *kin; ++j)
    xx[*nblock + j] = x[std::size_t(j) * std::size_t(*dim1) + std::size_t(*cand - 1)];
}

double delta_(double* di, double* dj, double* dij) {
  return (1.0 + *dj) * (1.0 - *di) + *dij * *dij - 1.0;
}

void setused_(int* nused, int* ncand, int* list, int* nlist) {
  for (int c = 0; c < *ncand; ++c)
    nused[c] = 0;
  for (int i = 0; i < *nlist; ++i)
    nused[list[i] - 1] = 1;
}

void addused_(int* nused, int* cand) {
  ++nused[*cand - 1];
}

void remused_(int* nused, int* cand) {
  if (nused[*cand - 1] > 0)
    --nused[*cand - 1];
}

int testused_(int* nused, int* limit, int* cand) {
  const int c = *cand - 1;
  return limit[c] != -1 && nused[c] >= limit[c] ? 1 : 0;
}
}
