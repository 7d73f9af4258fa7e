// Linked and synthetic responses of a design whose response column already
// holds statistics of random responses.
//
// With a sampling reliability method (Monte Carlo or Latin hypercube) every
// design is analysed at many samples of its random variables, and the
// response column that comes back is no analysis result: a plain entry holds
// the mean of its value over the samples, and an entry of a random response
// (its random-response index in the response entry list, transfer order, is
// not negative) holds one statistic of that response — mean, standard
// deviation or a probability of failure — formed from the per-sample values
// of the linked and synthetic responses as well. No link or equation applied
// to the column gives those back (a standard deviation is no link of means),
// so these forms leave the random entries as the column holds them and
// compute only the plain linked / synthetic responses, from the column's
// values. Without random responses they are EvalLinks and EvalSynth.
//
// The random part of a column is thus decided per response entry, by the
// response's random-response index alone; random design variables play no
// part here (the design values handed in are the design's own).
#pragma once

#include <string>
#include <valarray>
#include <vector>

// out holds the linked responses of the column (kind order) and must have one
// entry per reference; on return the plain ones are link refs[i] of the
// values handed in (as EvalLinks computes them) and the random ones are
// unchanged. respSeq / respType map the response entries in transfer order,
// respRandIdx gives each entry's random-response index (empty: no random
// responses). CInvalidArgument when out is shorter than refs, when
// respRandIdx is neither empty nor as long as the maps, or for what EvalLinks
// refuses; CObjectNotFound, CInvalidSubject as EvalLinks.
void EvalLinkRespIgnoreRand(std::valarray<double>& ind, std::valarray<double>& link,
                            std::valarray<double>& syn, std::valarray<double>& constant,
                            std::valarray<double>& iresp, std::valarray<int>& respSeq,
                            std::valarray<int>& respType, std::valarray<int>& respRandIdx,
                            std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
                            std::vector<std::vector<int>>& subjType, std::vector<int>& linkIDs,
                            std::vector<std::vector<double>>& coef, std::valarray<double>& out);

// The same for the synthetic responses (out: the column's synthetic
// responses), the plain ones as EvalSynth computes them, with the linked
// responses lresp (those of EvalLinkRespIgnoreRand) among the arguments.
// Errors as above and as EvalSynth.
void EvalSynthRespIgnoreRand(std::valarray<double>& ind, std::valarray<double>& link,
                             std::valarray<double>& syn, std::valarray<double>& constant,
                             std::valarray<double>& iresp, std::valarray<double>& lresp,
                             std::valarray<int>& respSeq, std::valarray<int>& respType,
                             std::valarray<int>& respRandIdx, std::valarray<int>& refs,
                             std::vector<std::vector<int>>& subj,
                             std::vector<std::vector<int>>& subjType,
                             std::vector<std::vector<int>>& subjLen, std::vector<int>& eqnIDs,
                             std::vector<std::string>& eqnNames, std::valarray<double>& out);
