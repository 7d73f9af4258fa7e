// A study with random design variables and random responses, stored record
// by record as a defined task holds it, for the runs of Jobexec.
//
// Design variables, in transfer order, per random variable v: its location
// entry (the mean, or the first parameter) as independent variable v, its
// further entries (standard deviation, or the second and third parameter)
// as constants. The analysis inputs are one value per random variable.
// Responses, in transfer order: entry 0 the system probability of failure,
// then per random response k its mean, standard deviation and probability
// of failure (independent responses 1 + 3k .. 3 + 3k), then, when asked
// for, one plain pass/fail response. The analysis answers one value per
// random response and the pass/fail response.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "execution/run_fixture.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "session/CMessage.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

namespace exectest {

inline const std::string kRandomAnalysis = MORV_RANDOM_ANALYSIS;

struct RandVarSpec {
  int law;                    // CRandVar's codes
  bool meanForm;              // mean and standard deviation, else parameters
  std::vector<double> values; // the entries' values at the starting design
  double lower = -1e6, upper = 1e6; // bounds of the location entry
};

struct RandRespSpec {
  int side;     // kLowerSide or kUpperSide: the bound on its mean entry
  double bound;
  double pofUpper = 0.0; // above 0: an upper bound on its probability of failure
  double pofScale = 1.0;
};

struct RandomStudy {
  int type = kANLTask;
  std::vector<RandVarSpec> vars;
  std::vector<RandRespSpec> resps;
  int system = kRandSeriesPOF;
  int method = 0;
  int samples = 4000;
  int saveSim = 0;
  std::string terms; // the analysis program's terms, one per analysed response
  bool passFail = false; // a plain pass/fail response with an upper bound
  double passFailBound = 0.0;
  int objective = 1;     // independent response the objective is on
  int minimize = 1;
  int consMethod = kOptMMFD; // a gradient task's constrained method
  // An experiment task's design method and its option (the points span the
  // location entries' bounds).
  int doeMethod = kDOETaguchi, doeOption = 9;
  // A linked response after the others: the last random response's mean
  // less 3 standard deviations, bounded below by linkedLower. The analysis
  // answers a placeholder value for it (its last term).
  bool linked = false;
  double linkedLower = 0.0;
};

// A link as the link table takes it: constant, then one coefficient per
// subject.
struct LinkSpec {
  int DB_ID;
  std::string Name;
  std::vector<double> values;
  void GetLink(std::vector<double>& v) const { v = values; }
};
inline constexpr int kLinkedReliabilityID = 50;

inline void StoreRandomStudy(POD* pod, int task, const RandomStudy& s) {
  std::vector<int> seq, type, rIdx, rPar;
  std::vector<double> ind, constant, lower, upper;
  std::vector<std::string> indNames, constNames;
  std::vector<int> indIDs, constIDs, dists;
  for (std::size_t v = 0; v < s.vars.size(); ++v) {
    const RandVarSpec& rv = s.vars[v];
    dists.push_back(rv.law);
    for (std::size_t e = 0; e < rv.values.size(); ++e) {
      rIdx.push_back(int(v));
      rPar.push_back(rv.meanForm ? (e == 0 ? kRandMean : kRandStdDev) : int(e));
      if (e == 0) {
        seq.push_back(int(ind.size()));
        type.push_back(kIndDVar);
        ind.push_back(rv.values[e]);
        lower.push_back(rv.lower);
        upper.push_back(rv.upper);
        indNames.push_back("X" + std::to_string(v));
        indIDs.push_back(100 + int(ind.size()));
      } else {
        seq.push_back(int(constant.size()));
        type.push_back(kConstDVar);
        constant.push_back(rv.values[e]);
        constNames.push_back("X" + std::to_string(v) + "p" + std::to_string(e));
        constIDs.push_back(200 + int(constant.size()));
      }
    }
  }
  CDVar dv(pod);
  dv.TaskID = task;
  dv.SetSeq(seq);
  dv.SetType(type);
  dv.SetIndIDs(indIDs);
  dv.SetConstIDs(constIDs);
  dv.SetLowerUser(lower);
  dv.SetLower(lower);
  dv.SetUpperUser(upper);
  dv.SetUpper(upper);
  dv.SetScaleUser(std::vector<double>(ind.size(), 1.0));
  dv.SetIndName(indNames);
  dv.SetConstName(constNames);
  std::valarray<int> constRef(0, constant.size());
  for (std::size_t c = 0; c < constant.size(); ++c)
    constRef[c] = int(c);
  dv.SetConstRef(constRef);
  dv.SetDiscreteRef(std::valarray<int>(0, ind.size()));
  dv.SetRBOIndices(rIdx);
  dv.SetRBOParams(rPar);
  dv.SetRBODists(dists);
  dv.PutObject();

  // Responses: the system entry, three per random response, the pass/fail one.
  const int nRR = int(s.resps.size());
  const int nInd = 1 + 3 * nRR + (s.passFail ? 1 : 0);
  std::vector<int> rseq, rtype, ridx, rpar, ids, pf(std::size_t(nInd), 0);
  std::vector<std::string> names;
  const char* codeNames[] = {"mean", "sd", "pof"};
  for (int i = 0; i < nInd; ++i) {
    rseq.push_back(i);
    rtype.push_back(kIndResp);
    ids.push_back(300 + i);
    if (i == 0) {
      ridx.push_back(0);
      rpar.push_back(s.system);
      names.push_back("POF");
    } else if (i <= 3 * nRR) {
      ridx.push_back(1 + (i - 1) / 3);
      rpar.push_back(-1 - (i - 1) % 3);
      names.push_back("R" + std::to_string((i - 1) / 3) + codeNames[(i - 1) % 3]);
    } else {
      ridx.push_back(-1);
      rpar.push_back(0);
      names.push_back("PF");
      pf[std::size_t(i)] = 1;
    }
  }
  CDResp resp(pod);
  resp.TaskID = task;
  resp.SetSeq(rseq);
  resp.SetType(rtype);
  resp.SetIndIDs(ids);
  resp.IndName = names;
  resp.SetIsPassFail(pf);
  if (s.linked) {
    const int mean = 1 + 3 * (nRR - 1);
    rseq.push_back(0);
    rtype.push_back(kLinkResp);
    ridx.push_back(-1);
    rpar.push_back(0);
    resp.SetSeq(rseq);
    resp.SetType(rtype);
    resp.SetLinkIDs({400});
    resp.LinkName = {"M3S"};
    resp.SetLinkRef({kLinkedReliabilityID});
    resp.SetLinkSubj({{mean, mean + 1}});
    resp.SetLinkSubjType({{kIndResp, kIndResp}});
  }
  resp.SetRBOIndices(ridx);
  resp.SetRBOParams(rpar);
  resp.PutObject();

  std::vector<int> subj, subjType, mult;
  std::vector<double> bounds;
  for (int k = 0; k < nRR; ++k) {
    subj.push_back(1 + 3 * k);
    subjType.push_back(kIndResp);
    mult.push_back(s.resps[std::size_t(k)].side);
    bounds.push_back(s.resps[std::size_t(k)].bound);
  }
  std::vector<double> scales(bounds.size(), 1.0);
  for (int k = 0; k < nRR; ++k) {
    const RandRespSpec& r = s.resps[std::size_t(k)];
    if (r.pofUpper <= 0.0)
      continue;
    subj.push_back(3 + 3 * k);
    subjType.push_back(kIndResp);
    mult.push_back(kUpperSide);
    bounds.push_back(r.pofUpper);
    scales.push_back(r.pofScale);
  }
  if (s.linked) {
    subj.push_back(0);
    subjType.push_back(kLinkResp);
    mult.push_back(kLowerSide);
    bounds.push_back(s.linkedLower);
    scales.push_back(1.0);
  }
  if (s.passFail) {
    scales.push_back(1.0);
    subj.push_back(nInd - 1);
    subjType.push_back(kIndResp);
    mult.push_back(kUpperSide);
    bounds.push_back(s.passFailBound);
  }
  CDCons cons(pod);
  cons.TaskID = task;
  cons.SetSubj(subj);
  cons.SetSubjType(subjType);
  cons.SetBound(bounds);
  cons.SetMult(mult);
  cons.SetScale(scales);
  cons.PutObject();

  CDObj obj(pod);
  obj.TaskID = task;
  obj.SetSubj({s.objective});
  obj.SetSubjType({kIndResp});
  obj.SetGoal({0});
  obj.SetFlag({1});
  obj.SetWorst({1.0});
  obj.SetWeight({1.0});
  obj.SetTarget({0.0});
  obj.PutObject();
  CDLink links(pod);
  links.TaskID = task;
  if (s.linked)
    links.AddLink(LinkSpec{kLinkedReliabilityID, "M3S", {0.0, 1.0, -3.0}});
  links.PutObject();
  StoreRunRecords(pod, task, false);

  CTask t(pod);
  t.TaskID = task;
  t.TaskType = s.type;
  t.Title = "random study";
  t.AnalysisProgram = kRandomAnalysis;
  t.ProgramArguments = s.terms + " " + std::to_string(s.vars.size()) + " dv.txt resp.txt";
  t.DVTransferFile = "dv.txt";
  t.RespTransferFile = "resp.txt";
  t.m_DGOControl.Minimize = s.minimize;
  t.m_DGOControl.ConsMethod = s.consMethod;
  t.m_DGOControl.ITMAX = 20;
  CANLControl& rbo = s.type == kANLTask   ? t.m_ANLControl
                     : s.type == kDOETask ? t.m_DOEControl.RBO
                                          : t.m_DGOControl.RBO;
  if (s.type == kDOETask) {
    t.m_DOEControl.Method = s.doeMethod;
    t.m_DOEControl.Options[std::size_t(s.doeMethod)] = s.doeOption;
    t.m_DOEControl.Model = kModelLinear;
    t.m_DOEControl.Action = kDOEPointsResponses;
  }
  rbo.RBOMethod = s.method;
  rbo.RBONumPoints = s.samples;
  rbo.RBOSimSaveFlag = s.saveSim;
  t.SetAnalyzeFlags(std::vector<int>{1});
  t.SetLockedFlags(std::vector<int>(ind.size(), 0));
  t.NumIndDV = unsigned(ind.size());
  t.NumConstDV = unsigned(constant.size());
  t.NumIndResp = unsigned(nInd);
  t.NumLinkResp = s.linked ? 1u : 0u;
  t.NumConstraints = unsigned(bounds.size());
  t.NumObjectives = 1;
  t.NumUserPoints = 1;
  t.NumRandomDV = unsigned(s.vars.size());
  t.NumRandomResp = unsigned(nRR + 1);
  t.PutObject();

  CDPoint start(pod);
  start.TaskID = task;
  start.PointID = 0;
  start.SetIndDV(ind);
  start.SetConstDV(constant);
  start.PutObject();
  CResult result(pod);
  result.TaskID = task;
  result.NumPoints = 1;
  result.TotalPoints = 1;
  result.PutObject();
}

// Reliability-based optimization by the gradient method on mean-value
// statistics: minimize the mean of x0^2 + x1^2 with X ~ N(m, sd), the
// failure of r = x0 + x1 below 10 bounded by Phi(-3) (scaled by that
// value). First-order r has the standard deviation sd sqrt(2), so the
// optimum is m0 = m1 = (10 + 3 sd sqrt(2)) / 2 (ReliabilityBasedOptimum),
// objective 2 m0^2. Starts at (9, 8).
inline RandomStudy ReliabilityBasedStudy(double sd) {
  RandomStudy s;
  s.type = kDGOTask;
  s.vars = {{0, true, {9.0, sd}, 0.0, 20.0}, {0, true, {8.0, sd}, 0.0, 20.0}};
  const double pof = 0.5 * std::erfc(3.0 / std::sqrt(2.0));
  s.resps = {{kUpperSide, 1e6}, {kLowerSide, 10.0, pof, pof}};
  s.terms = "q,s";
  s.method = 2;
  s.objective = 1; // the mean of x0^2 + x1^2
  return s;
}

inline double ReliabilityBasedOptimum(double sd) {
  return (10.0 + 3.0 * sd * std::sqrt(2.0)) / 2.0;
}

} // namespace exectest
