/*
 * Gives the probabilistic-analysis settings their defaults, tests them and prints them.
 * CheckParams judges a control that stands alone and owns its CControlCheck, whereas CheckTail
 * adds its findings to the check of the control that embeds these settings. Both end in
 * CheckPointsAndFlag, so the point count and save flag obey one rule in either use.
 */
#include "tasks/CANLControl.h"

#include "store/vbRecord.h"

void CANLControl::SetDefaultAttributes() {
  RBOMethod = 0;
  RBONumPoints = 1000;
  RBOSimSaveFlag = 0;
  RBOFixedSeedFlag = 1;
}

namespace {
void CheckPointsAndFlag(CControlCheck& check, const CANLControl& c) {
  if (long(c.RBONumPoints) < 1) {
    check.Error("(Design Control): The number of simulation points for a random analysis\n");
    check.Print("     should be greater than 0.\n\n");
  }
  check.IntIn(c.RBOSimSaveFlag, {0, 1}, "(Design Control): The save simulation points flag (%d)",
              "     should be either FALSE=0 or TRUE=1.\n\n");
}
} // namespace

bool CANLControl::CheckParams(bool, bool, int, int, int, int nRandomDV) const {
  if (nRandomDV < 1)
    return true;
  CControlCheck check;
  // A stand-alone analysis accepts only codes 0 and 1; the approximation methods 2 to 4 are faults
  // here even though DumpTail can name them.
  if (long(RBOMethod) != 0 && long(RBOMethod) != 1) {
    check.Error("(Design Control): The random analysis method should be either\n");
    check.Print("     Monte Carlo Sampling or Latin Hypercube Sampling.\n\n");
  }
  CheckPointsAndFlag(check, *this);
  return check.Ok();
}

void CANLControl::CheckTail(CControlCheck& check, int maxMethod,
                            const char* const* methodMessage) const {
  const long m = RBOMethod;
  if (m < 0 || m > maxMethod) {
    check.Error("%s", methodMessage[0]);
    // The array must hold at least one line and end with a null pointer, since that is what stops
    // this loop.
    for (int i = 1; methodMessage[i]; ++i)
      check.Print("%s", methodMessage[i]);
  }
  CheckPointsAndFlag(check, *this);
}

void CANLControl::DumpTail(FILE* out) const {
  static const char* const kMethods[] = {
      "Direct Monte-Carlo Sampling", "Latin Hypercube Sampling", "Mean Value Approximation Method",
      "Approximate Direct Monte-Carlo Sampling", "Approximate Latin Hypercube Sampling"};
  const long m = RBOMethod;
  fprintf(out, "Probabilistic Analysis Type: %s\n", (m >= 0 && m <= 4) ? kMethods[m] : "Unknown");
  // Code 2, the mean value method, does not sample, so its report stops after the type line. An
  // unknown code does the same.
  const bool sampling = m == 0 || m == 1 || m == 3 || m == 4;
  if (sampling && long(RBONumPoints) >= 0) {
    fprintf(out, "Number of Probabilistic Simulation Points: %d\n", int(long(RBONumPoints)));
    fprintf(out, "Probabilistic Simulation Points Saved: %s\n",
            long(RBOSimSaveFlag) == 1 ? "True" : "False");
    fprintf(out, "Random Probabilistic Initial Seed: %s\n",
            long(RBOFixedSeedFlag) == 1 ? "True" : "False");
  }
}
