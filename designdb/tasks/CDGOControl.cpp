/*
 * Supplies the defaults, the validity rules and the readable report of the gradient-based
 * optimization control. The settings are handled in two layers: CKepSettings checks and prints the
 * optimizer settings it is given through Kep(), and CDGOControl adds its own gradient, file and
 * step settings around them. The embedded RBO part handles the probabilistic tail in the same way.
 * A single CControlCheck is passed through all layers of CheckParams, so a fault in any of them
 * makes the final result false. WriteString and ReadString move single strings between a control
 * and its data file.
 */
#include "tasks/CDGOControl.h"

#include "MorvCodes.h"
#include "store/vbRecord.h"
#include "tasks/ProgramDefaults.h"

using Sign = CControlCheck::Sign;

// These values satisfy the rules of CheckParams, so an untouched control passes. Keep it that way
// when changing a default or tightening a rule.
void CDGOControl::SetDefaultAttributes() {
  Print = 0;
  Minimize = 1;
  RelSoftCnv = 0.001;
  AbsSoftCnv = 0.0001;
  ConsMethod = kOptMMFD;
  UnconsMethod = kOptBFGS;
  SkipIterCnt = 0;
  MultiPoint = 0;
  IGRAD = kGradForward;
  ISCAL = 0;
  ITMAX = 100;
  ITRMOP = 2;
  NGMAX = 0;
  IGMAX = 0;
  JTMAX = 100;
  ITRMST = 2;
  JPRINT = 0;
  IPRNT1 = 0;
  IPRNT2 = 0;
  CT = -0.03;
  CTMIN = 0.003;
  DABOBJ = 0.0;
  DELOBJ = 0.001;
  DOBJ1 = 0.1;
  DOBJ2 = 0.0;
  DX1 = 0.01;
  DX2 = 0.0;
  FDCH = 0.01;
  FDCHM = 0.001;
  RMVLMZ = 0.4;
  DABSTR = 0.0;
  DELSTR = 0.001;
  NDSCRT = 0;
  PENALT = 1.0;
  PMULT = 5.0;
  PENLTD = 0.01;
  PMULTD = 5.0;
  GradExe = programdefaults::kAnalysisProgram;
  UsrGradLinkFlag = 0;
  GradCmd.clear();
  GradIn = programdefaults::kDVTransferFile;
  GradOut = programdefaults::kRespTransferFile;
  FDSaveFlag = 0;
  // The tail has its own constructor defaults, but a control that is reset after use needs this
  // call to drop the old probabilistic settings.
  RBO.SetDefaultAttributes();
}

unsigned CDGOControl::StringFileLength(const std::string& s) { return vbfield::StringLength(s); }

// Writes one string with a field writer made just for it. Finish must follow the last field handed
// to the writer, here the only one.
void CDGOControl::WriteString(POD* pod, const std::string& s) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbFieldWriter w(vbDataFile(pod));
    w(s);
    w.Finish();
  });
}

void CDGOControl::ReadString(POD* pod, std::string& s) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbDatabase* file = vbDataFile(pod);
    // The reader is limited to the bytes left up to the end, so the position of the file when this
    // is called decides both where the string starts and how much may be read.
    vbFieldReader r(file, vbframe::BytesToEnd(file), 0);
    r(s);
  });
}

// Tests every rule without stopping at the first fault, and leaves the verdict in c for the caller
// to read. Each first text is a format that receives the tested value, so it needs exactly one
// conversion: %d for integers, %g for reals.
void CKepSettings::Check(CControlCheck& c, bool responseSurface) const {
  c.IntRange(Print, 0, 7,
             "(Design Control): The KEP print level (IPRINT=%d) should be larger than or equal",
             "     to 0 (no output) or less than or equal to 7 (debug output).\n\n");
  c.IntIn(Minimize, {0, 1}, "(Design Control): The KEP minimize flag (MINMAX=%d) should be",
          "      either FALSE=0 or TRUE=1.\n\n");
  // The sign is opposite to that of CTMIN: the active tolerance lies at or below zero (default
  // -0.03) and the violated one at or above it (default 0.003).
  c.Real(CT, Sign::AtMostZero, "(Design Control): The KEP constraint tolerance (CT=%g) should be",
         "     less than or equal to 0.\n\n");
  c.Real(CTMIN, Sign::AtLeastZero,
         "(Design Control): The KEP violated constraint tolerance (CTMIN=%g) should be",
         "      larger than or equal to 0.\n\n");
  // The two branches apply the same rules to DABOBJ and DELOBJ; only the order of the messages and
  // the place where their lines break differ.
  if (responseSurface) {
    c.Real(DABOBJ, Sign::AtLeastZero,
           "(Design Control): The KEP absolute hard convergence criterion (DABOBJ=%g)",
           "     should be larger than or equal to 0.\n\n");
    c.Real(DELOBJ, Sign::AtLeastZero,
           "(Design Control): The KEP relative hard convergence criterion (DELOBJ=%g) should",
           "      be larger than or equal to 0.\n\n");
  } else {
    c.Real(DELOBJ, Sign::AtLeastZero,
           "(Design Control): The KEP relative hard convergence criterion (DELOBJ=%g)",
           "     should be larger than or equal to 0.\n\n");
    c.Real(DABOBJ, Sign::AtLeastZero,
           "(Design Control): The KEP absolute hard convergence criterion (DABOBJ=%g) should",
           "      be larger than or equal to 0.\n\n");
  }
  c.Real(RelSoftCnv, Sign::AtLeastZero,
         "(Design Control): The KEP relative soft convergence criterion (%g) should be",
         "     larger than or equal to 0.\n\n");
  c.Real(AbsSoftCnv, Sign::AtLeastZero,
         "(Design Control): The KEP absolute soft convergence criterion (%g) should be",
         "     larger than or equal to 0.\n\n");
  // The valid codes 0, 2, 3 and 4 have a gap, so they are listed one by one. A range of 0 to 4
  // would let 1 through.
  c.IntIn(ConsMethod, {kOptMMFD, kOptSLP, kOptSQP, kOptMAXKEP},
          "(Design Control): The KEP constrained method (METHOD=%d) should be",
          "     equal to 0 (MMFD), 2 (SLP), 3 (SQP) or 4 (MAXKEP).\n\n");
  // This list is shorter than the constrained one: 3 is valid there as SQP but is a fault here.
  c.IntIn(UnconsMethod, {kOptBFGS, kOptFR, kOptMAXKEP},
          "(Design Control): The KEP unconstrained method (METHOD=%d) should be",
          "     equal to 0 (BFGS), 2 (FR) or 4(MAXKEP).\n\n");
  // The upper bound is the largest 32-bit value, so only the lower one can fail. -1 is allowed
  // because it switches scaling off.
  c.IntRange(ISCAL, -1, kNoLimitHigh,
             "(Design Control): The KEP design variable scale value (ISCAL=%d) should be",
             "     larger than or equal to -1.\n\n");
  c.IntRange(ITMAX, 0, kNoLimitHigh,
             "(Design Control): The KEP maximum number of iterations (ITMAX=%d) should be ",
             "     larger than or equal to 0.\n\n");
  c.IntRange(JTMAX, 0, kNoLimitHigh,
             "(Design Control): The KEP maximum number of sub-iterations (JTMAX=%d) should be",
             "     larger than or equal to 0.\n\n");
  c.IntRange(ITRMOP, 0, kNoLimitHigh,
             "(Design Control): The KEP number of iterations to convergence (ITRMOP=%d)",
             "     should be larger than or equal to 0.\n\n");
  c.IntRange(ITRMST, 0, kNoLimitHigh,
             "(Design Control): The KEP number of sub-iterations to convergence (ITRMST=%d)",
             "     should be larger than or equal to 0.\n\n");
  const char* atLeastZero = "     larger than or equal to 0.\n\n";
  c.Real(PENALT, Sign::AtLeastZero,
         "(Design Control): The MAXKEP continuous penalty parameter (PENALT=%g) should be",
         atLeastZero);
  c.Real(PMULT, Sign::AtLeastZero,
         "(Design Control): The MAXKEP continuous penalty multiplier (PMULT=%g) should be",
         atLeastZero);
  c.Real(PENLTD, Sign::AtLeastZero,
         "(Design Control): The MAXKEP discrete penalty parameter (PENLTD=%g) should be",
         atLeastZero);
  c.Real(PMULTD, Sign::AtLeastZero,
         "(Design Control): The MAXKEP discrete penalty multiplier (PMULTD=%g) should be",
         atLeastZero);
}

namespace {
// Treats any nonzero value as yes, unlike the report lines that compare with 1. A value of 2
// prints "Yes" through this function but "No" for MultiPoint.
const char* YesNo(long v) { return v != 0 ? "Yes" : "No"; }

const char* ConsWords(long m) {
  switch (m) {
  case kOptMMFD: return "MMFD";
  case kOptSLP: return "SLP";
  case kOptSQP: return "SQP";
  case kOptMAXKEP: return "MAXKEP";
  // A report may be asked for before the settings were checked, so an unlisted code gets a word
  // instead of being used as an index.
  default: return "Unknown";
  }
}
} // namespace

// Prints the optimizer settings in words, and is the first block of CDGOControl::Dump. It only
// reads the settings and reports no faults, so out-of-range values are printed too.
void CKepSettings::DumpHead(FILE* out) const {
  fprintf(out, "Debug Print Code: %d\n", int(long(Print)));
  fprintf(out, "Minimize: %s\n", long(Minimize) != 0 ? "True" : "False");
  fprintf(out, "Constraint Tolerance: %g\n", double(CT));
  fprintf(out, "Violated Constraint Tolerance: %g\n", double(CTMIN));
  fprintf(out, "Relative Hard Convergence Criterion: %g\n", double(DELOBJ));
  // Zero is shown as a word here because it stands for the default criterion. The RPRM list at the
  // end of CDGOControl::Dump prints the same field as the plain number 0.
  if (double(DABOBJ) == 0.0)
    fprintf(out, "Absolute Hard Convergence: default\n");
  else
    fprintf(out, "Absolute Hard Convergence: %g\n", double(DABOBJ));
  fprintf(out, "Constrained Optimization Algorithm: %s\n", ConsWords(ConsMethod));
  switch (long(UnconsMethod)) {
  case kOptBFGS: fprintf(out, "Unconstraint Optimization Algorithm: BFGS\n"); break;
  case kOptFR: fprintf(out, "Unconstraint Optimization Algorithm: FR\n"); break;
  case kOptMAXKEP: fprintf(out, "Unconstraint Optimization Algorithm: MAXKEP\n"); break;
  default: fprintf(out, "Unconstraint Optimization Algorithm: Unknown\n"); break;
  }
  // Two values have a meaning other than a count: -1 is off and 0 is the default. Any other value
  // is printed as a number, so 5 gives "5", and so does an invalid -3 give "-3".
  const long iscal = ISCAL;
  if (iscal == -1)
    fprintf(out, "Number of Iterations Between Design Variable Scaling: %s\n", "Off - no scaling");
  else if (iscal == 0)
    fprintf(out, "Number of Iterations Between Design Variable Scaling: %s\n", "Default");
  else
    fprintf(out, "Number of Iterations Between Design Variable Scaling: %d\n", int(iscal));
  fprintf(out, "Maximum Number of Iterations by the Optimizer: %d\n", int(long(ITMAX)));
  fprintf(out, "Maximum Number of Iterations in the SLP/SQP subproblem: %d\n", int(long(JTMAX)));
}

// Runs the rules of all layers and returns true only if none failed. The unnamed arguments have no
// effect; nRandomDV decides whether the probabilistic tail is tested.
bool CDGOControl::CheckParams(bool, bool, int, int nRandomDV) const {
  CControlCheck c;
  // The limits match the five efficiency names in Dump, 0 being "Most Accurate" and 4 "Most
  // Efficient". Adding a level means changing both places.
  c.IntRange(SkipIterCnt, 0, 4,
             "(Design Control): The gradient iteration skip count (%d) should be larger",
             "      than or equal to 0 (no skip) or less than or equal to 4 (agressive skip).\n\n");
  // The false selects the message order in which DELOBJ comes before DABOBJ.
  Kep().Check(c, false);
  // Shared continuation line for the rules whose first line ends right after the value. Zero
  // passes them, which the defaults of DOBJ2, DX2, DABSTR, NGMAX and others rely on.
  const char* second = "     should be larger than or equal to 0.\n\n";
  c.Real(DOBJ1, Sign::AtLeastZero, "(Design Control): The KEP DOBJ1 parameter (DOBJ1=%g)", second);
  c.Real(DOBJ2, Sign::AtLeastZero, "(Design Control): The KEP DOBJ2 parameter (DOBJ2=%g)", second);
  c.Real(DX1, Sign::AtLeastZero, "(Design Control): The KEP DX1 parameter (DX1=%g)", second);
  c.Real(DX2, Sign::AtLeastZero, "(Design Control): The KEP DX2 parameter (DX2=%g)", second);
  c.Real(FDCH, Sign::AtLeastZero,
         "(Design Control): The KEP relative finite difference step size (FDCH=%g)", second);
  c.Real(FDCHM, Sign::AtLeastZero,
         "(Design Control): The KEP absolute finite difference step size (FDCHM=%g)", second);
  c.Real(RMVLMZ, Sign::AtLeastZero, "(Design Control): The KEP RMVLMZ parameter (RMVLMZ=%g)",
         second);
  c.Real(DABSTR, Sign::AtLeastZero, "(Design Control): The KEP DABSTR parameter (DABSTR=%g)",
         second);
  c.Real(DELSTR, Sign::AtLeastZero, "(Design Control): The KEP DELSTR parameter (DELSTR=%g)",
         second);
  // The enumerators serve as the bounds, so the test is right only while kGradCentral is the
  // lowest code and kGradUser the highest. The message states these bounds as the numbers -1 and 1
  // and must be changed along with them.
  c.IntRange(IGRAD, kGradCentral, kGradUser, "(Design Control): The KEP gradient flag (IGRAD=%d) should be",
             "     larger than or equal to -1 and less than or equal to 1.\n\n");
  c.IntRange(NGMAX, 0, kNoLimitHigh, "(Design Control): The KEP NGMAX parameter (NGMAX=%d)",
             second);
  c.IntRange(IGMAX, 0, kNoLimitHigh, "(Design Control): The KEP IGMAX parameter (IGMAX=%d)",
             second);
  c.IntRange(JPRINT, 0, kNoLimitHigh, "(Design Control): The KEP JPRINT parameter (JPRINT=%d)",
             second);
  c.IntRange(IPRNT1, 0, 1, "(Design Control): The KEP IPRNT1 parameter (IPRNT1=%d) should be",
             "     larger than or equal to 0 and less than or equal to 1.\n\n");
  c.IntRange(IPRNT2, 0, 2, "(Design Control): The KEP IPRNT2 parameter (IPRNT2=%d) should be",
             "     larger than or equal to 0 and less than or equal to 2.\n\n");
  c.IntIn(FDSaveFlag, {0, 1},
          "(Design Control): The KEP save finite difference analyses flag (%d)",
          "     should be either FALSE=0 or TRUE=1.\n\n");
  // Without random design variables the probabilistic settings are not tested, so a bad method or
  // point count in them does not fail the control.
  if (nRandomDV > 0) {
    static const char* const kMethod[] = {
        "(Design Control): The random analysis method used with gradient \n",
        "     based optimization should be either Monte Carlo Sampling, \n",
        "     Latin Hypercube Sampling, or the Mean value approximation method.\n\n", nullptr};
    // The limit 2 admits codes 0, 1 and 2, the three methods named in the message; 3 and 4 are
    // reported. The null entry ends the list for CheckTail.
    RBO.CheckTail(c, 2, kMethod);
  }
  return c.Ok();
}

// Writes the whole control as text: first the settings in words, then the probabilistic tail, and
// last the raw optimizer parameters. Several fields therefore appear twice, for example IGRAD as
// "First-Forward Difference" and again as its number.
void CDGOControl::Dump(FILE* out) const {
  Kep().DumpHead(out);
  fprintf(out, "Number of Consecutive Iterations for Convergence: %d\n", int(long(ITRMOP)));
  fprintf(out,
          "Number of Consecutive Iterations for Convergence in the SLP/SQP subproblem: %d\n",
          int(long(ITRMST)));
  fprintf(out, "MAXKEP Initial Penalty Parameter: %g\n", double(PENALT));
  // The only value here printed with %f: the default 5 appears as "5.000000", while PMULTD below,
  // also 5, appears as "5".
  fprintf(out, "MAXKEP Penalty Multiplier: %f\n", double(PMULT));
  fprintf(out, "MAXKEP Initial Discrete Problem Penalty Parameter: %g\n", double(PENLTD));
  fprintf(out, "MAXKEP Discrete Problem Penalty Multiplier: %g\n", double(PMULTD));
  fprintf(out, "Relative Finite Difference Step-Size: %g\n", double(FDCH));
  fprintf(out, "Absolute Minimum Finite Difference Step-Size: %g\n", double(FDCHM));
  const long igrad = IGRAD;
  fprintf(out, "Gradient Calculation: %s\n",
          igrad == kGradForward   ? "First-Forward Difference"
          : igrad == kGradCentral ? "Central Difference"
          : igrad == kGradUser    ? "User Supplied"
                                  : "Unknown");
  fprintf(out, "Store FD Step Analyses: %s\n", long(FDSaveFlag) == 1 ? "Yes" : "No");
  fprintf(out, "Multiple Starting Points : %s\n", long(MultiPoint) == 1 ? "Yes" : "No");
  static const char* const kLevels[] = {"Most Accurate", "Accurate", "Mixed", "Efficient",
                                        "Most Efficient"};
  const long skip = SkipIterCnt;
  fprintf(out, "Efficiency Level: ");
  // The range test guards the array index; a skip count of 5 prints "Unknown" instead of reading
  // past the five names.
  fprintf(out, "%s\n", (skip >= 0 && skip <= 4) ? kLevels[skip] : "Unknown");
  fprintf(out, "Gradient Analysis Program: %s\n", GradExe.c_str());
  fprintf(out, "Call User Gradient Routine: %s\n", YesNo(UsrGradLinkFlag));
  fprintf(out, "Arguments: %s\n", GradCmd.c_str());
  fprintf(out, "Gradient Design Variable Transfer File: %s\n", GradIn.c_str());
  fprintf(out, "Response Gradients Transfer File: %s\n", GradOut.c_str());
  // Dump does not know how many random variables the study has, so the tail is printed in every
  // case.
  RBO.DumpTail(out);
  fprintf(out,
          "----------------------------- KEP IPRM Parameters ------------------------------\n");
  // Each entry pairs a format with a reference to the field, so the loop prints current values
  // without copying them. A label must keep its single %d, because it is used directly as the
  // format.
  const struct { const char* label; const vbINT32& v; } ints[] = {
      {"IGRAD : %d\n", IGRAD},   {"ISCAL : %d\n", ISCAL},   {"ITMAX : %d\n", ITMAX},
      {"ITRMOP: %d\n", ITRMOP},  {"NGMAX : %d\n", NGMAX},   {"IGMAX : %d\n", IGMAX},
      {"JTMAX : %d\n", JTMAX},   {"ITRMST: %d\n", ITRMST},  {"JPRINT: %d\n", JPRINT},
      {"IPRNT1: %d\n", IPRNT1},  {"IPRNT2: %d\n", IPRNT2}};
  // The conversion to int gives fprintf exactly the type that %d reads from a variable argument
  // list.
  for (const auto& i : ints)
    fprintf(out, i.label, int(long(i.v)));
  fprintf(out,
          "----------------------------- KEP RPRM Parameters ------------------------------\n");
  // "RMVMLZ" is the report's own label of RMVLMZ, kept as users know it.
  const struct { const char* label; const vbFLOAT64& v; } reals[] = {
      {"CT    : %g\n", CT},         {"CTMIN : %g\n", CTMIN}, {"DABOBJ: %g\n", DABOBJ},
      {"DELOBJ: %g\n", DELOBJ},     {"DOBJ1 : %g\n", DOBJ1}, {"DOBJ2 : %g\n", DOBJ2},
      {"DX1   : %g\n", DX1},        {"DX2   : %g\n", DX2},   {"FDCH  : %g\n", FDCH},
      {"FDCHM : %g\n", FDCHM},      {"RMVMLZ: %g\n", RMVLMZ}, {"DABSTR: %g\n", DABSTR},
      {"DELSTR: %g\n", DELSTR}};
  // The same scheme for the real parameters, where the labels carry %g and the values are passed
  // as double.
  for (const auto& r : reals)
    fprintf(out, r.label, double(r.v));
}
