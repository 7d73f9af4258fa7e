/*
 * Recomputes the linked or synthetic entries of a response column that are no random response and
 * leaves the random ones as they stand. Both public functions go through EvalPlainEntries, which
 * finds the plain positions, narrows the references to them, runs the ordinary evaluator on that
 * smaller problem and scatters the results back. The lambdas narrow the per-entry subject tables
 * by the same positions, so position k means the same entry in every list the evaluator receives.
 */
#include "evalkit/IgnoreRand.h"

#include <cstddef>

#include "MorvCodes.h"
#include "evalkit/Links.h"
#include "evalkit/Synthetic.h"
#include "journal/MorvErr.h"

namespace {

// The kind indices (0-based) of the entries of `kind` that are no random
// response, out of n. An index no transfer entry names counts as plain.
std::vector<std::size_t> PlainEntries(int kind, std::size_t n, const std::valarray<int>& seq,
                                      const std::valarray<int>& type,
                                      const std::valarray<int>& randIdx) {
  // An empty randIdx is legal and means that no entry is random. Otherwise the loop below reads
  // type and seq at randIdx's positions, so all three must have equal length.
  if (type.size() != seq.size() || (randIdx.size() != 0 && randIdx.size() != seq.size()))
    throw CInvalidArgument(__FILE__, __LINE__);
  // Everything starts as plain, and an empty randIdx leaves it so because the loop then runs zero
  // times. For n = 3, entries of this kind with seq 0 and 2 and random indices -1 and 4 mark only
  // position 2, which gives plain = {0, 1}.
  std::vector<bool> random(n, false);
  for (std::size_t i = 0; i < randIdx.size(); ++i)
    if (type[i] == kind && randIdx[i] >= 0 && seq[i] >= 0 && std::size_t(seq[i]) < n)
      random[std::size_t(seq[i])] = true;
  std::vector<std::size_t> plain;
  // Walking k upwards keeps the plain positions in ascending kind order, which is also the order
  // of the evaluator's output.
  for (std::size_t k = 0; k < n; ++k)
    if (!random[k])
      plain.push_back(k);
  return plain;
}

// The rows (or references) of the picked entries; a list too short for an
// entry is refused rather than read as an empty row.
template <class Row>
std::vector<Row> Pick(const std::vector<Row>& rows, const std::vector<std::size_t>& at) {
  std::vector<Row> picked;
  for (std::size_t k : at) {
    if (k >= rows.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    picked.push_back(rows[k]);
  }
  return picked;
}

// No range check here, unlike the row version: the positions come from PlainEntries called with
// refs.size(), so each is below that size.
std::valarray<int> Pick(const std::valarray<int>& refs, const std::vector<std::size_t>& at) {
  std::valarray<int> picked(at.size());
  for (std::size_t k = 0; k < at.size(); ++k)
    picked[k] = refs[at[k]];
  return picked;
}

// The shape both forms share: `evaluate` computes the picked references (the
// plain entries) into a part of their own, which is then written back over
// the plain entries of out; the random entries of out are never written.
template <class Evaluate>
void EvalPlainEntries(int kind, std::valarray<int>& seq, std::valarray<int>& type,
                      std::valarray<int>& randIdx, std::valarray<int>& refs,
                      std::valarray<double>& out, Evaluate evaluate) {
  // A longer out is accepted and its surplus entries stay untouched. A shorter one would be
  // written past its end by the scatter below.
  if (out.size() < refs.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  const std::vector<std::size_t> plain = PlainEntries(kind, refs.size(), seq, type, randIdx);
  std::valarray<int> pickedRefs = Pick(refs, plain);
  // One slot per plain entry, matching pickedRefs, so EvalLinks has no need to resize it. Because
  // the evaluator writes here and not into out, an exception from it leaves the column as it was.
  std::valarray<double> part(0.0, plain.size());
  evaluate(plain, pickedRefs, part);
  // With plain = {0, 2}, part[0] goes to out[0] and part[1] to out[2], while out[1] keeps its
  // statistic.
  for (std::size_t k = 0; k < plain.size(); ++k)
    out[plain[k]] = part[k];
}

} // namespace

void EvalLinkRespIgnoreRand(std::valarray<double>& ind, std::valarray<double>& link,
                            std::valarray<double>& syn, std::valarray<double>& constant,
                            std::valarray<double>& iresp, std::valarray<int>& respSeq,
                            std::valarray<int>& respType, std::valarray<int>& respRandIdx,
                            std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
                            std::vector<std::vector<int>>& subjType, std::vector<int>& linkIDs,
                            std::vector<std::vector<double>>& coef, std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    EvalPlainEntries(kLinkResp, respSeq, respType, respRandIdx, refs, out,
                     [&](const std::vector<std::size_t>& plain, std::valarray<int>& pickedRefs,
                         std::valarray<double>& part) {
                       // The subject rows belong to entries, so they are narrowed like the
                       // references. linkIDs and coef stay whole because EvalLinks finds a link by
                       // its ID and not by the entry's position.
                       std::vector<std::vector<int>> s = Pick(subj, plain);
                       std::vector<std::vector<int>> t = Pick(subjType, plain);
                       EvalLinks(ind, link, syn, constant, iresp, pickedRefs, s, t, linkIDs, coef,
                                 part);
                     });
  });
}

void EvalSynthRespIgnoreRand(std::valarray<double>& ind, std::valarray<double>& link,
                             std::valarray<double>& syn, std::valarray<double>& constant,
                             std::valarray<double>& iresp, std::valarray<double>& lresp,
                             std::valarray<int>& respSeq, std::valarray<int>& respType,
                             std::valarray<int>& respRandIdx, std::valarray<int>& refs,
                             std::vector<std::vector<int>>& subj,
                             std::vector<std::vector<int>>& subjType,
                             std::vector<std::vector<int>>& subjLen, std::vector<int>& eqnIDs,
                             std::vector<std::string>& eqnNames, std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    EvalPlainEntries(kSynResp, respSeq, respType, respRandIdx, refs, out,
                     [&](const std::vector<std::size_t>& plain, std::valarray<int>& pickedRefs,
                         std::valarray<double>& part) {
                       std::vector<std::vector<int>> s = Pick(subj, plain);
                       std::vector<std::vector<int>> t = Pick(subjType, plain);
                       // The lengths must be narrowed together with the subjects and types.
                       // Otherwise row k would describe a different entry from pickedRefs[k] as
                       // soon as a random entry came before it.
                       std::vector<std::vector<int>> n = Pick(subjLen, plain);
                       EvalSynth(ind, link, syn, constant, iresp, lresp, pickedRefs, s, t, n,
                                 eqnIDs, eqnNames, part);
                     });
  });
}
