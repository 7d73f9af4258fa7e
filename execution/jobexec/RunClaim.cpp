#include "jobexec/RunClaim.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "methodhub/MethodHub.h"
#include "morvkit/CTransferFile.h"
#include "results/TaskRuns.h"
#include "session/RunClaims.h"
#include "session/StudyFiles.h"
#include "tasks/CTask.h"

namespace {

constexpr const char* kTransferClaims = "morv_transfer.mrc";

// FNV-1a, 64 bits, kept to 62 so that every key is a valid positive offset.
long long KeyOf(const std::string& path) {
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : path) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return static_cast<long long>(h & 0x3fffffffffffffffull);
}

// The claims file and byte of an exchange file named relative to the
// working folder.
struct TransferClaim {
  std::string path;   // the file's full path
  std::string claims; // the claims file of its folder
  long long key = 0;
};

TransferClaim TransferClaimOf(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::current_path(ec) / name, ec);
  if (ec)
    full = (fs::current_path() / name).lexically_normal();
  TransferClaim c;
  c.path = full.string();
  c.claims = (full.parent_path() / kTransferClaims).string();
  c.key = KeyOf(c.path);
  return c;
}

} // namespace

int ClaimRun(POD* pod, const CTask& task, int taskId, const JobexecSettings& settings) {
  if (const long holder = taskruns::Claim(pod, taskId); holder != 0) {
    std::fprintf(stderr, "\nERROR: Task (ID=%d) of the database (%s) is already being run (%s).\n",
                 taskId, settings.database.c_str(), runclaims::HolderText(holder).c_str());
    return 1;
  }
  for (const std::string& name : RunTransferFiles(task, task.TaskType, settings.parallel)) {
    // A name no run may take is refused by the run itself, with its reason,
    // before any file of it is touched: nothing to claim.
    if (CTransferFile::NameFault(name, ENameRule::kInWorkDir) || !StudyFileFault(pod, name).empty())
      continue;
    const TransferClaim c = TransferClaimOf(name);
    if (const long holder = runclaims::Take(c.claims, c.key); holder != 0) {
      std::fprintf(stderr,
                   "\nERROR: The transfer file (%s) of task (ID=%d) is in use by another run (%s).\n",
                   c.path.c_str(), taskId, runclaims::HolderText(holder).c_str());
      return 1;
    }
  }
  return kGoOn;
}
