#include "results/TaskRuns.h"

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "session/CLock.h"
#include "session/POD.h"
#include "session/RunClaims.h"

namespace taskruns {

long Claim(POD* pod, int task) {
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  return runclaims::Take(pod->ClaimsName(), task);
}

bool SettleAbandoned(POD* pod, int task) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!pod)
      throw CNullPtr(__FILE__, __LINE__);
    CLock lock(pod, 0);
    std::optional<CResult> result = results::Find<CResult>(pod, {task, 0, 0});
    // The claim is asked under the lock: a run that claims the task after
    // this stores its status 1 after this scope, so it is never marked.
    if (!result || long(result->RunStatus) != kRunRunning ||
        runclaims::Holder(pod->ClaimsName(), task) != 0)
      return false;
    result->RunStatus = kRunTerminated;
    result->PutObject();
    lock.UnLock();
    LPrint("INFO : The run of task (ID=%d) ended without finishing: its process is gone. The "
           "task is marked terminated.\n",
           task);
    return true;
  });
}

void ClaimOrThrow(POD* pod, int task) {
  const long holder = Claim(pod, task);
  if (holder == 0)
    return;
  LError("Task (ID=%d) is being run by %s: it cannot be run twice at once.\n", task,
         runclaims::HolderText(holder).c_str());
  throw CFileLock(__FILE__, __LINE__);
}

} // namespace taskruns
