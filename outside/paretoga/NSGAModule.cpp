// The module entry of NSGA-II: the start of a run (settings, search box,
// generation 0), an analysed generation (survivors, records, offspring) and
// the analysis request.
//
// States (ParetoGA.h draws the protocol): Start -> Request answers a start;
// Evaluated -> (finished) or Breed -> Request answers an analysed
// generation.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/IndParts.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunSummary.h"
#include "evalkit/Vectors.h"
#include "expgen/GetDOEPoints.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CLogTime.h"
#include "morvkit/CRand.h"
#include "paretoga/NSGARanking.h"
#include "paretoga/NSGARecords.h"
#include "paretoga/NSGAVariation.h"
#include "paretoga/ParetoGA.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "swarmo/PSOTables.h"
#include "swarmo/Swarmo.h"
#include "tasks/CControlCheck.h"

namespace {

using namespace paretoga::detail;
using Index = std::size_t;

// What a failed analysis stands for in every objective and the worst
// constraint: never feasible, never on a front while a design succeeded.
constexpr double kFailed = 1e30;
// The seed of a fixed stream is RandomSeed scaled to the generator's range.
constexpr double kSeedScale = 2147483646.0;

// What a run keeps between calls; a start replaces all of it.
struct State {
  int NDV = 0, NDVTOT = 0, NRESPTOT = 0, nObj = 0;
  int P = 0, maxIter = 0, generation = 0;
  bool fixedSeed = true;
  int seed = 0;
  double tol = 0.0;
  std::valarray<int> counts;
  Variation variation;
  std::vector<Member> population; // the survivors of the last generation
  std::vector<Member> pending;    // the members handed out for analysis
};

State& S() {
  static State state;
  return state;
}

void Reshape(CMatrix<double>& m, int rows, int cols) {
  if (m.rows() != uint32_t(rows) || m.cols() != uint32_t(cols))
    m = CMatrix<double>(uint32_t(rows), uint32_t(cols));
}

// The settings of the task that the design control refuses but a stored
// task can carry; each fault is logged with the design control's text.
bool SettingsUsable(const CNGOControl& c, int nObj) {
  CControlCheck check;
  if (long(c.PopSize) < 2)
    check.Error("Population size (%d) must be larger than 1.\n", int(long(c.PopSize)));
  const auto probability = [&](double p, const char* first) {
    if (!(p >= 0.0 && p <= 1.0)) {
      check.Error(first, p);
      check.Print("     larger than or equal to zero and less than or equal to 1.\n");
    }
  };
  probability(c.NSGACrossOverProb,
              "(Design Control): The probability of performing cross-over (%g) must be");
  probability(c.NSGAMutationProb,
              "(Design Control): The probability of performing mutation (%g) must be");
  check.IntRange(c.CrossOverDis, 1, 100,
                 "(Design Control): The Distribution Index for cross-over (%d) must be",
                 "     larger than zero and less than or equal to 100\n");
  check.IntRange(c.MutationDis, 1, 100,
                 "(Design Control): The Distribution Index for mutation (%d) must be",
                 "     larger than zero and less than or equal to 100.\n");
  if (!(double(c.RandomSeed) > 0.0 && double(c.RandomSeed) < 1.0)) {
    check.Error("(Design Control): The Random Seed (%g) must be", double(c.RandomSeed));
    check.Print("     larger than zero and less than 1.\n");
  }
  if (nObj < 1)
    check.Error("NSGA-II needs at least one objective.\n");
  return check.Ok();
}

class NSGARun {
public:
  NSGARun(int task, std::valarray<int>& ids, std::valarray<double>& obj,
          std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R)
      : m_task(task), m_ids(ids), m_obj(obj), m_con(con), m_X(X), m_R(R), m_db(RunCopy()),
        m_s(S()) {}

  int Step(int code) {
    if (code == kReqStart)
      return Start();
    // Only a started run has a generation to take back.
    if (m_s.pending.empty())
      throw CInvalidArgument(__FILE__, __LINE__);
    return Evaluated();
  }

private:
  // Code 0: a fresh state, the settings, the search box of this task and
  // generation 0.
  int Start() {
    m_s = State();
    CDB& db = m_db;
    const CNGOControl& c = db.m_Task.m_NGOControl;
    m_s.nObj = int(db.m_valnObjSubj.size());
    if (!SettingsUsable(c, m_s.nObj)) {
      UpdateResult(m_task, kRunTerminated, kKeepDOEStatus, "");
      return kReqFatal;
    }
    m_s.NDV = int(db.m_valdIDVar.size());
    m_s.NDVTOT = int(db.m_valnDVarSeq.size());
    m_s.NRESPTOT = int(db.m_valnRespSeq.size());
    m_s.P = int(long(c.PopSize));
    m_s.maxIter = int(long(c.MaxIter));
    m_s.tol = c.VioConsTol;
    m_s.fixedSeed = long(c.FixedSeedFlag) != 0;
    m_s.seed = std::max(2, int(std::floor(double(c.RandomSeed) * kSeedScale)));
    Variation& v = m_s.variation;
    v.crossProb = c.NSGACrossOverProb;
    v.crossIndex = double(long(c.CrossOverDis));
    v.mutProb = c.NSGAMutationProb;
    v.mutIndex = double(long(c.MutationDis));

    // The swarm's index space: the tables of this task, then the box.
    swarmo::detail::ForgetDiscrTables();
    std::valarray<double> values = db.m_valdIDVar;
    MapDiscrEntriesPSO(db.m_valdLower, db.m_valdUpper, values, m_s.counts);
    std::valarray<double> lower, upper;
    CreateGABounds(m_s.counts, db.m_valdLower, db.m_valdUpper, lower, upper);
    v.lower.assign(std::begin(lower), std::end(lower));
    v.upper.assign(std::begin(upper), std::end(upper));
    v.whole.assign(Index(m_s.NDV), false);
    for (Index i = 0; i < m_s.counts.size() && i < v.whole.size(); ++i)
      v.whole[i] = m_s.counts[i] != 0;

    Reshape(m_X, m_s.NDVTOT, m_s.P);
    Reshape(m_R, m_s.NRESPTOT, m_s.P);
    int first = 0;
    if (long(c.InitDOE) != kDOERandom)
      first = FromUserPoints();
    std::vector<std::vector<double>> random;
    {
      CTimedStretch timing(kepTime);
      for (int p = first; p < m_s.P; ++p)
        random.push_back(RandomMember());
    }
    for (int p = first; p < m_s.P; ++p)
      Hand(p, std::move(random[Index(p - first)]));
    return Request();
  }

  // Generation 0's members from the task's design points (GetDOEPoints):
  // their columns as they are, their values encoded as offsets where the
  // search is in index space. Returns how many members they make.
  int FromUserPoints() {
    CDB& db = m_db;
    std::valarray<int> ids;
    CMatrix<double> D, DR;
    GetDOEPoints(&db, 0, 0, 0.0, 0, 10, ids, D, DR);
    const int m = std::min(m_s.P, int(D.cols()));
    m_s.pending.resize(Index(m_s.P));
    const Variation& v = m_s.variation;
    for (int j = 0; j < m; ++j) {
      std::valarray<double> x, r, ind(0.0, Index(m_s.NDV));
      D.column(uint32_t(j), x);
      DR.column(uint32_t(j), r);
      m_X.ReplaceCol(uint32_t(j), x);
      m_R.ReplaceCol(uint32_t(j), r);
      ExtractIndDVs(x, db.m_valnDVarSeq, db.m_valnDVarType, ind);
      Member& member = m_s.pending[Index(j)];
      member.x.assign(std::begin(ind), std::end(ind));
      for (int i = 0; i < m_s.NDV; ++i) {
        const Index k = Index(i);
        if (v.whole[k])
          member.x[k] = swarmo::detail::EncodeOffset(i, ind[k], db.m_valdLower[k],
                                                     db.m_valdUpper[k], m_s.counts[k]);
        member.x[k] = std::min(v.upper[k], std::max(v.lower[k], member.x[k]));
      }
    }
    return m;
  }

  // A member drawn uniformly in the search box, whole offsets rounded.
  std::vector<double> RandomMember() {
    CRand rand(m_s.fixedSeed, m_s.seed);
    const Variation& v = m_s.variation;
    std::vector<double> x(Index(m_s.NDV));
    for (Index i = 0; i < x.size(); ++i) {
      x[i] = v.lower[i] + rand.Random() * (v.upper[i] - v.lower[i]);
      if (v.whole[i])
        x[i] = std::round(x[i]);
    }
    return x;
  }

  // Member p of the request becomes x: its design assembled (offsets
  // mapped to values, linked and synthetic variables) into column p of X.
  void Hand(int p, std::vector<double> x) {
    CDB& db = m_db;
    m_s.pending.resize(Index(m_s.P));
    for (int i = 0; i < m_s.NDV; ++i)
      db.m_valdIDVar[Index(i)] = x[Index(i)];
    MapDiscrEntriesPSO(db.m_valdLower, db.m_valdUpper, db.m_valdIDVar, m_s.counts);
    EvalDependentDVs(db);
    std::valarray<double> full;
    SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
               db.m_valnDVarType, full);
    m_X.ReplaceCol(uint32_t(p), full);
    m_s.pending[Index(p)] = Member{std::move(x), {}, 0.0, -1};
  }

  int Request() {
    if (m_db.m_nDebug > 1)
      LPrint("\n\nEvaluating Responses at the points ...\n");
    return kReqEvalMatrix;
  }

  // Code 2: the analysed members, the survivors and the generation's
  // records; the run ends after MaxIter generations.
  int Evaluated() {
    State& s = m_s;
    const Index P = Index(s.P), nObj = Index(s.nObj);
    if (m_ids.size() < P || m_obj.size() < P * nObj || m_con.size() < P)
      throw CInvalidArgument(__FILE__, __LINE__);
    for (Index j = 0; j < P; ++j) {
      Member& m = s.pending[j];
      m.point = m_ids[j];
      const bool failed = j < m_db.m_valbFailed.size() && m_db.m_valbFailed[j];
      m.f.assign(nObj, kFailed);
      m.g = kFailed;
      if (!failed) {
        for (Index k = 0; k < nObj; ++k)
          m.f[k] = m_obj[j * nObj + k];
        m.g = m_con[j];
      }
    }
    {
      CTimedStretch timing(kepTime);
      if (s.generation == 0) {
        s.population = std::move(s.pending);
      } else {
        std::vector<Member> all = std::move(s.population);
        all.insert(all.end(), std::make_move_iterator(s.pending.begin()),
                   std::make_move_iterator(s.pending.end()));
        std::vector<Member> survivors;
        for (int k : Survivors(all, P, s.tol))
          survivors.push_back(all[Index(k)]);
        s.population = std::move(survivors);
      }
      s.pending.clear();
    }
    const bool last = s.generation + 1 >= s.maxIter;
    WriteGeneration(m_task, s.generation, s.population, s.tol, last);
    if (last) {
      UpdateResult(m_task, kRunCompleted, kKeepDOEStatus, "");
      Done();
      return kReqFinished;
    }
    ++s.generation;
    return Breed();
  }

  // The next generation's offspring, handed out for analysis.
  int Breed() {
    State& s = m_s;
    std::vector<std::vector<double>> children;
    {
      CTimedStretch timing(kepTime);
      CRand rand(s.fixedSeed, s.seed);
      const Uniform u = [&rand] { return rand.Random(); };
      children = Offspring(s.variation, s.population, Rank(s.population, s.tol), s.P, u);
    }
    Reshape(m_X, s.NDVTOT, s.P);
    Reshape(m_R, s.NRESPTOT, s.P);
    for (int p = 0; p < s.P; ++p)
      Hand(p, std::move(children[Index(p)]));
    return Request();
  }

  // The completion summary in the log (at log level above 0).
  void Done() {
    if (m_db.m_nDebug <= 0)
      return;
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    LogRunSummary("NSGA-II", results::Require<CResult>(pod, {m_task, 0, 0}), false);
  }

  int m_task;
  std::valarray<int>& m_ids;
  std::valarray<double>& m_obj;
  std::valarray<double>& m_con;
  CMatrix<double>& m_X;
  CMatrix<double>& m_R;
  CDB& m_db;
  State& m_s;
};

} // namespace

int NSGAModule(int code, const int task, std::valarray<int>& pointIDs,
               std::valarray<double>& objVals, std::valarray<double>& conVals,
               std::valarray<double>& conTable, CMatrix<double>& X, CMatrix<double>& R) {
  (void)conTable;
  return morv::Relog(__FILE__, __LINE__, [&] {
    RunDatabase();
    return NSGARun(task, pointIDs, objVals, conVals, X, R).Step(code);
  });
}

void GetNSGAVersion(int* major, int* minor, int* build) {
  if (major)
    *major = 6;
  if (minor)
    *minor = 21;
  if (build)
    *build = 0;
}
