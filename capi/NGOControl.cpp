// The non-gradient control of the design control (task type 3): the method
// (particle swarm, genetic algorithm, NSGA-II), the population and its
// starting design, iteration limits, convergence tolerances, the random
// seeds, each method's parameters and the probabilistic-analysis block.
//
// The fixed-seed flag is one field, which the seed argument of the general
// setter, the NSGA-II seed setter and the keys FIXSEED and NSGAFIXSEED all
// set.
#include "MethodControl.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"

using namespace capi;

namespace {

CNGOControl& NGO(CDesignControl& dc) { return dc.m_NGOControl; }
CANLControl& Tail(CDesignControl& dc) { return dc.m_NGOControl.RBO; }

const Codes kMethods{{kNGOMethodPSO, kNGOMethodGA, kNGOMethodNSGA}};
const Codes kStarts{{kDOERandom, kDOEUserDefined}};
// Genetic cross-over: uniform (0) or two-point (1).
const Codes kCrossOverTypes{{0, 1}};
constexpr int kMaxDistributionIndex = 100;

// Most typed texts of this family keep the value on the line
// "an illegal value ( <v> )\n" after "...) has\n".
template <class T> std::string Bad(Arg position, std::string_view label, T value) {
  return Illegal(position, label, Printed(value), kHasValueInline);
}

constexpr std::string_view kBetween01 = "Its value should be between 0 and 1.\n";
constexpr std::string_view kBetween0100 = "Its value should be between 0 and 100\n";

// The seed argument of the general setter and the key FIXSEED: 0 or 1 is the
// fixed-seed flag alone; 2 or more fixes the seed and stores it.
void PutSeed(CNGOControl& g, int seed) {
  if (seed <= 1) {
    g.FixedSeedFlag = seed;
  } else {
    g.FixedSeedFlag = 1;
    g.RandSeed = seed;
  }
}

// The first refusal among reals that must all pass accepts, from first on.
Refusal FirstBad(Arg first, bool (*accepts)(double), std::string_view rule,
                 std::initializer_list<std::pair<std::string_view, double>> args) {
  return FirstRefused(first, accepts, kHasValueInline, rule, args);
}

// A key of this control whose requirement line names it.
template <class T>
Key<T> NGOKey(const char* name, std::function<bool(T)> accepts, std::string_view rule,
              std::function<void(CNGOControl&, T)> set) {
  return NamedKey<T, CNGOControl>(name, std::move(accepts), rule, NGO, std::move(set));
}

const std::vector<Key<int>>& IntKeys() {
  static const std::vector<Key<int>> keys = [] {
    std::vector<Key<int>> k = {
        NGOKey<int>("ITMAX", AtLeast(1), ">= 1.\n", [](CNGOControl& g, int v) { g.MaxIter = v; }),
        NGOKey<int>("ITMIN", AtLeast(1), ">= 1.\n", [](CNGOControl& g, int v) { g.MinIter = v; }),
        NGOKey<int>("ITRMOP", AtLeast(2), "> 1.\n", [](CNGOControl& g, int v) { g.IterConv = v; }),
        NGOKey<int>("MINIMIZE", IsFlag, "either 1 or 0\n",
                    [](CNGOControl& g, int v) { g.Minimize = v; }),
        NGOKey<int>("FIXSEED", AtLeast(0), ">= 0.\n", PutSeed),
        NGOKey<int>("NSGAFIXSEED", IsFlag, "0 or 1\n",
                    [](CNGOControl& g, int v) { g.FixedSeedFlag = v; }),
        NGOKey<int>("NSGACROSSDIS", Within(0, kMaxDistributionIndex), "between 0 and 100 \n",
                    [](CNGOControl& g, int v) { g.CrossOverDis = v; }),
        NGOKey<int>("NSGAMUTDIST", Within(0, kMaxDistributionIndex), "between 0 and 100 \n",
                    [](CNGOControl& g, int v) { g.MutationDis = v; }),
        NGOKey<int>("CROSSTYPE", kCrossOverTypes, "either 0 or 1\n",
                    [](CNGOControl& g, int v) { g.CrossOverType = v; }),
    };
    for (Key<int>& tail : TailKeys(Tail, AllRandomMethods(), TailWording::kShould))
      k.push_back(std::move(tail));
    return k;
  }();
  return keys;
}

const std::vector<Key<double>>& RealKeys() {
  static const std::vector<Key<double>> keys = {
      NGOKey<double>("DELDV", IsPositive, "positive.\n",
                     [](CNGOControl& g, double v) { g.RelDVTol = v; }),
      NGOKey<double>("DABDV", IsPositive, "positive.\n",
                     [](CNGOControl& g, double v) { g.AbsDVTol = v; }),
      NGOKey<double>("DELOBJ", IsPositive, "positive.\n",
                     [](CNGOControl& g, double v) { g.RelObjTol = v; }),
      NGOKey<double>("DABOBJ", IsPositive, "positive.\n",
                     [](CNGOControl& g, double v) { g.AbsObjTol = v; }),
      NGOKey<double>("CROSSPROB", IsFraction, "between 0 and 1.\n",
                     [](CNGOControl& g, double v) { g.CrossOverProb = v; }),
      NGOKey<double>("MUTPROB", IsFraction, "between 0 and 1.\n",
                     [](CNGOControl& g, double v) { g.MutationProb = v; }),
      NGOKey<double>("INERTIA", IsNonNegative, ">= 0\n",
                     [](CNGOControl& g, double v) { g.Inertia = v; }),
      NGOKey<double>("TRUST1", IsNonNegative, ">= 0\n",
                     [](CNGOControl& g, double v) { g.TrustParam1 = v; }),
      NGOKey<double>("TRUST2", IsNonNegative, ">= 0\n",
                     [](CNGOControl& g, double v) { g.TrustParam2 = v; }),
      // The seed alone: the fixed-seed flag is not touched. Its
      // requirement line names it by another word, as it always has.
      {"NSGARANDSEED", IsFraction, "NSGAII_SEED_VALUE value should be between 0 and 1.\n",
       [](CDesignControl& dc, double v) { NGO(dc).RandomSeed = v; }},
      NGOKey<double>("NSGACROSSPROB", IsFraction, "between 0 and 1.\n",
                     [](CNGOControl& g, double v) { g.NSGACrossOverProb = v; }),
      NGOKey<double>("NSGAMUTPROB", IsFraction, "between 0 and 1.\n",
                     [](CNGOControl& g, double v) { g.NSGAMutationProb = v; }),
  };
  return keys;
}

// "<KEY1>, <KEY2>, ..., <KEYn>.\n": the keys of a table as the text of an
// unknown key lists them.
template <class T> std::string KeyList(const std::vector<Key<T>>& keys) {
  std::string line;
  for (const Key<T>& k : keys)
    line += (line.empty() ? "" : ", ") + std::string(k.name);
  return line + ".\n";
}

} // namespace

extern "C" {

int MORV_Put_NGO_Control_Method(int method) {
  return PutControl(
      "MORV_Put_NGO_Control_Method",
      [&]() -> Refusal {
        if (!kMethods.Has(method))
          return IllegalUnlabelled(Arg::Only, Printed(method), false) +
                 "It should have one of the following values:\n" + kMethods.Line();
        return {};
      },
      [&](CDesignControl& dc) { NGO(dc).Method = method; });
}

// Both population sizes: that of the run and that of a random start.
int MORV_Put_NGO_Control_PopSize(int size) {
  return PutControl(
      "MORV_Put_NGO_Control_PopSize",
      [&]() -> Refusal {
        if (size < 2)
          return IllegalUnlabelled(Arg::Only, Printed(size), false) + "It should be >= 2.\n";
        return {};
      },
      [&](CDesignControl& dc) {
        NGO(dc).PopSize = size;
        NGO(dc).RandSize = size;
      });
}

int MORV_Put_NGO_Control_Ini(int start) {
  return PutControl(
      "MORV_Put_NGO_Control_Ini",
      [&]() -> Refusal {
        if (!kStarts.Has(start))
          return Illegal(Arg::Only, "Initial DOE", Printed(start), kOneLineValueBelow) +
                 "Allowed values are:\n" + kStarts.Line();
        return {};
      },
      [&](CDesignControl& dc) { NGO(dc).InitDOE = start; });
}

// The maximum is not compared with the minimum.
int MORV_Put_NGO_Control_Gen(int maxIter, int minIter, int iterConv, int seed, int minimize) {
  return PutControl(
      "MORV_Put_NGO_Control_Gen",
      [&]() -> Refusal {
        if (maxIter < 1)
          return Bad(Arg::First, "Maximum number of iterations", maxIter) + "It should be >= 1\n";
        if (minIter < 1)
          return Bad(Arg::Second, "Minimum number of iterations", minIter) + "It should be >= 1\n";
        if (iterConv < 2)
          return Bad(Arg::Third, "Number of iterations for convergence", iterConv) +
                 "It should be > 1\n";
        if (seed < 0)
          return Bad(Arg::Fourth, "Fixed seed", seed) + "It should be >= 0\n";
        if (!IsFlag(minimize))
          return MinimizeRefused(minimize);
        return {};
      },
      [&](CDesignControl& dc) {
        CNGOControl& g = NGO(dc);
        g.MaxIter = maxIter;
        g.MinIter = minIter;
        g.IterConv = iterConv;
        PutSeed(g, seed);
        g.Minimize = minimize;
      });
}

int MORV_Put_NGO_Control_NSGAII_Stopping_Criteria(int maxIter) {
  return PutControl(
      "MORV_Put_NGO_Control_NSGAII_Stopping_Criteria",
      [&]() -> Refusal {
        if (maxIter < 1)
          return Bad(Arg::Only, "Maximum number of iterations", maxIter) + "It should be >= 1\n";
        return {};
      },
      [&](CDesignControl& dc) { NGO(dc).MaxIter = maxIter; });
}

// Flag 0 unfixes the seed and keeps the stored real seed, which is tested
// all the same.
int MORV_Put_NGO_Control_NSGAII_RandomSeed(int flag, double seed) {
  return PutControl(
      "MORV_Put_NGO_Control_NSGAII_RandomSeed",
      [&]() -> Refusal {
        if (!IsFlag(flag))
          return Bad(Arg::First, "Fixed seed flag", flag) + "It should be 0 or 1\n";
        if (!IsFraction(seed))
          return Bad(Arg::Second, "Random seed value", seed) + std::string(kBetween01);
        return {};
      },
      [&](CDesignControl& dc) {
        NGO(dc).FixedSeedFlag = flag;
        if (flag == 1)
          NGO(dc).RandomSeed = seed;
      });
}

int MORV_Put_NGO_Control_Constr(double tolerance) {
  return PutControl(
      "MORV_Put_NGO_Control_Constr",
      [&]() -> Refusal {
        if (!IsPositive(tolerance))
          return Bad(Arg::Only, "Violated constraint tolerance", tolerance) +
                 "It should be positive.\n";
        return {};
      },
      [&](CDesignControl& dc) { NGO(dc).VioConsTol = tolerance; });
}

int MORV_Put_NGO_Control_Conv(double relSoft, double absSoft, double relHard, double absHard) {
  return PutControl(
      "MORV_Put_NGO_Control_Conv",
      [&] {
        return FirstBad(Arg::First, IsPositive, "It should be positive.\n",
                            {{"Relative soft convergence", relSoft},
                             {"Absolute soft convergence", absSoft},
                             {"Relative hard convergence", relHard},
                             {"Absolute hard convergence", absHard}});
      },
      [&](CDesignControl& dc) {
        CNGOControl& g = NGO(dc);
        g.RelDVTol = relSoft;
        g.AbsDVTol = absSoft;
        g.RelObjTol = relHard;
        g.AbsObjTol = absHard;
      });
}

int MORV_Put_NGO_Control_GA(int type, double crossOver, double mutation) {
  return PutControl(
      "MORV_Put_NGO_Control_GA",
      [&]() -> Refusal {
        if (!kCrossOverTypes.Has(type))
          return Bad(Arg::First, "Crossover type", type) + Either("It should be", 0, 1);
        return FirstBad(Arg::Second, IsFraction, kBetween01,
                            {{"Probability of crossover", crossOver},
                             {"Probability of mutation", mutation}});
      },
      [&](CDesignControl& dc) {
        NGO(dc).CrossOverType = type;
        NGO(dc).CrossOverProb = crossOver;
        NGO(dc).MutationProb = mutation;
      });
}

int MORV_Put_NGO_Control_PSO(double inertia, double trust1, double trust2) {
  return PutControl(
      "MORV_Put_NGO_Control_PSO",
      [&] {
        return FirstBad(Arg::First, IsNonNegative, "Its value should be >= 0\n",
                            {{"Inertia", inertia},
                             {"Trust parameter # 1", trust1},
                             {"Trust parameter # 2", trust2}});
      },
      [&](CDesignControl& dc) {
        NGO(dc).Inertia = inertia;
        NGO(dc).TrustParam1 = trust1;
        NGO(dc).TrustParam2 = trust2;
      });
}

int MORV_Put_NGO_Control_NSGAII(double crossOver, int crossOverIndex, double mutation,
                                int mutationIndex) {
  const auto index = Within(0, kMaxDistributionIndex);
  return PutControl(
      "MORV_Put_NGO_Control_NSGAII",
      [&]() -> Refusal {
        if (!IsFraction(crossOver))
          return Bad(Arg::First, "Probability of crossover", crossOver) + std::string(kBetween01);
        if (!index(crossOverIndex))
          return Bad(Arg::Second, "Distribution index for crossover", crossOverIndex) +
                 std::string(kBetween0100);
        if (!IsFraction(mutation))
          return Bad(Arg::Third, "Probability of mutation", mutation) + std::string(kBetween01);
        if (!index(mutationIndex))
          return Bad(Arg::Fourth, "Distribution index for mutation", mutationIndex) +
                 std::string(kBetween0100);
        return {};
      },
      [&](CDesignControl& dc) {
        CNGOControl& g = NGO(dc);
        g.NSGACrossOverProb = crossOver;
        g.CrossOverDis = crossOverIndex;
        g.NSGAMutationProb = mutation;
        g.MutationDis = mutationIndex;
      });
}

int MORV_Put_NGO_Control_Random(int method, int points) {
  return PutRandom("MORV_Put_NGO_Control_Random", method, points, AllRandomMethods(), Tail);
}

int MORV_Put_NGO_Control_Random_SaveSim(int flag) {
  return PutSaveSim("MORV_Put_NGO_Control_Random_SaveSim", flag, Tail);
}

// No key reaches the method, the population size, the starting design or
// the violated-constraint tolerance.
int MORV_Put_NGO_Control_Param_Int(const char* key, int value) {
  return PutParam("MORV_Put_NGO_Control_Param_Int", key, value, IntKeys(), KeyList(IntKeys()));
}

int MORV_Put_NGO_Control_Param_Dbl(const char* key, double value) {
  return PutParam("MORV_Put_NGO_Control_Param_Dbl", key, value, RealKeys(),
                  KeyList(RealKeys()));
}

// ints[12]: method, population size, maximum, minimum and convergence
// iterations, fixed-seed flag, minimize flag, cross-over type, probabilistic
// method, simulation points, simulation save flag, starting design;
// reals[14]: violated-constraint tolerance, relative and absolute hard,
// relative and absolute soft convergence, GA cross-over and mutation
// probabilities, inertia, the two trust parameters, NSGA-II cross-over and
// mutation probabilities, the NSGA-II random seed (position 12) and the
// mutation distribution index. The cross-over distribution index, the
// integer seed and the random-start population size have no position: 14
// reals are all a caller provides.
int MORV_Get_NGO_Control(int* ints, double* reals) {
  return GetControl(
      "MORV_Get_NGO_Control",
      [](CDesignControl& dc, int* i, double* r) {
        const CNGOControl& g = NGO(dc);
        Positions(i, g.Method, g.PopSize, g.MaxIter, g.MinIter, g.IterConv, g.FixedSeedFlag,
                  g.Minimize, g.CrossOverType, g.RBO.RBOMethod, g.RBO.RBONumPoints,
                  g.RBO.RBOSimSaveFlag, g.InitDOE);
        Positions(r, g.VioConsTol, g.RelObjTol, g.AbsObjTol, g.RelDVTol, g.AbsDVTol,
                  g.CrossOverProb, g.MutationProb, g.Inertia, g.TrustParam1, g.TrustParam2,
                  g.NSGACrossOverProb, g.NSGAMutationProb, g.RandomSeed,
                  static_cast<double>(long(g.MutationDis)));
      },
      ints, reals);
}

} // extern "C"
