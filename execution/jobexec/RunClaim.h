// The claims a Jobexec run takes before it marks its task running
// (session/RunClaims.h), held until the program ends: the task's claim in
// the study's claims file, and one for each of the run's exchange files
// (methodhub/MethodHub.h, RunTransferFiles) in the claims file
// "morv_transfer.mrc" of the folder the file lies in, at the byte a hash of
// the file's full path picks. A second run of the task, or a run whose
// exchange files are another running run's, is refused at once with a line
// on standard error naming the task or the file and the other run's process.
#pragma once

#include <string>

#include "jobexec/JobexecSwitches.h"

class CTask;
class POD;

// kGoOn when the run holds every claim, else the exit code 1 after the
// refusal line.
int ClaimRun(POD* pod, const CTask& task, int taskId, const JobexecSettings& settings);
