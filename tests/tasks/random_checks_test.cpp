// The random-variable checks of a new task (CTask::CheckRandDVarResp): each
// case is a pair of hand-made task tables (random groups, distributions,
// constrained responses) and the probabilistic method, with the result and
// the exact lines the check writes.
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "tables/CDCons.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tasks/make_task_fixture.h"

using morvtest::LogCapture;
using morvtest::LogOf;
using RandomChecks = morvtest::MakeTaskTest;

namespace {

// One design-variable entry in transfer order: subject type, index within
// its kind, random variable (-1: not random), parameter code, lower bound
// (a constant's value at point 0). Named x<i>, l<i>, s<i> or k<i> by kind.
struct DV {
  // Entries with the same rbo form one random variable, and param tells which of its parameters
  // the entry supplies. Indices count within a kind, so k0 and x0 can stand side by side in one
  // table.
  int type, seq, rbo, param;
  double lower;
};
// One response entry; named r<i>, lr<i>, sr<i> by kind.
struct RS {
  int type, seq, rbo, param;
  // Stored for independent responses only; StoreTables ignores it for other kinds.
  int passFail = 0;
};

// These codes go into the distribution list, which has one entry per random variable and is
// indexed by rbo.
constexpr int kNormal = 0, kUniform = 1, kLogNormal = 2, kWeibull = 3;

std::string NameOf(const char* prefix, int i) { return prefix + std::to_string(i); }

// Turns the short lists of a case into the stored tables that CheckRandDVarResp and GetDVLowerBnd
// read. The order of dvs and rss is kept as the transfer order, while values and names are filed
// by kind and index.
void StoreTables(POD* pod, int task, const std::vector<DV>& dvs, const std::vector<int>& dists,
                 const std::vector<RS>& rss, const std::vector<std::pair<int, int>>& cons) {
  CDVar vars(pod);
  vars.TaskID = task;
  std::vector<int> seq, type, rbo, param;
  std::vector<double> ind, constants;
  // Linked and synthetic bounds have a fixed room of four, so their seq must lie between 0 and 3.
  // The independent and constant lists grow as needed.
  std::valarray<double> link(0.0, 4), syn(0.0, 4);
  std::vector<std::string> indNames, constNames;
  for (const DV& d : dvs) {
    seq.push_back(d.seq), type.push_back(d.type), rbo.push_back(d.rbo), param.push_back(d.param);
    const std::size_t k = static_cast<std::size_t>(d.seq);
    switch (d.type) {
    case kIndDVar:
      // Growing to the larger of the two sizes lets entries come in any order without cutting off
      // earlier ones. Skipped indices are left with a bound of 0 and an empty name.
      ind.resize(std::max(ind.size(), k + 1)), ind[k] = d.lower;
      indNames.resize(ind.size()), indNames[k] = NameOf("x", d.seq);
      break;
    case kLinkDVar: link[k] = d.lower, vars.SetLinkName(NameOf("l", d.seq), d.seq); break;
    case kSynDVar: syn[k] = d.lower, vars.SetSynName(NameOf("s", d.seq), d.seq); break;
    default:
      // A constant has no bound in the variable table: its name is stored there, but its value
      // goes into the start point below.
      constants.resize(std::max(constants.size(), k + 1)), constants[k] = d.lower;
      constNames.resize(constants.size()), constNames[k] = NameOf("k", d.seq);
    }
  }
  vars.SetSeq(seq), vars.SetType(type), vars.SetRBOIndices(rbo), vars.SetRBOParams(param);
  vars.SetRBODists(dists);
  vars.SetLowerUser(ind), vars.SetIndName(indNames), vars.SetConstName(constNames);
  vars.SetLinkLower(link), vars.SetSynLower(syn);
  vars.PutObject();
  CDPoint start(pod);
  start.TaskID = task;
  // Without this object the value of a constant could not be found, so it is written even when a
  // case has no constants.
  start.SetConstDV(constants);
  start.PutObject();

  CDResp resps(pod);
  resps.TaskID = task;
  // The lists still hold the variables' entries and are used again for the responses, so they must
  // be emptied first.
  seq.clear(), type.clear(), rbo.clear(), param.clear();
  std::vector<int> passFail;
  for (const RS& r : rss) {
    seq.push_back(r.seq), type.push_back(r.type), rbo.push_back(r.rbo), param.push_back(r.param);
    const std::size_t k = static_cast<std::size_t>(r.seq);
    if (r.type == kIndResp) {
      resps.IndName.resize(std::max(resps.IndName.size(), k + 1));
      resps.IndName[k] = NameOf("r", r.seq);
      // Kept as long as the name list, so that both can be indexed by the independent response
      // number.
      passFail.resize(resps.IndName.size()), passFail[k] = r.passFail;
    } else if (r.type == kLinkResp) {
      resps.SetLinkName(NameOf("lr", r.seq), r.seq);
    }
  }
  resps.SetSeq(seq), resps.SetType(type), resps.SetRBOIndices(rbo), resps.SetRBOParams(param);
  resps.SetIsPassFail(passFail);
  resps.PutObject();

  CDCons table(pod);
  table.TaskID = task;
  std::vector<int> subj, subjType;
  // Index and type are split into two parallel lists. Both are needed to identify a subject, since
  // linked variable 1 and independent response 1 share the index.
  for (const auto& [s, t] : cons)
    subj.push_back(s), subjType.push_back(t);
  table.SetSubj(subj), table.SetSubjType(subjType);
  table.PutObject();
}

// The system probability of failure, then a random response (mean, standard
// deviation, probability of failure).
const std::vector<RS> kRandomResps = {{kIndResp, 0, 0, kRandSeriesPOF},
                                      {kIndResp, 1, 1, kRandMean},
                                      {kIndResp, 2, 1, kRandStdDev},
                                      {kIndResp, 3, 1, kRandPOF}};

// A normal variable in mean form with lower bounds mean and sd.
std::vector<DV> MeanForm(double mean, double sd, int type = kIndDVar) {
  // Both entries belong to random variable 0. Only the mean takes the given type; with kConstDVar
  // it becomes k0, while the standard deviation stays the independent variable x1.
  return {{type, 0, 0, kRandMean, mean}, {kIndDVar, 1, 0, kRandStdDev, sd}};
}

const std::string kMT = "(Make Task) : ";

// The two closing lines shared by most bound errors. The value is passed as text because it has to
// match the number as it is printed in the log.
std::vector<std::string> Supplied(const std::string& value, const char* allowed = "0") {
  return {"P      The supplied value = " + value + "\n",
          std::string("P      The allowed value should be > ") + allowed + "\n"};
}

// Joins the parts of an expected log in argument order, so a case can combine its own lines with
// those from Supplied.
template <class... L> std::vector<std::string> Lines(const L&... lists) {
  std::vector<std::string> all;
  (all.insert(all.end(), lists.begin(), lists.end()), ...);
  return all;
}

// The two counts are given by hand and not derived from the tables, because the check takes them
// as arguments. The system probability of failure is not counted: kRandomResps uses rbo 0 and 1
// but goes with a count of 1.
struct Case {
  const char* name;
  std::vector<DV> dvs;
  std::vector<int> dists;
  std::vector<RS> rss;
  std::vector<std::pair<int, int>> cons; // constrained (index, subject type)
  int method;                             // RBOMethod of the gradient block
  int nRandomDV, nRandomResp;
  bool ok;
  // An entry starting with E opens an error and one starting with P continues it; LogOf builds the
  // text to compare from them.
  std::vector<std::string> log; // LogOf entries
};

} // namespace

// Runs the table on a gradient task. Several rows expect two errors, which shows that the check
// goes on after a fault and reports the rest as well.
TEST_F(RandomChecks, Table) {
  // A standard deviation may not reach 0 even at its lower bound. The bound is strict and has no
  // tolerance: 0 gives these lines, while the first case passes with 1e-12.
  const std::vector<std::string> stdDevZero =
      Lines(std::vector<std::string>{"E " + kMT + "Invalid lower bound standard deviation value for\n",
                                     "P      the Normal distribution of dvar 0 (x0).\n"},
            Supplied("0"));
  // Absent entries count as bound 0 with an empty name, so the Weibull case without a third
  // parameter reports both the gap and the bound. A log-normal mean of 1 fails and 1.01 passes.
  // Constant means are refused only for the approximate methods. In the last two cases the
  // constraint on linked variable 1 does not count for response r1: constraining r3 needs {1,
  // kIndResp} too.
  const Case cases[] = {
      {"normal in mean form", MeanForm(1, 1e-12), {kNormal}, kRandomResps, {}, 0, 1, 1, true, {}},
      {"standard deviation bounded below by 0", MeanForm(1, 0), {kNormal}, kRandomResps, {}, 0, 1,
       1, false, stdDevZero},
      {"log-normal mean not above 1", MeanForm(1, 1), {kLogNormal}, kRandomResps, {}, 0, 1, 1,
       false,
       Lines(std::vector<std::string>{
                 "E " + kMT + "Invalid lower bound mean value for the Log Normal\n",
                 "P      distribution of dvar 0 (x0).\n"},
             Supplied("1", "1"))},
      {"log-normal mean 1.01", MeanForm(1.01, 1), {kLogNormal}, kRandomResps, {}, 0, 1, 1, true,
       {}},
      {"weibull mean and standard deviation not above 0", MeanForm(0, 0), {kWeibull},
       kRandomResps, {}, 0, 1, 1, false,
       Lines(std::vector<std::string>{"E " + kMT + "Invalid lower bound standard deviation value for\n",
                                      "P      the Weibull distribution of dvar 0 (x0).\n"},
             Supplied("0"),
             std::vector<std::string>{"E " + kMT + "Invalid lower bound mean value for the Weibull\n",
                                      "P      distribution of dvar 0 (x0).\n",
                                      "P      The supplied value = 0\n",
                                      "P      The allowed mean value should be > 0\n"})},
      {"mean without its standard deviation",
       {{kIndDVar, 0, 0, kRandMean, 1}, {kIndDVar, 1, -1, 0, 2}}, {kNormal}, kRandomResps, {}, 0,
       1, 1, false,
       {"E " + kMT + "Invalid random dvar child object found\n",
        "P      (see dvar 0 - x1).  This should be a\n",
        "P      standard deviation random child object."}},
      {"uniform parameters with the second below the first",
       {{kIndDVar, 0, 0, kRandParam1, 5}, {kIndDVar, 1, 0, kRandParam2, 3}}, {kUniform},
       kRandomResps, {}, 0, 1, 1, false,
       {"E " + kMT + "Invalid lower bound bounds specification for the\n",
        "P      Uniform distribution of dvar 0 (x0).\n",
        "P      Upper bound (2nd parameter) is < Lower bound (1st parameter)\n",
        "P      (3 < 5)\n"}},
      {"weibull with two parameter entries: the third is missing and bounded at 0",
       {{kIndDVar, 0, 0, kRandParam1, 1}, {kIndDVar, 1, 0, kRandParam2, 1}}, {kWeibull},
       kRandomResps, {}, 0, 1, 1, false,
       Lines(std::vector<std::string>{"E " + kMT + "Invalid random dvar child object found\n",
                                      "P      (see dvar 0 - ).  This should be\n",
                                      "P      a parameter 3 random child object.",
                                      "E " + kMT +
                                          "Invalid lower bound shape parameter or slope (3rd "
                                          "parameter,\n",
                                      "P      beta) value for the Weibull distribution of dvar 0 "
                                      "(x0).\n"},
             Supplied("0"))},
      {"constant mean with the mean value method", MeanForm(1, 1, kConstDVar), {kNormal},
       kRandomResps, {}, CANLControl::kMeanValue, 1, 1, false,
       {"E " + kMT + "Cannot have a constant mean specification when\n",
        "P      using one of the approximate probabilistic\n",
        "P      methods (see dvar 0 - k0)."}},
      {"constant mean with direct Monte-Carlo sampling", MeanForm(1, 1, kConstDVar), {kNormal},
       kRandomResps, {}, CANLControl::kMonteCarlo, 1, 1, true, {}},
      {"normal with a constant first parameter, approximate sampling",
       {{kConstDVar, 0, 0, kRandParam1, 1}, {kIndDVar, 0, 0, kRandParam2, 1}}, {kNormal},
       kRandomResps, {}, CANLControl::kApproxMonteCarlo, 1, 1, false,
       {"E " + kMT + "Cannot have a Normal distribution with constant Param1\n",
        "P      specification when using one of the approximate probabilistic\n",
        "P      methods (see dvar 0 - k0)."}},
      {"two random design variables and no random responses",
       {{kIndDVar, 0, 0, kRandMean, 1}, {kIndDVar, 1, 0, kRandStdDev, 1},
        {kIndDVar, 2, 1, kRandMean, 1}, {kIndDVar, 3, 1, kRandStdDev, 1}},
       {kNormal, kNormal}, {{kIndResp, 0, -1, -1}}, {}, 0, 2, 0, false,
       {"E " + kMT + "Cannot have random design variables\n",
        "P      without random responses or random responses\n",
        "P      without random design variables.  The current\n",
        "P      task has (2) random design variables\n",
        "P      and (0) random responses defined.\n",
        "E " + kMT + "Invalid random response child object found\n",
        "P      (see resp 0 - r0).  This should be the\n",
        "P      system POF and must be an independent response.\n"}},
      {"a pass/fail response as the mean of a random response", MeanForm(1, 1), {kNormal},
       {{kIndResp, 0, 0, kRandSeriesPOF}, {kIndResp, 1, 1, kRandMean, 1},
        {kIndResp, 2, 1, kRandStdDev}, {kIndResp, 3, 1, kRandPOF}},
       {}, 0, 1, 1, false,
       {"E " + kMT + "Invalid random response parent object found\n",
        "P      (see resp 1 - r1).  Response random parent\n",
        "P      objects cannot be pass/fail responses.\n"}},
      {"a linked standard deviation and no probability of failure", MeanForm(1, 1), {kNormal},
       {{kIndResp, 0, 0, kRandParallelPOF}, {kIndResp, 1, 1, kRandMean},
        {kLinkResp, 0, 1, kRandStdDev}},
       {}, 0, 1, 1, false,
       {"E " + kMT + "Invalid random response child object found\n",
        "P      (see resp 1 - lr0).  This should be a \n",
        "P      standard deviation random response child object and\n",
        "P      must be an independent response.\n",
        "E " + kMT + "Invalid random response child object found\n",
        "P      (see resp 1 - ).  This should be a \n",
        "P      probability of failure random response child object and\n",
        "P      must be an independent response.\n"}},
      {"probability of failure constrained, its mean not", MeanForm(1, 1), {kNormal},
       kRandomResps, {{1, kLinkDVar}, {3, kIndResp}}, 0, 1, 1, false,
       {"E " + kMT + "Cannot constrain the POF child random\n",
        "P      response object (see resp 1 - r3) without also constaining the\n",
        "P      corresponding parent random response object (see resp 1 - r1).\n"}},
      {"mean and probability of failure both constrained", MeanForm(1, 1), {kNormal},
       kRandomResps, {{1, kLinkDVar}, {1, kIndResp}, {3, kIndResp}}, 0, 1, 1, true, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stores its tables under the same task number, so it gets a database of its own;
    // otherwise tables from an earlier case could be found.
    morvtest::FreshDatabase(m_dir, "case" + std::to_string(++n), m_pod);
    StoreTables(m_pod, kTask, c.dvs, c.dists, c.rss, c.cons);
    CTask task = Task(kDGOTask);
    // For a gradient task the probabilistic method is read from the nested RBO block, so this is
    // where the case has to set it.
    task.m_DGOControl.RBO.RBOMethod = c.method;
    // Opened after the tables are stored and the task is built, so that only lines from the check
    // itself are compared.
    LogCapture log;
    EXPECT_EQ(task.CheckRandDVarResp(m_pod, c.nRandomDV, c.nRandomResp), c.ok);
    EXPECT_EQ(log.Text(), LogOf(c.log));
  }
}

// Nothing random: true at once, without tables. Missing tables, a task type
// or a distribution outside the known codes throw.
TEST_F(RandomChecks, Failures) {
  // No tables are stored yet, and the next two checks rely on that: counts of 0 return before any
  // table is read, while counts of 1 look for the tables and throw.
  CTask task = Task(kDGOTask);
  EXPECT_TRUE(task.CheckRandDVarResp(m_pod, 0, 0));
  EXPECT_THROW(task.CheckRandDVarResp(m_pod, 1, 1), CObjectNotFound);
  // Distribution 7 lies outside the codes 0 to 3; the rest of the tables is valid, so only the
  // distribution can cause the throw.
  StoreTables(m_pod, kTask, MeanForm(1, 1), {7}, kRandomResps, {});
  {
    LogCapture log;
    EXPECT_THROW(task.CheckRandDVarResp(m_pod, 1, 1), CInvalidType);
    // The message is logged before the exception is thrown, and only that part of the log is
    // compared here.
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()),
              "\nERROR: (T) (Make Task) : Invalid distribution type of the random variable.\n");
  }
  // The tables still hold distribution 7, but this case is about the task type 5, which is refused
  // with the same exception class.
  CTask other = Task(5);
  EXPECT_THROW(other.CheckRandDVarResp(m_pod, 1, 1), CInvalidType);
  // The counts are 0 and it still throws, so the database is tested before the early return for a
  // task with nothing random.
  EXPECT_THROW(task.CheckRandDVarResp(nullptr, 0, 0), CNoDatabaseOpen);
}

// The lower bound an entry can take, by kind.
TEST_F(RandomChecks, LowerBoundOfAnEntry) {
  // One entry of each kind with a different bound, so a value read from the wrong table shows up
  // at once. The synthetic one has index 1 to make sure the index is used and not just the first
  // element.
  StoreTables(m_pod, kTask,
              {{kIndDVar, 0, -1, 0, 1.5}, {kLinkDVar, 0, -1, 0, 2.5}, {kSynDVar, 1, -1, 0, 3.5},
               {kConstDVar, 0, -1, 0, 4.5}},
              {}, {}, {});
  CTask task = Task();
  // The constant gets its 4.5 from the start point, the others from the variable table. A type
  // that is no design variable, here kIndResp, yields 0 and does not throw.
  const struct {
    int type, index;
    double lower;
  } cases[] = {{kIndDVar, 0, 1.5}, {kLinkDVar, 0, 2.5}, {kSynDVar, 1, 3.5}, {kConstDVar, 0, 4.5},
               {kIndResp, 0, 0.0}};
  for (const auto& c : cases)
    EXPECT_EQ(task.GetDVLowerBnd(m_pod, c.type, c.index), c.lower) << c.type;
  CTask none = Task();
  // No tables exist for this task number, so the lookup must fail with an exception and not fall
  // back to a bound of 0.
  none.TaskID = kTask + 1;
  EXPECT_THROW(none.GetDVLowerBnd(m_pod, kIndDVar, 0), CObjectNotFound);
}
