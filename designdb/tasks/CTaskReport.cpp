// The task report ("DESIGN TASK CONTROL INFORMATION"): the task's type, ID
// and creation time, the settings of the method control of its type, the
// model counts, its parent and children, the analysis program and remote
// execution and, for gradient tasks, the gradient program.
//
// Every text here is part of the report format that users and the report
// program's tests compare; the spellings "Unkown" and "Simulation Pints" are
// the format's own and kept on purpose.
#include "tasks/CTask.h"

#include <string>

#include "MorvCodes.h"
#include "morvkit/CMUtil.h"

namespace {

// Paths are shortened to this width and every value of the program and
// remote lines is cut to one character less by its "%.52s".
constexpr int kPathWidth = 53;

const char* YesNo(bool yes) { return yes ? "Yes" : "No"; }
// A flag shows "Yes" exactly when it is 1.
const char* YesIfOne(long flag) { return YesNo(flag == 1); }

// Entry `code` of names, or fallback when the code is outside the list.
template <std::size_t N>
const char* Named(const char* const (&names)[N], long code, const char* fallback) {
  // N is deduced from the array, so adding a name to a list widens the accepted range by itself.
  // With five names, codes 0 to 4 pick an entry, while -1 and 5 give the fallback instead of
  // reading outside the array.
  return code >= 0 && static_cast<std::size_t>(code) < N ? names[code] : fallback;
}

// The result is a temporary string. Callers take its c_str() inside the fprintf call itself, which
// keeps the buffer alive until the line is written; a pointer stored for later use would dangle.
std::string Trimmed(std::string path) { return CMUtil::TrimFileName(path, kPathWidth); }

// The position in the list is the method code, so a name may be appended but not moved.
// ProbabilisticSection and MethodLine both print through this lookup, which keeps their method
// names the same.
const char* RBOMethodName(long method) {
  static const char* const kNames[] = {
      "Direct Monte-Carlo Sampling", "Latin Hypercube Sampling", "Mean Value Approximation Method",
      "Approximate Direct Monte-Carlo Sampling", "Approximate Latin Hypercube Sampling"};
  return Named(kNames, method, "Unknown");
}

// The optimizer method line and the print control of a gradient or
// response-surface task.
void MethodLines(FILE* out, const CKepSettings& kep, bool constrained) {
  // Left unset here because each branch below, defaults included, assigns it before the fprintf
  // reads it.
  const char* name;
  // The constrained and unconstrained methods are separate settings with different choices. Only
  // the one that applies to the task is read, so a value left in the other does not show on this
  // line.
  if (constrained) {
    switch (long(kep.ConsMethod)) {
    case kOptMMFD: name = "MMFD"; break;
    case kOptSLP: name = "SLP "; break;
    case kOptSQP: name = "SQP "; break;
    case kOptMAXKEP: name = "MAXKEP"; break;
    default: name = "Unknown"; break;
    }
  } else {
    switch (long(kep.UnconsMethod)) {
    case kOptBFGS: name = "BFGS"; break;
    case kOptFR: name = "FR"; break;
    case kOptMAXKEP: name = "MAXKEP"; break;
    default: name = "Unkown"; break;
    }
  }
  fprintf(out, "                  Optimization Method : %s\n", name);
  // Zero alone means None; every other print level is reported as Debug.
  fputs(long(kep.Print) == 0 ? "                        Print Control : None\n"
                             : "                        Print Control : Debug\n",
        out);
}

// The first lines of the gradient and the response-surface sections.
void ObjectiveLines(FILE* out, const CKepSettings& kep, bool constrained) {
  fputs(long(kep.Minimize) != 0 ? "                            Objective : Minimize\n"
                                : "                            Objective : Maximize\n",
        out);
  // Without constraints the two tolerances have no meaning for the task, so the objective line
  // stands alone.
  if (constrained) {
    fprintf(out, "                 Constraint Tolerance : %g\n", double(kep.CT));
    fprintf(out, "        Violated Constraint Tolerance : %g\n", double(kep.CTMIN));
  }
}

// The optimizer parameters both sections share, from the relative hard
// convergence to the penalty or sub-problem lines.
void OptimizerLines(FILE* out, const CKepSettings& kep) {
  fputs("----------------------- Optimizer Parameters\n", out);
  fprintf(out, "  Relative Hard Convergence Criterion : %g\n", double(kep.DELOBJ));
  // A stored zero is shown as the word Default. The comparison is exact, so even a tiny value such
  // as 1e-30 is printed as a number.
  if (double(kep.DABOBJ) == 0.0)
    fputs("  Absolute Hard Convergence Criterion : Default\n", out);
  else
    fprintf(out, "  Absolute Hard Convergence Criterion : %g\n", double(kep.DABOBJ));
  // Settings are converted to a plain int or double before they are passed on, because fprintf
  // takes the argument type from the format alone: %d needs an int, and a long may be wider.
  fprintf(out, "    Consecutive Iter. for Convergence : %d\n", int(long(kep.ITRMOP)));
  // Only 0 and -1 have words of their own. Any other value is printed as a number, so 5 gives 5
  // and -2 gives -2.
  switch (long(kep.ISCAL)) {
  case 0: fputs("    Iter. b/w Design Variable Scaling : Default\n", out); break;
  case -1: fputs("    Iter. b/w Design Variable Scaling : No design variable scaling\n", out); break;
  default:
    fprintf(out, "    Iter. b/w Design Variable Scaling : %d\n", int(long(kep.ISCAL)));
    break;
  }
  fprintf(out, "Max. Number of Iter. by the Optimizer : %d\n", int(long(kep.ITMAX)));
  const long cons = kep.ConsMethod;
  // This function is not told whether the task is constrained, so it looks at both method
  // settings. MAXKEP in either one selects the penalty lines and takes precedence over the
  // sub-problem lines; with MMFD and BFGS, for example, neither block is printed.
  if (cons == kOptMAXKEP || long(kep.UnconsMethod) == kOptMAXKEP) {
    fprintf(out, "             MAXKEP Penalty Parameter : %g\n", double(kep.PENALT));
    fprintf(out, "            MAXKEP Penalty Multiplier : %g\n", double(kep.PMULT));
    fprintf(out, "    MAXKEP Discrete Penalty Parameter : %g\n", double(kep.PENLTD));
    fprintf(out, "   MAXKEP Discrete Penalty Multiplier : %g\n", double(kep.PMULTD));
  } else if (cons == kOptSQP || cons == kOptSLP) {
    fputs("----------------------- SLP/SQP Sub-Problem\n", out);
    fprintf(out, "                   Maximum Iterations : %d\n", int(long(kep.JTMAX)));
    fprintf(out, "    Consecutive Iter. for Convergence : %d\n", int(long(kep.ITRMST)));
  }
}

// Writes the body for a gradient task: the objective, how gradients are obtained, the shared
// optimizer parameters and last a table of the raw KEP values. The method line is already out by
// then, since Dump calls MethodLine first.
void GradientSection(FILE* out, const CDGOControl& g, bool constrained) {
  ObjectiveLines(out, g.Kep(), constrained);
  switch (long(g.IGRAD)) {
  case kGradForward:
    fputs("              Gradients Calculated By : First Forward Difference\n", out);
    break;
  case kGradCentral:
    fputs("              Gradients Calculated By : Central Difference\n", out);
    break;
  default: fputs("              Gradients Calculated By : User Supplied\n", out); break;
  }
  // Step sizes matter only when gradients come from finite differences. For kGradUser they are
  // left out, and GradientProgramLines names the gradient program and its files near the end of
  // the report.
  if (long(g.IGRAD) != kGradUser) {
    fprintf(out, "      Relative Finite Difference Step : %g\n", double(g.FDCH));
    fprintf(out, "       Minimum Finite Difference Step : %g\n", double(g.FDCHM));
  }
  // Indexed by SkipIterCnt, running from 0 for the most accurate to 4 for the most efficient; the
  // order of the entries is therefore fixed by the stored codes.
  static const char* const kLevels[] = {"Most Accurate", "Accurate", "Mixed", "Efficient",
                                        "Most Efficient"};
  fputs("                          Efficiency Level: ", out);
  fprintf(out, "%s\n", Named(kLevels, g.SkipIterCnt, "Unknown"));
  fprintf(out, "            Save Finite Difference Points : %s\n", YesIfOne(g.FDSaveFlag));
  fprintf(out, "                 Multiple Starting Points : %s\n", YesIfOne(g.MultiPoint));
  OptimizerLines(out, g.Kep());
  fputs("----------------------- KEP Parameters\n", out);
  // Each row pairs one integer with one real so that the table prints in two columns. The members
  // are references into g, so nothing is copied and the rows must not outlive it. Unlike the
  // optimizer lines, this table shows stored numbers as they are: a DABOBJ of 0 appears as 0, not
  // as Default.
  const struct {
    const char* format;
    const vbINT32& integer;
    const vbFLOAT64& real;
  } rows[] = {
      {"          IGRAD : %-6d           CT : %g\n", g.IGRAD, g.CT},
      {"          ISCAL : %-6d        CTMIN : %g\n", g.ISCAL, g.CTMIN},
      {"          ITMAX : %-6d       DABOBJ : %g\n", g.ITMAX, g.DABOBJ},
      {"         ITRMOP : %-6d       DELOBJ : %g\n", g.ITRMOP, g.DELOBJ},
      {"          NGMAX : %-6d        DOBJ1 : %g\n", g.NGMAX, g.DOBJ1},
      {"          IGMAX : %-6d        DOBJ2 : %g\n", g.IGMAX, g.DOBJ2},
      {"          JTMAX : %-6d          DX1 : %g\n", g.JTMAX, g.DX1},
      {"         ITRMST : %-6d          DX2 : %g\n", g.ITRMST, g.DX2},
      {"         JPRINT : %-6d         FDCH : %g\n", g.JPRINT, g.FDCH},
      {"         IPRNT1 : %-6d        FDCHM : %g\n", g.IPRNT1, g.FDCHM},
      {"         IPRNT2 : %-6d       RMVLMZ : %g\n", g.IPRNT2, g.RMVLMZ}};
  // One call serves all rows, so every format must hold one integer conversion followed by one
  // real conversion, in that order. The %-6d pads to the right, so 1 takes six columns just as
  // 1000 does and the second column stays aligned.
  for (const auto& r : rows)
    fprintf(out, r.format, int(long(r.integer)), double(r.real));
  // These two reals have no integer to share a row with, so they are printed after the table.
  fprintf(out, "                               DABSTR : %g\n", double(g.DABSTR));
  fprintf(out, "                               DELSTR : %g\n", double(g.DELSTR));
}

// Writes the body for a response-surface task. It starts with the same objective and optimizer
// lines as GradientSection, fed from this control's own Kep(), then adds the approximation
// settings. The number of user points is passed in because it belongs to the task, not to the
// control.
void ResponseSurfaceSection(FILE* out, const CRSAControl& s, bool constrained,
                            unsigned long userPoints) {
  ObjectiveLines(out, s.Kep(), constrained);
  OptimizerLines(out, s.Kep());
  fputs("----------------------- Response Surface Parameters\n", out);
  fprintf(out, "      Minimum Number of Design Points : %d\n", int(long(s.MinPoints)));
  fprintf(out, "      Maximum Number of Design Points : %d\n", int(long(s.MaxPoints)));
  fprintf(out, "Number of User Supplied Design Points : %d\n", int(userPoints));
  static const char* const kOrders[] = {"Linear Only", "Linear with Interactions",
                                        "Linear and Pure Quadratic", "Full Quadratic",
                                        "Forward Stepwise Regression"};
  // The fallback is lower case here and in several other lines, but capitalised elsewhere. Since
  // the report text is compared, the two spellings must not be unified.
  fprintf(out, "          Order of the Approximations : %s\n",
          Named(kOrders, s.ModelOrder, "unknown"));
  const char* initial;
  // Only some of the DOE codes are accepted as an initial design, so they are matched by constant
  // rather than looked up by position in a list. A DOE code without a case here prints as unknown.
  switch (long(s.InitDOE)) {
  case kDOEKoshal: initial = "Linear Koshal Design"; break;
  case kDOESimplex: initial = "Simplex Design"; break;
  case kDOERandom: initial = "Linear Random Design"; break;
  case kDOEUserDefined: initial = "User Provided Design"; break;
  case kDOETaylorSeries: initial = "Taylor Series"; break;
  default: initial = "unknown"; break;
  }
  fprintf(out, "              Generate Initial Points : %s\n", initial);
  fprintf(out, "Consec. Iter. for Conv. (approx. prob): %d\n", int(long(s.NumIterCnv)));
  fprintf(out, "   Initial Linear Relative Move Limit : %g\n", double(s.RelLinearML));
  fprintf(out, "    Initial Mixed Relative Move Limit : %g\n", double(s.RelMixedML));
  fprintf(out, "Initial Quadratic Relative Move Limit : %g\n", double(s.RelQuadML));
  fprintf(out, "           Linear Absolute Move Limit : %g\n", double(s.AbsLinearML));
  fprintf(out, "            Mixed Absolute Move Limit : %g\n", double(s.AbsMixedML));
  fprintf(out, "        Quadratic Absolute Move Limit : %g\n", double(s.AbsQuadML));
  fprintf(out, "  Relative Objective Convergence Tol. : %g\n", double(s.RelHardCnv));
  // As with the absolute hard convergence criterion, exactly zero is reported as Default.
  if (double(s.AbsHardCnv) == 0.0)
    fputs("  Absolute Objective Convergence Tol. : Default\n", out);
  else
    fprintf(out, "  Absolute Objective Convergence Tol. : %g\n", double(s.AbsHardCnv));
  fprintf(out, "Relative Design Var. Convergence Tol. : %g\n", double(s.RelSoftCnv));
  fprintf(out, "Absolute Design Var. Convergence Tol. : %g\n", double(s.AbsSoftCnv));
  // The P-values steer which terms enter or leave the model, so they are shown only for the model
  // order that selects terms that way.
  if (long(s.ModelOrder) == kModelMixedForward) {
    fprintf(out, "      P-value of Terms to Enter into the Model  : %g\n", double(s.PValueEnter));
    fprintf(out, " P-value of Terms to be Removed from the Model  : %g\n", double(s.PValueDrop));
  }
}

// Writes the body for an experiment task. The method code drives most of it: it selects the name,
// the option, whether screening can apply and whether user points are counted.
void ExperimentSection(FILE* out, const CDOEControl& d, unsigned long userPoints) {
  fputs("----------------------- DOE Parameters\n", out);
  static const char* const kMethods[] = {
      "Factorial", "Composite", "Box-Behnken", "Plackett-Burman", "Notz",
      "Koshal",    "Rechtshafferner", "Hybrid", "Taguchi", "Simplex",
      "Random",    "User Provided", "Latin (Std)", "Latin (Opt)"};
  const long method = d.Method;
  fprintf(out, "                           DOE Method : %s\n", Named(kMethods, method, "unknown"));
  // A method outside the option list has no option; 0 is printed for it.
  const bool hasOption = method >= 0 && static_cast<std::size_t>(method) < d.Options.size();
  // Options holds one entry per method, indexed by the method code, so method 3 shows the fourth
  // entry. The cast to an unsigned index is done only after hasOption has ruled out negative and
  // too large codes.
  fprintf(out, "                           DOE Option : %d\n",
          hasOption ? int(long(d.Options[static_cast<std::size_t>(method)])) : 0);
  // Screening is reported only for random and user-provided points. For any other method the line
  // reads no, even when the flag is set.
  const bool screen =
      (method == kDOERandom || method == kDOEUserDefined) && long(d.DVarConstFlag) != 0;
  fprintf(out, "                        Screen Points : %s\n", screen ? "yes" : "no");
  if (method == kDOEUserDefined)
    fprintf(out, "Number of User Supplied Design Points : %d\n", int(userPoints));
  // Needs both the flag and a positive count, so a count left over from an earlier setting is not
  // shown once the flag is off.
  if (long(d.DOptimalFlag) != 0 && long(d.DOptimalPoints) > 0)
    fprintf(out, "    Number of D-Optimal Design Points : %d\n", int(long(d.DOptimalPoints)));
  static const char* const kActions[] = {"Points", "Points and Responses",
                                         "Points, Responses, and Approx. Models"};
  fprintf(out, "                             DOE Task : %s\n", Named(kActions, d.Action, "unknown"));
  // The test relies on the numeric order of the action codes: every code above kDOEPointsOnly gets
  // the model line. A new action that builds no model would need a different test, not just a new
  // name in kActions.
  if (long(d.Action) > kDOEPointsOnly) {
    static const char* const kModels[] = {"Linear", "Linear and Interaction",
                                          "Linear and Pure Quadratic", "Full Quadratic",
                                          "Mixed Forward Regression"};
    fprintf(out, "       Generated Approximation Models : %s\n", Named(kModels, d.Model, "Unknown"));
  }
}

// Writes the body for a non-gradient task. Parameters of the search method are chosen by the
// switch, while the population, tolerance and iteration lines around it are shared, except that
// NSGA leaves out the convergence lines.
void NonGradientSection(FILE* out, const CNGOControl& n, bool constrained) {
  fputs("----------------------- Non-Gradient Based Optimization Parameters\n", out);
  const long method = n.Method;
  const long initial = n.InitDOE;
  fprintf(out, "                    Starting Strategy : %s\n",
          initial == kDOERandom        ? "Random"
          : initial == kDOEUserDefined ? "User Defined"
                                       : "Unknown");
  fprintf(out, "                      Population Size : %d\n", int(long(n.PopSize)));
  // A seed has an effect only when the starting population is random, so a user-defined start
  // prints neither the flag nor a value.
  if (initial == kDOERandom) {
    fprintf(out, "                Use Fixed Random Seed : %s\n", YesIfOne(n.FixedSeedFlag));
    // Compares with 1 just as YesIfOne does, so a seed value follows exactly when the line above
    // it says Yes.
    if (long(n.FixedSeedFlag) == 1) {
      // NSGA keeps its seed in a field of its own, a real printed with %f, so 0.5 appears as
      // 0.500000. The other methods use the integer RandSeed.
      if (method == kNGOMethodNSGA)
        fprintf(out, "                    Random Seed Value : %f\n", double(n.RandomSeed));
      else
        fprintf(out, "                    Random Seed Value : %d\n", int(long(n.RandSeed)));
    }
  }
  switch (method) {
  case kNGOMethodGA: {
    const long cross = n.CrossOverType;
    fprintf(out, "                      Cross-Over Type : %s\n",
            cross == 0 ? "Uniform" : cross == 1 ? "Two Point" : "Unknown");
    fprintf(out, " Probability of Performing Cross-Over : %g\n", double(n.CrossOverProb));
    fprintf(out, "   Probability of Performing Mutation : %g\n", double(n.MutationProb));
    break;
  }
  case kNGOMethodPSO:
    fprintf(out, "             Inertia Weight Parameter : %g\n", double(n.Inertia));
    fprintf(out, "                    Trust Parameter 1 : %g\n", double(n.TrustParam1));
    fprintf(out, "                    Trust Parameter 2 : %g\n", double(n.TrustParam2));
    break;
  // NSGA has its own cross-over and mutation probabilities, separate from those of the GA case.
  // Its cross-over type is fixed text because no setting is read for it.
  case kNGOMethodNSGA:
    fprintf(out, "                      Cross-Over Type : %s\n", "Simulated Binary Crossover");
    fprintf(out, " Probability of Performing Cross-Over : %g\n", double(n.NSGACrossOverProb));
    // The index is converted through long to double because the format is %g. Small values look
    // like integers, so 20 prints as 20, but %g keeps six significant digits and 1000000 would
    // print as 1e+06.
    fprintf(out, "    Distribution Index for Cross-Over : %g\n", double(long(n.CrossOverDis)));
    fprintf(out, "   Probability of Performing Mutation : %g\n", double(n.NSGAMutationProb));
    fprintf(out, "      Distribution Index for Mutation : %g\n", double(long(n.MutationDis)));
    break;
  default: break;
  }
  if (constrained)
    fprintf(out, "                 Constraint Tolerance : %g\n", double(n.VioConsTol));
  fprintf(out, "         Maximum Number of Iterations : %d\n", int(long(n.MaxIter)));
  // For NSGA the report stops at the maximum number of iterations; the minimum and the convergence
  // tolerances are printed for the other methods only.
  if (method != kNGOMethodNSGA) {
    fprintf(out, "         Minimum Number of Iterations : %d\n", int(long(n.MinIter)));
    fprintf(out, "  Number of Iterations to Convergence : %d\n", int(long(n.IterConv)));
    fprintf(out, "  Relative Objective Convergence Tol. : %g\n", double(n.RelObjTol));
    fprintf(out, "  Absolute Objective Convergence Tol. : %g\n", double(n.AbsObjTol));
    fprintf(out, "Relative Design Var. Convergence Tol. : %g\n", double(n.RelDVTol));
    fprintf(out, "Absolute Design Var. Convergence Tol. : %g\n", double(n.AbsDVTol));
  }
}

// The probabilistic-analysis tail of an optimization or experiment task.
void ProbabilisticSection(FILE* out, const CANLControl& rbo) {
  fputs("----------------------- Probabilistic Analysis Parameters\n", out);
  const long method = rbo.RBOMethod;
  fprintf(out, "        Probabilistic Analysis Method : %s\n", RBOMethodName(method));
  // The Mean Value method draws no simulation points, so the point count is printed only for the
  // four sampling methods.
  const bool sampling = method == CANLControl::kMonteCarlo ||
                        method == CANLControl::kLatinHypercube ||
                        method == CANLControl::kApproxMonteCarlo ||
                        method == CANLControl::kApproxLatinHypercube;
  // A count of zero is still printed; only a negative one suppresses the line.
  if (sampling && long(rbo.RBONumPoints) >= 0)
    fprintf(out, "          Number of Simulation Points : %d\n", int(long(rbo.RBONumPoints)));
  fprintf(out, "                Save Simulation Pints : %s\n", YesIfOne(rbo.RBOSimSaveFlag));
  fprintf(out, "Use Random Seed for Simulation Points : %s\n", YesIfOne(rbo.RBOFixedSeedFlag));
}

// The probabilistic-analysis tail of the task's own block; null for a type
// that has none.
const CANLControl* OwnTail(const CTask& t) {
  // The returned pointer refers into t and is valid only as long as t is. A single analysis gets
  // null although it may have probabilistic settings, because MethodLine prints those near the
  // top; returning them here would show them twice.
  switch (long(t.TaskType)) {
  case kDGOTask: return &t.m_DGOControl.RBO;
  case kRSATask: return &t.m_RSAControl.RBO;
  case kDOETask: return &t.m_DOEControl.RBO;
  case kNGOTask: return &t.m_NGOControl.RBO;
  default: return nullptr;
  }
}

void Heading(FILE* out, const CTask& t) {
  fputs("                        DESIGN TASK CONTROL INFORMATION\n", out);
  fputs(kRuleEquals, out);
  if (!t.Title.empty()) {
    // Centres the title on 80 columns: 20 characters give (80 - 20) / 2 = 30 blanks. The size is
    // made signed first, since an unsigned subtraction would wrap to a huge number for a title
    // longer than 80.
    const long blanks = (80 - static_cast<long>(t.Title.size())) / 2;
    // The guard matters for long titles. A title of 90 gives -5, and printf reads a negative width
    // as left-justified with width 5, which would push the title right instead of starting it at
    // the margin.
    if (blanks > 0)
      fprintf(out, "%*s", int(blanks), "");
    fprintf(out, "%s\n", t.Title.c_str());
  }
  // A type outside the five known ones gets no description line; the rest of the heading is
  // printed all the same.
  switch (long(t.TaskType)) {
  case kDGOTask:
    fputs(t.NumConstraints > 0u ? "                      Nonlinear, Constrained Optimization\n"
                                : "                     Nonlinear, Unconstrained Optimization\n",
          out);
    break;
  case kRSATask: fputs("                   Response Surface Approximate Optimization\n", out); break;
  case kDOETask: fputs("                             Design of Experiments\n", out); break;
  case kNGOTask: fputs("                        Non-Gradient Based Optimization\n", out); break;
  case kANLTask: fputs("                           Single Analysis Only Task\n", out); break;
  default: break;
  }
  fputs(kRuleDashes, out);
  fprintf(out, "                     Task Database ID : %d\n", int(long(t.TaskID)));
  fprintf(out, "                      Task Created On : %s\n", t.CreateTime.c_str());
}

// Prints what belongs directly under the heading, before the section of the type. Experiment tasks
// have no line here, as ExperimentSection names their method itself.
void MethodLine(FILE* out, const CTask& t, bool constrained) {
  switch (long(t.TaskType)) {
  case kDGOTask: MethodLines(out, t.m_DGOControl.Kep(), constrained); break;
  case kRSATask: MethodLines(out, t.m_RSAControl.Kep(), constrained); break;
  case kNGOTask: {
    static const char* const kNames[] = {"Particle Swarm Optimization (PSO)",
                                         "Genetic Algorithm (GA)",
                                         "Non-Dominated Sorting Genetic Algorithm II (NSGAII)"};
    fprintf(out, "                  Optimization Method : %s\n",
            Named(kNames, t.m_NGOControl.Method, "Unknown"));
    break;
  }
  case kANLTask:
    // A single analysis is probabilistic only if it has random variables. Its settings are printed
    // here because Dump has no section for this type and OwnTail returns null for it.
    if (t.NumRandomDV > 0u) {
      const CANLControl& a = t.m_ANLControl;
      fprintf(out, "        Probabilistic Analysis Method : %s\n", RBOMethodName(a.RBOMethod));
      fprintf(out, "          Number of Simulation Points : %d\n", int(long(a.RBONumPoints)));
      // This label is spelled and indented differently from the matching one in
      // ProbabilisticSection, so the two blocks cannot share code without changing the report
      // text.
      fprintf(out, "               Save Simulation Points : %s\n", YesIfOne(a.RBOSimSaveFlag));
      fprintf(out, "Use Random Seed for Simulation Points : %s\n", YesIfOne(a.RBOFixedSeedFlag));
    }
    break;
  default: break;
  }
}

void Counts(FILE* out, const CTask& t) {
  fputs(kRuleDashes, out);
  // Pairs each label with a reference to its counter in t, so the order of the rows is the order
  // in the report. Every format must take exactly one unsigned value, as the loop passes nothing
  // else.
  const struct {
    const char* format;
    const vbUINT32& count;
  } rows[] = {{"         Independent Design Variables : %u\n", t.NumIndDV},
              {"              Linked Design Variables : %u\n", t.NumLinkDV},
              {"           Synthetic Design Variables : %u\n", t.NumSynDV},
              {"            Constant Design Variables : %u\n", t.NumConstDV},
              {"              Random Design Variables : %u\n", t.NumRandomDV},
              {"                Independent Responses : %u\n", t.NumIndResp},
              {"                     Linked Responses : %u\n", t.NumLinkResp},
              {"                  Synthetic Responses : %u\n", t.NumSynResp},
              {"                     Random Responses : %u\n", t.NumRandomResp},
              {"                          Constraints : %u\n", t.NumConstraints},
              {"                           Objectives : %u\n", t.NumObjectives},
              {"                  Link Specifications : %u\n", t.NumLinkSpecs},
              {"    Synthetic Function Specifications : %u\n", t.NumSynSpecs},
              {"Number of Discrete Set Specifications : %u\n", t.NumDiscreteSets}};
  for (const auto& r : rows)
    fprintf(out, r.format, static_cast<unsigned>(static_cast<unsigned long>(r.count)));
}

void ProgramLines(FILE* out, const CTask& t) {
  // Without an analysis program the rule, the arguments and both transfer files are left out; the
  // remote, link and approximation lines below are printed in either case.
  if (!t.AnalysisProgram.empty()) {
    fputs(kRuleDashes, out);
    fprintf(out, "        Analysis Program : %.52s\n", Trimmed(t.AnalysisProgram).c_str());
    // Arguments are not a path, so they skip the shortening by Trimmed and are simply cut after
    // their first 52 characters.
    if (!t.ProgramArguments.empty())
      fprintf(out, "     Program's Arguments : %.52s\n", t.ProgramArguments.c_str());
    fprintf(out, "Design Variable Transfer : %.52s\n", Trimmed(t.DVTransferFile).c_str());
    fprintf(out, "      Responses Transfer : %.52s\n", Trimmed(t.RespTransferFile).c_str());
  }
  // The templates, user, host, directory and timeout describe a remote run only, so a local task
  // shows a single No, whatever those fields hold.
  if (long(t.RunRemoteFlag) != 0) {
    fprintf(out, "   Run on Remote Machine : %.52s\n", "Yes");
    fprintf(out, "     Connect To Template : %.52s\n", t.ConnectTemplate.c_str());
    fprintf(out, "        Copy To Template : %.52s\n", t.CopyToTemplate.c_str());
    fprintf(out, "      Copy From Template : %.52s\n", t.CopyFromTemplate.c_str());
    fprintf(out, "               User name : %.52s\n", t.RemoteUser.c_str());
    fprintf(out, "               Host name : %.52s\n", t.RemoteHost.c_str());
    fprintf(out, "   Remote work directory : %.52s\n", t.RemoteDir.c_str());
    fprintf(out, "      Remote run timeout : %d\n", int(long(t.RemoteTimeout)));
  } else {
    fprintf(out, "   Run on Remote Machine : %.52s\n", "No");
  }
  fprintf(out, "    Link to User Routine : %.52s\n", YesNo(long(t.LinkToUserRoutine) != 0));
  if (long(t.UseApproximations) != 0) {
    fprintf(out, "      Use Approximations : %.52s\n", "Yes");
    fprintf(out, " Approximations from task: %d\n", int(long(t.ApproxFromTask)));
  } else {
    fprintf(out, "      Use Approximations : %.52s\n", "No");
  }
}

// Called for gradient tasks only, after ProgramLines. The block of program and files depends on
// user-supplied gradients, whereas the link line at the end depends on its own flag alone and has
// no No form.
void GradientProgramLines(FILE* out, const CDGOControl& g) {
  if (long(g.IGRAD) == kGradUser) {
    fputs(kRuleDashes, out);
    fprintf(out, "  Grad. Analysis Program : %.52s\n", Trimmed(g.GradExe).c_str());
    // Tests the stored name, not the shortened one, and drops the arguments when there is no
    // program for them to belong to.
    if (!g.GradExe.empty())
      fprintf(out, " Grad. Program Arguments : %.52s\n", g.GradCmd.c_str());
    fprintf(out, "Design Variable Transfer : %.52s\n", Trimmed(g.GradIn).c_str());
    fprintf(out, "      Gradients Transfer : %.52s\n", Trimmed(g.GradOut).c_str());
  }
  if (long(g.UsrGradLinkFlag) != 0)
    fprintf(out, "Link to User Grad. Rout. : %.52s\n", "Yes");
}

} // namespace

// Loads the task with the given ID and writes its whole report to out, which the caller must have
// opened and must close. The order of the calls below is the order of the report, so moving one
// changes the format.
void CTask::Dump(POD* pod, FILE* out, int taskID) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // Declared before the task object, so it is destroyed after it and covers the object's whole
    // lifetime, on the early return as well.
    vbReportScope scope(pod);
    CTask t(pod);
    // GetObject takes no argument, so the ID has to be in the object before the call.
    t.TaskID = taskID;
    // Nothing has been written yet at this point, so a task that cannot be loaded leaves the
    // output untouched. The return leaves only the lambda, and control goes back to Relog.
    if (!t.GetObject())
      return;
    const long type = t.TaskType;
    // Worked out once from the constraint count and handed to both the method line and the
    // section, so that the two always agree on which kind of problem is reported.
    const bool constrained = t.NumConstraints > 0u;

    Heading(out, t);
    MethodLine(out, t, constrained);
    switch (type) {
    case kDGOTask: GradientSection(out, t.m_DGOControl, constrained); break;
    case kRSATask: ResponseSurfaceSection(out, t.m_RSAControl, constrained, t.NumUserPoints); break;
    case kDOETask: ExperimentSection(out, t.m_DOEControl, t.NumUserPoints); break;
    case kNGOTask: NonGradientSection(out, t.m_NGOControl, constrained); break;
    default: break;
    }
    // The tail needs both a type that has one and at least one random variable; with none, the
    // probabilistic settings have nothing to act on and are left out.
    if (const CANLControl* tail = OwnTail(t); tail && t.NumRandomDV > 0u)
      ProbabilisticSection(out, *tail);
    Counts(out, t);
    if (long(t.ParentTask) != 0) {
      fprintf(out, "                          Parent Task : %d\n", int(long(t.ParentTask)));
      // Each ID is followed by a blank, so children 4 and 7 give { 4 7 } and an empty list gives {
      // }.
      fputs("                       Child Task IDs : { ", out);
      for (const vbINT32& child : t.ChildTasks)
        fprintf(out, "%d ", int(long(child)));
      fputs("}\n", out);
    }
    ProgramLines(out, t);
    if (type == kDGOTask)
      GradientProgramLines(out, t.m_DGOControl);
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
