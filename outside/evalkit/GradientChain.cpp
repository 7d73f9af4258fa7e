/*
 * Chains derivatives from the independent design variables up through linked and synthetic
 * variables and responses to the objective and constraint gradients. CollectActives and
 * SortActives first settle which entries are needed; the Eval functions then fill a gradient
 * matrix for their kind, and CalcObjGrad and CalcConsGrads combine the rows. Later stages read
 * earlier matrices through a GradTable, so linked variables come before synthetic variables, and
 * both, with the independent-response gradients the caller supplies, before linked and then
 * synthetic responses. A matrix row is tied to its list by position, so a list must not be
 * reordered once its matrix is filled.
 */
#include "evalkit/GradientChain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>

#include "MorvCodes.h"
#include "evalkit/Synthetic.h"
#include "journal/MorvErr.h"

namespace {

using Grad = std::valarray<double>;
using Rows = std::vector<std::vector<int>>;

// Position of index in list, or -1.
long Find(const std::vector<int>& list, int index) {
  // A linear search, because SortActives appends to the lists without sorting them again. The
  // position found doubles as the row number in the kind's gradient matrix.
  const auto at = std::find(list.begin(), list.end(), index);
  return at == list.end() ? -1 : long(at - list.begin());
}

// Appends at the end, so entries already listed keep their positions and SortActives can walk a
// list while it grows.
void AddUnique(std::vector<int>& list, int index) {
  if (Find(list, index) < 0)
    list.push_back(index);
}

void SortUniqueList(std::vector<int>& list) {
  // std::unique drops only adjacent repeats, so the sort has to come first: {5, 2, 5} becomes {2,
  // 5, 5} and then {2, 5}.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

// The gradients known so far, by kind: the active list of a kind and the
// matrix whose row r is the gradient of list[r]. A kind not handed over has
// no list.
class GradTable {
public:
  explicit GradTable(std::size_t ndv) : m_ndv(ndv) {}
  // Keeps addresses, not copies, so list and matrix must outlive the table. type must lie between
  // kFirstDVarType and kLastRespType, since it is used directly as an array offset.
  void Set(int type, const std::vector<int>* list, CMatrix<double>* grads) {
    m_kinds[type - kFirstDVarType] = {list, grads};
  }
  std::size_t Ndv() const { return m_ndv; }

  // out += coef * gradient of subject (type, index).
  void Accumulate(int type, int index, double coef, Grad& out) const {
    // A constant contributes nothing whatever its index, so the index is not looked at.
    if (type == kConstDVar)
      return;
    if (type == kIndDVar) {
      // The gradient of an independent variable is a unit vector, so a single element changes:
      // index 2 with coef 0.5 adds 0.5 to out[2].
      if (index < 0 || std::size_t(index) >= m_ndv)
        throw CInvalidSubject(__FILE__, __LINE__);
      out[std::size_t(index)] += coef;
      return;
    }
    const int k = type - kFirstDVarType;
    // A kind that was not given to Set has a null list. This is how a stage refuses subjects it
    // cannot take, such as a synthetic variable under a linked one.
    if (k < 0 || k >= kKinds || !m_kinds[k].list)
      throw CInvalidSubject(__FILE__, __LINE__);
    const long r = Find(*m_kinds[k].list, index);
    CMatrix<double>& g = *m_kinds[k].grads;
    // An entry that is listed but has no row yet is refused too, which catches a list that grew
    // after its matrix was filled. The column count must equal m_ndv because the loop below runs
    // over it.
    if (r < 0 || std::size_t(r) >= g.rows() || g.cols() != m_ndv)
      throw CInvalidSubject(__FILE__, __LINE__);
    auto row = g.row(uint32_t(r));
    for (std::size_t j = 0; j < m_ndv; ++j)
      out[j] += coef * row[j];
  }

private:
  // Spans the type codes from kFirstDVarType to kLastRespType, so a type minus kFirstDVarType is
  // the array index. The bound arrays of SynChain use the same offset.
  static constexpr int kKinds = kLastRespType - kFirstDVarType + 1;
  struct Kind {
    const std::vector<int>* list = nullptr;
    CMatrix<double>* grads = nullptr;
  };
  std::size_t m_ndv;
  Kind m_kinds[kKinds];
};

// The five active kinds in the callers' order.
GradTable Table(std::size_t ndv, std::vector<int>& linkDV, std::vector<int>& synDV,
                std::vector<int>& indResp, std::vector<int>& linkResp, std::vector<int>& synResp,
                CMatrix<double>& linkDVGrad, CMatrix<double>& synDVGrad,
                CMatrix<double>& indRespGrad, CMatrix<double>& linkRespGrad,
                CMatrix<double>& synRespGrad) {
  GradTable t(ndv);
  t.Set(kLinkDVar, &linkDV, &linkDVGrad);
  t.Set(kSynDVar, &synDV, &synDVGrad);
  t.Set(kIndResp, &indResp, &indRespGrad);
  t.Set(kLinkResp, &linkResp, &linkRespGrad);
  t.Set(kSynResp, &synResp, &synRespGrad);
  return t;
}

// Relies on row() giving a view into the matrix, not a copy. out must already have row r and at
// least g.size() columns, which PrepareOut arranges.
void StoreRow(CMatrix<double>& out, std::size_t r, const Grad& g) {
  auto row = out.row(uint32_t(r));
  for (std::size_t j = 0; j < g.size(); ++j)
    row[j] = g[j];
}

// The number of design variables a caller states through the columns of
// its output matrix; the matrix becomes rows x NDV of zeros.
std::size_t PrepareOut(CMatrix<double>& out, std::size_t rows) {
  const std::size_t ndv = out.cols();
  // An empty list needs no columns, so a zero NDV is refused only when there are rows to fill.
  if (rows > 0 && ndv == 0)
    throw CInvalidArgument(__FILE__, __LINE__);
  out = CMatrix<double>(uint32_t(rows), uint32_t(ndv));
  return ndv;
}

// Gradient of the link of entry i: sum of coef[k + 1] * gradient of subject
// k. `subject` gives the gradient of a subject the table cannot (a linked
// variable derived on the way); it returns false to leave it to the table.
Grad LinkGradient(std::size_t i, std::valarray<int>& refs, Rows& subj, Rows& subjType,
                  std::vector<int>& linkIDs, std::vector<std::vector<double>>& coef,
                  const GradTable& table,
                  const std::function<bool(int, int, double, Grad&)>& subject) {
  if (i >= refs.size() || i >= subj.size() || i >= subjType.size() ||
      subj[i].size() != subjType[i].size())
    throw CInvalidSubject(__FILE__, __LINE__);
  // The link is found by its ID, not by position: refs[i] = 30 with linkIDs {10, 30} picks
  // coef[1]. coef must therefore run parallel to linkIDs.
  const long at = Find(linkIDs, refs[i]);
  if (at < 0)
    throw CObjectNotFound(__FILE__, __LINE__);
  const std::vector<double>& c = coef[std::size_t(at)];
  // c[0] belongs to no subject and does not enter the derivative, hence one coefficient more than
  // there are subjects. With c = {5, 2, -3}, independent subjects 0 and 2 and NDV 3, the gradient
  // is {2, 0, -3}.
  if (c.size() < subj[i].size() + 1)
    throw CInvalidArgument(__FILE__, __LINE__);
  Grad g(0.0, table.Ndv());
  for (std::size_t k = 0; k < subj[i].size(); ++k)
    if (!subject(subjType[i][k], subj[i][k], c[k + 1], g))
      table.Accumulate(subjType[i][k], subj[i][k], c[k + 1], g);
  return g;
}

// The values of one design by kind, copied so that one argument at a time
// can be moved for a finite difference.
struct Values {
  // EvalSynDVGrad and EvalSynRespGrad fill these by position in a braced list, so the member order
  // must match theirs.
  std::valarray<double> ind, link, syn, constant, iresp, lresp;
  // Synthetic responses have no array here, so asking for one throws and no equation can be
  // differentiated in them.
  std::valarray<double>* Kind(int type) {
    switch (type) {
    case kIndDVar: return &ind;
    case kLinkDVar: return &link;
    case kSynDVar: return &syn;
    case kConstDVar: return &constant;
    case kIndResp: return &iresp;
    case kLinkResp: return &lresp;
    default: throw CInvalidSubject(__FILE__, __LINE__);
    }
  }
};

// One synthetic entry's equation and its partial derivatives in each
// argument element, chained through the arguments' gradients.
class SynChain {
public:
  // Apart from the three step settings everything is held by reference, so the subject rows, the
  // equation tables and values must outlive the chain. values is also written to: Partial moves
  // one element at a time and puts it back.
  SynChain(int igrad, double fdch, double fdchm, std::valarray<int>& refs, Rows& subj,
           Rows& subjType, Rows& subjLen, std::vector<int>& eqnIDs,
           std::vector<std::string>& eqnNames, Values& values)
      : m_igrad(igrad), m_fdch(fdch), m_fdchm(fdchm), m_refs(refs), m_subj(subj),
        m_type(subjType), m_len(subjLen), m_eqnIDs(eqnIDs), m_eqnNames(eqnNames), m_v(values) {}

  // Bounds are optional for each type: one without them keeps null pointers, and Partial then
  // treats its values as unbounded. The arrays are held by address.
  void Bound(int type, std::valarray<double>& lower, std::valarray<double>& upper) {
    m_lower[type - kFirstDVarType] = &lower;
    m_upper[type - kFirstDVarType] = &upper;
  }

  // Gradient of entry i; `subject` as for LinkGradient.
  Grad Gradient(std::size_t i, const GradTable& table,
                const std::function<bool(int, int, double, Grad&)>& subject) {
    if (i >= m_refs.size() || i >= m_subj.size() || i >= m_type.size() ||
        m_subj[i].size() != m_type[i].size())
      throw CInvalidSubject(__FILE__, __LINE__);
    Grad g(0.0, table.Ndv());
    // One base value serves all quotients of the entry, which holds only because Partial restores
    // each value it moves.
    const double f0 = Eval(i);
    // Direct and indirect influence add up here. For f = x * L with L = 2x at x = 3, the partial
    // in x is 6 and the partial in L is 3; L's own gradient is 2, so the total is 6 + 3 * 2 = 12,
    // the slope of 2x^2 at 3.
    for (std::size_t a = 0; a < m_subj[i].size(); ++a) {
      const int type = m_type[i][a];
      // An argument can cover consecutive elements, each with its own partial: subject 4 with
      // length 3 moves elements 4, 5 and 6. A missing length, or one below 1, counts as 1.
      const int len = i < m_len.size() && a < m_len[i].size() ? std::max(m_len[i][a], 1) : 1;
      for (int e = 0; e < len; ++e) {
        const int index = m_subj[i][a] + e;
        const double partial = Partial(i, type, index, f0);
        // A partial of exactly zero skips the lookup, so such an argument needs no row in its
        // list. A NaN partial compares unequal to zero and is carried into the gradient.
        if (partial != 0.0 && !subject(type, index, partial, g))
          table.Accumulate(type, index, partial, g);
      }
    }
    return g;
  }

private:
  // Wraps entry i as a list of one, so that EvalSynth is asked for this equation alone, at the
  // present contents of m_v. Linked and synthetic values are passed as stored and are not derived
  // again when an independent value moves; that influence comes in through their own gradients,
  // and deriving them again here would count it twice.
  double Eval(std::size_t i) {
    std::valarray<int> ref(m_refs[i], 1);
    Rows subj{m_subj[i]}, type{m_type[i]},
        len{i < m_len.size() ? m_len[i] : std::vector<int>(m_subj[i].size(), 1)};
    std::valarray<double> out(0.0, 1);
    EvalSynth(m_v.ind, m_v.link, m_v.syn, m_v.constant, m_v.iresp, m_v.lresp, ref, subj, type, len,
              m_eqnIDs, m_eqnNames, out);
    return out[0];
  }

  // d f_i / d (value of type, index): forward, or central as the mean of
  // the forward and the backward quotient.
  double Partial(std::size_t i, int type, int index, double f0) {
    std::valarray<double>& kind = *m_v.Kind(type);
    if (index < 0 || std::size_t(index) >= kind.size())
      throw CInvalidSubject(__FILE__, __LINE__);
    // A reference into the shared Values, so writing to x is what changes the next Eval; x0 keeps
    // the original.
    double& x = kind[std::size_t(index)];
    const double x0 = x;
    const int k = type - kFirstDVarType;
    // The bounds count only when both arrays are set and long enough to hold index; otherwise the
    // step may go either way without limit.
    const bool bounded = m_lower[k] && std::size_t(index) < m_lower[k]->size() &&
                         m_upper[k] && std::size_t(index) < m_upper[k]->size();
    const double lo = bounded ? (*m_lower[k])[std::size_t(index)] : -kNoBound;
    const double hi = bounded ? (*m_upper[k])[std::size_t(index)] : kNoBound;
    double sum = 0.0;
    const int sides = m_igrad < 0 ? 2 : 1;
    for (int s = 0; s < sides; ++s) {
      // The second pass asks for a backward step, but FDStep may turn it round. With x on its
      // lower bound and enough room above, both passes step up by the same h, and the mean is
      // simply the forward quotient.
      const double h = FDStep(x0, lo, hi, m_fdch, m_fdchm, s == 1);
      x = x0 + h;
      double f = 0.0;
      try {
        f = Eval(i);
      } catch (...) {
        // The value goes back on a throw as well, because m_v serves the other arguments and
        // entries of this chain.
        x = x0;
        throw;
      }
      x = x0;
      // h carries its sign, so a step down still gives the right slope: f falling by 0.2 for h =
      // -0.1 gives +2.
      sum += (f - f0) / h;
    }
    return sum / sides;
  }

  int m_igrad;
  double m_fdch, m_fdchm;
  std::valarray<int>& m_refs;
  Rows &m_subj, &m_type, &m_len;
  std::vector<int>& m_eqnIDs;
  std::vector<std::string>& m_eqnNames;
  Values& m_v;
  const std::valarray<double>* m_lower[kLastRespType - kFirstDVarType + 1] = {};
  const std::valarray<double>* m_upper[kLastRespType - kFirstDVarType + 1] = {};
};

// Gradients of the entries of one listed kind, each computed once; an entry
// of the same kind that is a subject of another is computed on the way
// (whether listed or not), and a cycle is refused.
class Memo {
public:
  using Compute = std::function<Grad(std::size_t)>;
  // Answers from the finished gradients when it can, and otherwise runs compute, which may call
  // back into Get for subjects of the same kind. The recursion is as deep as the chain of such
  // entries.
  Grad Get(int index, const Compute& compute) {
    const auto done = m_done.find(index);
    if (done != m_done.end())
      return done->second;
    // m_busy holds the entries being computed, outermost first. If entry 2 uses 5 and 5 uses 2,
    // the second request for 2 finds it here, which stops an endless recursion.
    if (std::find(m_busy.begin(), m_busy.end(), index) != m_busy.end())
      throw CInvalidArgument(__FILE__, __LINE__);
    // Tested before the cast to std::size_t; the upper end is checked inside compute, by
    // LinkGradient or SynChain::Gradient.
    if (index < 0)
      throw CInvalidSubject(__FILE__, __LINE__);
    m_busy.push_back(index);
    Grad g = compute(std::size_t(index));
    // A throw from compute skips this and leaves index marked as busy, so a Memo should not be
    // used again after a failure. FillOwnKind keeps its memo local, and it goes away with the
    // exception.
    m_busy.pop_back();
    return m_done.emplace(index, g).first->second;
  }

private:
  std::map<int, Grad> m_done;
  std::vector<int> m_busy;
};

// Fills out with the gradients of list's entries, entries of `ownType`
// among the subjects being derived through the memo.
void FillOwnKind(std::vector<int>& list, int ownType, CMatrix<double>& out,
                 const std::function<Grad(std::size_t, const std::function<bool(int, int, double, Grad&)>&)>& gradient) {
  PrepareOut(out, list.size());
  Memo memo;
  // Declared ahead of own because the two refer to each other: own captures compute by reference
  // and first uses it after the assignment below. Both must stay alive until the last Get returns.
  std::function<Grad(std::size_t)> compute;
  const std::function<bool(int, int, double, Grad&)> own = [&](int type, int index, double c,
                                                               Grad& g) {
    if (type != ownType)
      return false;
    g += c * memo.Get(index, compute);
    return true;
  };
  compute = [&](std::size_t i) { return gradient(i, own); };
  // Only listed entries get a row. For list {4} where entry 4 uses 7 of the same kind, out has the
  // one row of 4, and the gradient of 7 stays in the memo.
  for (std::size_t r = 0; r < list.size(); ++r)
    StoreRow(out, r, memo.Get(list[r], compute));
}

// Used by the response stages, which leave each subject to the table; a response built on another
// of its own kind is therefore refused instead of being derived on the way.
const std::function<bool(int, int, double, Grad&)> kNoOwn = [](int, int, double, Grad&) {
  return false;
};

} // namespace

double FDStep(double x, double lower, double upper, double fdch, double fdchm, bool backward) {
  // The relative step vanishes near x = 0, where fdchm takes over: with fdch = 0.01 and fdchm =
  // 0.001, x = 50 gives 0.5 and x = 0 gives 0.001.
  const double h = std::max(std::fabs(fdch * x), fdchm);
  // Written as a negated comparison so that a NaN is refused too; a zero step would make Partial
  // divide by zero.
  if (!(h > 0.0) || !std::isfinite(h))
    throw CInvalidArgument(__FILE__, __LINE__);
  const double roomUp = upper - x, roomDown = x - lower;
  // With x = 9.95 in [0, 10] and h = 0.1, the room above is 0.05 and the room below 9.95, so the
  // step becomes -0.1. If h fits on neither side, the result passes the nearer of the two bounds
  // it can choose from as little as possible, by taking the wider side.
  if (!backward)
    return h <= roomUp || roomUp >= roomDown ? h : -h;
  return h <= roomDown || roomDown >= roomUp ? -h : h;
}

void CollectActives(std::valarray<int>& IWK, int nac, std::valarray<int>& objSubj,
                    std::valarray<int>& objType, std::valarray<int>& consSubj,
                    std::valarray<int>& consType, std::vector<int>& linkDV,
                    std::vector<int>& synDV, std::vector<int>& indResp,
                    std::vector<int>& linkResp, std::vector<int>& synResp) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // The type arrays are read with the subject arrays' indices, so they may be longer but not
    // shorter.
    if (nac < 0 || std::size_t(nac) > IWK.size() || objType.size() < objSubj.size() ||
        consType.size() < consSubj.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    // Unlike SortActives, this accepts a synthetic response, since an objective or a constraint
    // may stand directly on one.
    const auto add = [&](int type, int index) {
      switch (type) {
      case kIndDVar:
      case kConstDVar: break;
      case kLinkDVar: linkDV.push_back(index); break;
      case kSynDVar: synDV.push_back(index); break;
      case kIndResp: indResp.push_back(index); break;
      case kLinkResp: linkResp.push_back(index); break;
      case kSynResp: synResp.push_back(index); break;
      default: throw CInvalidSubject(__FILE__, __LINE__);
      }
    };
    for (std::size_t i = 0; i < objSubj.size(); ++i)
      add(objType[i], objSubj[i]);
    for (int k = 0; k < nac; ++k) {
      // Constraint numbers start at 1, so number 3 reads element 2 of the constraint arrays; 0 is
      // refused.
      const int c = IWK[std::size_t(k)];
      if (c < 1 || std::size_t(c) > consSubj.size())
        throw CInvalidArgument(__FILE__, __LINE__);
      add(consType[std::size_t(c - 1)], consSubj[std::size_t(c - 1)]);
    }
    // Sorting changes which row an entry owns, so this has to happen before any gradient matrix is
    // filled. Entries the lists held on entry are merged in.
    for (std::vector<int>* list : {&linkDV, &synDV, &indResp, &linkResp, &synResp})
      SortUniqueList(*list);
  });
}

void SortActives(std::vector<int>& list, std::vector<std::vector<int>>& subj,
                 std::vector<std::vector<int>>& subjType, std::vector<int>& linkDV,
                 std::vector<int>& synDV, std::vector<int>& indResp,
                 std::vector<int>& linkResp) {
  // Only the given list is walked, so entries added to another list need a later call for that
  // kind. Starting with synthetic responses, then linked responses, synthetic variables and linked
  // variables reaches everything, because subjects lie in the same or a later kind of that order.
  morv::Relog(__FILE__, __LINE__, [&] {
    // By index: list may be one of the four and grow while it is walked.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const int entry = list[i];
      if (entry < 0 || std::size_t(entry) >= subj.size() ||
          std::size_t(entry) >= subjType.size() ||
          subj[std::size_t(entry)].size() != subjType[std::size_t(entry)].size())
        throw CInvalidSubject(__FILE__, __LINE__);
      const std::vector<int> s = subj[std::size_t(entry)], t = subjType[std::size_t(entry)];
      // For the synthetic variables {3}, where entry 3 uses synthetic variable 1, the list becomes
      // {3, 1} and 1 is walked next. Adding an entry only once ends the walk even when entries
      // refer to each other; Memo refuses such a cycle later.
      for (std::size_t k = 0; k < s.size(); ++k) {
        switch (t[k]) {
        case kIndDVar:
        case kConstDVar: break;
        case kLinkDVar: AddUnique(linkDV, s[k]); break;
        case kSynDVar: AddUnique(synDV, s[k]); break;
        case kIndResp: AddUnique(indResp, s[k]); break;
        case kLinkResp: AddUnique(linkResp, s[k]); break;
        default: throw CInvalidSubject(__FILE__, __LINE__);
        }
      }
    }
  });
}

void TargetCoef(std::valarray<int>& objSubj, std::valarray<int>& objType,
                std::valarray<int>& goal, std::valarray<double>& target,
                std::valarray<double>& weight, std::valarray<int>& worstDefined,
                std::valarray<double>& worst, std::valarray<double>& ind,
                std::valarray<double>& link, std::valarray<double>& syn,
                std::valarray<double>& iresp, std::valarray<double>& lresp,
                std::valarray<double>& sresp, std::vector<double>& out) {
  (void)worstDefined, (void)ind, (void)link, (void)syn, (void)iresp, (void)lresp, (void)sresp;
  morv::Relog(__FILE__, __LINE__, [&] {
    const std::size_t n = objSubj.size();
    if (objType.size() < n || goal.size() < n || target.size() < n || weight.size() < n ||
        worst.size() < n)
      throw CInvalidArgument(__FILE__, __LINE__);
    out.assign(n, 0.0);
    // Weight 2, worst 15 and target 5 give 2 / 10 = 0.2. DBL_EPSILON keeps the division defined
    // when worst equals target.
    for (std::size_t i = 0; i < n; ++i)
      if (goal[i] == kGoalTarget)
        out[i] = weight[i] / ((worst[i] - target[i]) + DBL_EPSILON);
  });
}

void EvalLinkDVGrad(std::vector<int>& linkDV, std::valarray<int>& refs,
                    std::vector<std::vector<int>>& subj,
                    std::vector<std::vector<int>>& subjType, std::vector<int>& linkIDs,
                    std::vector<std::vector<double>>& coef, CMatrix<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const GradTable table(out.cols()); // independent and constant subjects only
    // i is the entry's index within its kind, not its position in linkDV; FillOwnKind translates
    // between the two. Linked subjects are answered by own, so they never reach the table, which
    // has no list for them.
    FillOwnKind(linkDV, kLinkDVar, out, [&](std::size_t i, const auto& own) {
      return LinkGradient(i, refs, subj, subjType, linkIDs, coef, table, own);
    });
  });
}

void EvalSynDVGrad(int igrad, double fdch, double fdchm, std::vector<int>& synDV,
                   std::vector<int>& linkDV, std::valarray<int>& refs,
                   std::vector<std::vector<int>>& subj,
                   std::vector<std::vector<int>>& subjType,
                   std::vector<std::vector<int>>& subjLen, CMatrix<double>& linkDVGrad,
                   std::vector<int>& eqnIDs, std::vector<std::string>& eqnNames,
                   std::valarray<double>& ind, std::valarray<double>& link,
                   std::valarray<double>& syn, std::valarray<double>& constant,
                   std::valarray<double>& lowerI, std::valarray<double>& upperI,
                   std::valarray<double>& lowerL, std::valarray<double>& upperL,
                   CMatrix<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    GradTable table(out.cols());
    table.Set(kLinkDVar, &linkDV, &linkDVGrad);
    // A copy of the design's values, so the steps taken in Partial leave the caller's arrays
    // alone. The response arrays stay empty, and Partial therefore refuses a response as an
    // argument.
    Values v{ind, link, syn, constant, {}, {}};
    SynChain chain(igrad, fdch, fdchm, refs, subj, subjType, subjLen, eqnIDs, eqnNames, v);
    chain.Bound(kIndDVar, lowerI, upperI);
    chain.Bound(kLinkDVar, lowerL, upperL);
    // Synthetic subjects are derived through own, but linked ones are read from linkDVGrad, so
    // linkDV must also cover the linked arguments of synthetic variables met on the way.
    FillOwnKind(synDV, kSynDVar, out,
                [&](std::size_t i, const auto& own) { return chain.Gradient(i, table, own); });
  });
}

void EvalLinkRespGrad(std::vector<int>& linkResp, std::vector<int>& synDV,
                      std::vector<int>& linkDV, std::vector<int>& indResp,
                      std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
                      std::vector<std::vector<int>>& subjType, std::vector<int>& linkIDs,
                      CMatrix<double>& linkDVGrad, CMatrix<double>& synDVGrad,
                      CMatrix<double>& indRespGrad, std::vector<std::vector<double>>& coef,
                      CMatrix<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    GradTable table(out.cols());
    // No list of linked responses is set, so a linked response cannot be built on another one.
    table.Set(kLinkDVar, &linkDV, &linkDVGrad);
    table.Set(kSynDVar, &synDV, &synDVGrad);
    table.Set(kIndResp, &indResp, &indRespGrad);
    PrepareOut(out, linkResp.size());
    for (std::size_t r = 0; r < linkResp.size(); ++r) {
      if (linkResp[r] < 0)
        throw CInvalidSubject(__FILE__, __LINE__);
      StoreRow(out, r,
               LinkGradient(std::size_t(linkResp[r]), refs, subj, subjType, linkIDs, coef, table,
                            kNoOwn));
    }
  });
}

void EvalSynRespGrad(int igrad, double fdch, double fdchm, std::vector<int>& synResp,
                     std::vector<int>& indResp, std::vector<int>& linkResp,
                     std::vector<int>& synDV, std::vector<int>& linkDV,
                     std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
                     std::vector<std::vector<int>>& subjType,
                     std::vector<std::vector<int>>& subjLen, CMatrix<double>& linkDVGrad,
                     CMatrix<double>& synDVGrad, CMatrix<double>& indRespGrad,
                     CMatrix<double>& linkRespGrad, std::vector<int>& eqnIDs,
                     std::vector<std::string>& eqnNames, std::valarray<double>& ind,
                     std::valarray<double>& link, std::valarray<double>& syn,
                     std::valarray<double>& constant, std::valarray<double>& iresp,
                     std::valarray<double>& lresp, std::valarray<double>& sresp,
                     std::valarray<double>& lowerI, std::valarray<double>& upperI,
                     std::valarray<double>& lowerL, std::valarray<double>& upperL,
                     std::valarray<double>& lowerS, std::valarray<double>& upperS,
                     CMatrix<double>& out) {
  (void)sresp; // synthetic responses are no arguments of equations
  morv::Relog(__FILE__, __LINE__, [&] {
    GradTable table(out.cols());
    table.Set(kLinkDVar, &linkDV, &linkDVGrad);
    table.Set(kSynDVar, &synDV, &synDVGrad);
    table.Set(kIndResp, &indResp, &indRespGrad);
    // Expects EvalLinkRespGrad to have filled this matrix for the same linkResp list.
    table.Set(kLinkResp, &linkResp, &linkRespGrad);
    Values v{ind, link, syn, constant, iresp, lresp};
    SynChain chain(igrad, fdch, fdchm, refs, subj, subjType, subjLen, eqnIDs, eqnNames, v);
    chain.Bound(kIndDVar, lowerI, upperI);
    chain.Bound(kLinkDVar, lowerL, upperL);
    chain.Bound(kSynDVar, lowerS, upperS);
    PrepareOut(out, synResp.size());
    for (std::size_t r = 0; r < synResp.size(); ++r) {
      if (synResp[r] < 0)
        throw CInvalidSubject(__FILE__, __LINE__);
      StoreRow(out, r, chain.Gradient(std::size_t(synResp[r]), table, kNoOwn));
    }
  });
}

void CalcObjGrad(int ndv, std::valarray<int>& objSubj, std::valarray<int>& objType,
                 std::valarray<int>& goal, std::valarray<double>& weight,
                 std::valarray<double>& worst, std::vector<double>& targetCoef,
                 std::vector<int>& linkDV, std::vector<int>& synDV, std::vector<int>& indResp,
                 std::vector<int>& linkResp, std::vector<int>& synResp,
                 CMatrix<double>& linkDVGrad, CMatrix<double>& synDVGrad,
                 CMatrix<double>& indRespGrad, CMatrix<double>& linkRespGrad,
                 CMatrix<double>& synRespGrad, std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const std::size_t n = objSubj.size();
    if (ndv < 0 || out.size() < std::size_t(ndv) || objType.size() < n || goal.size() < n ||
        weight.size() < n || worst.size() < n || targetCoef.size() < n)
      throw CInvalidArgument(__FILE__, __LINE__);
    const GradTable table = Table(std::size_t(ndv), linkDV, synDV, indResp, linkResp, synResp,
                                  linkDVGrad, synDVGrad, indRespGrad, linkRespGrad, synRespGrad);
    // The terms of CDObj::Eval; EvalObj gives a single maximized objective
    // the sign of its value.
    const bool several = n > 1;
    // Summed apart from out, so an unknown goal or a missing subject throws before out is changed.
    Grad g(0.0, std::size_t(ndv));
    for (std::size_t i = 0; i < n; ++i) {
      // Among several objectives, minimizing with weight 2 and worst 4 gives 0.5, and maximizing
      // with weight 1 and worst 10 gives -0.1. A single objective is not normalised: maximizing
      // alone with weight 3 gives +3.
      const double norm = several ? worst[i] + DBL_EPSILON : 1.0;
      double c = 0.0;
      switch (goal[i]) {
      case kGoalMinimize: c = weight[i] / norm; break;
      case kGoalMaximize: c = several ? -weight[i] / norm : weight[i]; break;
      // Used as it stands, normaliser included, so TargetCoef must have run for the same
      // objectives first.
      case kGoalTarget: c = targetCoef[i]; break;
      default: throw CInvalidArgument(__FILE__, __LINE__);
      }
      table.Accumulate(objType[i], objSubj[i], c, g);
    }
    // Adds to what out holds, so a caller who wants the plain gradient passes zeros.
    for (std::size_t j = 0; j < std::size_t(ndv); ++j)
      out[j] += g[j];
  });
}

int CalcConsGrads(std::valarray<int>& consSubj, std::valarray<int>& consType,
                  std::valarray<int>& side, std::valarray<double>& scale,
                  std::vector<int>& linkDV, std::vector<int>& synDV, std::vector<int>& indResp,
                  std::vector<int>& linkResp, std::vector<int>& synResp,
                  CMatrix<double>& linkDVGrad, CMatrix<double>& synDVGrad,
                  CMatrix<double>& indRespGrad, CMatrix<double>& linkRespGrad,
                  CMatrix<double>& synRespGrad, std::valarray<int>& IWK, CMatrix<double>& out,
                  std::valarray<double>& values, double ctmin) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // Here variables run down the rows and constraints across the columns, the transpose of the
    // matrices in the table.
    const std::size_t ncon = consSubj.size(), ndv = out.rows(), nac = out.cols();
    if (consType.size() < ncon || side.size() < ncon || scale.size() < ncon ||
        values.size() < ncon || IWK.size() < nac)
      throw CInvalidArgument(__FILE__, __LINE__);
    const GradTable table = Table(ndv, linkDV, synDV, indResp, linkResp, synResp, linkDVGrad,
                                  synDVGrad, indRespGrad, linkRespGrad, synRespGrad);
    for (std::size_t j = 0; j < nac; ++j) {
      const int number = IWK[j];
      if (number < 1 || std::size_t(number) > ncon)
        throw CInvalidArgument(__FILE__, __LINE__);
      const std::size_t c = std::size_t(number - 1);
      const double s = scale[c] == 0.0 ? 1.0 : std::fabs(scale[c]);
      const double sign = side[c] >= 0 ? 1.0 : -1.0; // side 0 counts as upper
      Grad g(0.0, ndv);
      // A lower side with scale -4 gives s = 4 and the coefficient -0.25: raising the subject
      // lowers the constraint value. The bound itself is a constant and drops out.
      table.Accumulate(consType[c], consSubj[c], sign / s, g);
      auto column = out.column(uint32_t(j));
      for (std::size_t r = 0; r < ndv; ++r)
        column[r] = g[r];
      // values is indexed by constraint, not by column j. The column is already stored at this
      // point, but returning here leaves the columns after j as the caller passed them.
      const bool zero = std::all_of(std::begin(g), std::end(g), [](double d) { return d == 0.0; });
      if (zero && values[c] > ctmin)
        return number;
    }
    return 0;
  });
}
