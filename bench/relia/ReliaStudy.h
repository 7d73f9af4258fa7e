// The reliability benchmark's studies and one sampled evaluation of their
// design in this process.
//
// A study is made through the C interface, as a user makes it: a normal
// random variable (mean and standard deviation) per input and a random
// response per limit state of the analysis program relia_limit, each
// failing below 0, in series. The design is then evaluated through the
// design evaluation of a run (all samples analysed at once by one start of
// the program, or one process per sample), the process-wide random stream
// seeded first, and the system probability of failure read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace reliabench {

// A fresh folder under the temporary folder, the working folder while it
// lives, removed with its contents afterwards.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
  std::filesystem::path m_path, m_previous;
};

struct LimitProblem {
  const char* name;
  const char* mode;               // relia_limit's mode
  std::vector<double> means, sds; // one normal variable per input
  int limitStates;
  double exact;                   // the probability of failure
};

// R - S with beta = 3; the four-branch series system with k = 7
// (2.2232e-3, by 2e8 samples).
const LimitProblem& RMinusS();
const LimitProblem& FourBranch();

// A new study "study" in the working folder with the problem's task (a
// single analysis by method 0 Monte Carlo or 1 Latin hypercube, samples
// per design); returns the task ID. std::runtime_error naming the call that
// failed.
int DefineStudy(const LimitProblem& p, int method, int samples, const std::string& program);

// The study of the working folder open with the task as the running one,
// for as long as it lives.
class SampledDesign {
public:
  explicit SampledDesign(int task);
  ~SampledDesign();
  SampledDesign(const SampledDesign&) = delete;
  SampledDesign& operator=(const SampledDesign&) = delete;

  // The system probability of failure of the task's design, its samples
  // drawn from seed; allAtOnce: one start of the program for every sample.
  double Pf(int seed, bool allAtOnce);
};

} // namespace reliabench
