// Linked and synthetic responses of a column that holds sampled statistics:
// the entries of random responses must come through as the column holds
// them (recomputing them from links of means would replace a standard
// deviation or a probability of failure by something else), the plain
// entries must be exactly what EvalLinks / EvalSynth give, and a task
// without random responses must see no difference at all.
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/IgnoreRand.h"
#include "evalkit/Links.h"
#include "evalkit/Synthetic.h"
#include "evalkit/Vectors.h"
#include "journal/MorvErr.h"

namespace {

using V = std::valarray<double>;
using I = std::valarray<int>;
using Rows = std::vector<std::vector<int>>;

// A reliability task's response side, in transfer order:
//   0 F mean, 1 F standard deviation (independent, random response 1)
//   2 G (independent, plain)
//   3 L mean, 4 L standard deviation (linked, random response 2; link 7:
//     1 + 2 F)
//   5 P (linked, plain; link 8: 2 G + C)
//   6 S probability of failure (synthetic, random response 3; s(a) = a*a of G)
//   7 Q (synthetic, plain; q(a, b, c) = a*b + c of x1, F and P)
// Design variables x0 (the mean of a random variable), x1 and a constant C.
struct ReliabilityColumn {
  V x = {1.5, 2.5}, link, syn, constant = {4.0};
  // The sampled column: statistics in the random entries, stale values in
  // the plain linked and synthetic ones.
  V column = {3.0, 0.5, 2.0, 7.2, 1.1, 99.0, 0.12, 99.0};
  I seq = {0, 1, 2, 0, 1, 2, 0, 1};
  I type = {kIndResp, kIndResp, kIndResp, kLinkResp, kLinkResp, kLinkResp, kSynResp, kSynResp};
  I linkRefs = {7, 7, 8};
  Rows linkSubj = {{0}, {0}, {2, 0}};
  Rows linkType = {{kIndResp}, {kIndResp}, {kIndResp, kConstDVar}};
  std::vector<int> linkIDs = {7, 8};
  std::vector<std::vector<double>> coef = {{1.0, 2.0}, {0.0, 2.0, 1.0}};
  I synRefs = {9, 10};
  Rows synSubj = {{2}, {1, 0, 2}};
  Rows synType = {{kIndResp}, {kIndDVar, kIndResp, kLinkResp}};
  Rows synLen = {{1}, {1, 1, 1}};
  std::vector<int> eqnIDs = {9, 10};
  std::vector<std::string> eqnNames = {"s", "q"}, eqnArgs = {"a", "a, b, c"},
                           eqnBodies = {"a*a", "a*b + c"};

  // The column split into its kinds.
  void Split(V& iresp, V& lresp, V& sresp) {
    iresp.resize(3), lresp.resize(3), sresp.resize(2);
    ExtractAllTypeResp(column, seq, type, iresp, lresp, sresp);
  }
  // The two forms on this column's design and tables.
  void Links(I& randIdx, V& iresp, V& lresp) {
    EvalLinkRespIgnoreRand(x, link, syn, constant, iresp, seq, type, randIdx, linkRefs, linkSubj,
                           linkType, linkIDs, coef, lresp);
  }
  void Synth(I& randIdx, V& iresp, V& lresp, V& sresp) {
    EvalSynthRespIgnoreRand(x, link, syn, constant, iresp, lresp, seq, type, randIdx, synRefs,
                            synSubj, synType, synLen, eqnIDs, eqnNames, sresp);
  }
};

class IgnoreRand : public ::testing::Test {
protected:
  void SetUp() override { LoadPython(m_c.eqnNames, m_c.eqnArgs, m_c.eqnBodies); }
  ReliabilityColumn m_c;
};

TEST_F(IgnoreRand, RandomEntriesKeptPlainEntriesAsEvalLinksAndEvalSynth) {
  struct Case {
    const char* what;
    std::vector<int> randIdx; // per transfer entry; empty: no list
    bool random;              // the task has random responses
  };
  const Case cases[] = {
      {"random responses", {1, 1, -1, 2, 2, -1, 3, -1}, true},
      {"every response plain", {-1, -1, -1, -1, -1, -1, -1, -1}, false},
      {"no random-response list", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReliabilityColumn& t = m_c;
    I randIdx(c.randIdx.data(), c.randIdx.size());
    V iresp, lresp, sresp;
    t.Split(iresp, lresp, sresp);

    // What the plain forms make of the same column.
    V plainL = lresp, plainS = sresp;
    EvalLinks(t.x, t.link, t.syn, t.constant, iresp, t.linkRefs, t.linkSubj, t.linkType,
              t.linkIDs, t.coef, plainL);
    EvalSynth(t.x, t.link, t.syn, t.constant, iresp, plainL, t.synRefs, t.synSubj, t.synType,
              t.synLen, t.eqnIDs, t.eqnNames, plainS);

    t.Links(randIdx, iresp, lresp);
    t.Synth(randIdx, iresp, lresp, sresp);

    int differing = 0;
    for (std::size_t i = 0; i < t.seq.size(); ++i) {
      const bool random = i < c.randIdx.size() && c.randIdx[i] >= 0;
      const std::size_t k = std::size_t(t.seq[i]);
      if (t.type[i] == kIndResp)
        continue;
      const double got = t.type[i] == kLinkResp ? lresp[k] : sresp[k];
      const double plain = t.type[i] == kLinkResp ? plainL[k] : plainS[k];
      SCOPED_TRACE("entry " + std::to_string(i));
      EXPECT_DOUBLE_EQ(got, random ? t.column[i] : plain);
      differing += got != plain;
    }
    // The two forms differ exactly where there is something random to keep.
    EXPECT_EQ(differing > 0, c.random);
    // The plain entries by hand: P = 2 G + C, Q = x1 F + P.
    EXPECT_DOUBLE_EQ(lresp[2], 2 * 2.0 + 4.0);
    EXPECT_DOUBLE_EQ(sresp[1], 2.5 * 3.0 + 8.0);
  }
}

TEST_F(IgnoreRand, RefusesListsThatDoNotFit) {
  struct Case {
    const char* what;
    std::vector<int> randIdx;
    std::size_t outLength; // of the linked and synthetic outputs, short of their references
  };
  const Case cases[] = {
      {"random-response list shorter than the maps", {1, 1, -1}, 0},
      {"output without room for every entry", {1, 1, -1, 2, 2, -1, 3, -1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReliabilityColumn& t = m_c;
    I randIdx(c.randIdx.data(), c.randIdx.size());
    V iresp, lresp, sresp;
    t.Split(iresp, lresp, sresp);
    if (c.outLength) {
      lresp.resize(c.outLength), sresp.resize(c.outLength);
    }
    EXPECT_THROW(t.Links(randIdx, iresp, lresp), CInvalidArgument);
    EXPECT_THROW(t.Synth(randIdx, iresp, lresp, sresp), CInvalidArgument);
  }
}

} // namespace
