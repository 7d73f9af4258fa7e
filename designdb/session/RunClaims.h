// Claims a run holds for its whole length and that end with its process,
// however it ends: a POSIX record lock (fcntl F_SETLK, write lock) on one
// byte of a claims file. The kernel drops it when the process ends, and
// F_GETLK names the holder's process id to whoever finds it taken.
//
// - The task claim: byte <task ID> of the study's claims file <base>.mrc
//   beside its data file (POD::ClaimsName): one run of a task at a time.
// - The transfer claims of Jobexec (jobexec/RunClaim.h): the byte a hash of
//   a transfer file's full path picks, in the claims file "morv_transfer.mrc"
//   of the folder that file lies in: two runs whose transfer files would be
//   the same file never run at once.
//
// A claims file holds no data (the locked bytes lie beyond its end); it is
// made by the first claim and stays: removed and made again while a run
// holds its claim, it would let a second run claim anew.
//
// A process's record locks on a file all go when it closes any descriptor of
// that file. The process therefore opens each claims file once (one
// descriptor per device and inode, kept while it holds a claim there and
// closed when it holds none) and nothing else may open a claims file. A process's own claims never conflict with each other, and
// F_GETLK does not report them: they are answered from the process's own
// list.
#pragma once

#include <string>

namespace runclaims {

// Takes the claim on byte key of file for this process: 0 when this process
// holds it now (also when it held it already), else the process id of the
// holder (-1 when the holder's id cannot be known). Throws CFileOpen, after
// an error line naming the file, when the claims file cannot be made or
// opened; where the file system keeps no record locks, warns once per file
// and answers 0 without a claim.
long Take(const std::string& file, long long key);
// Who holds the claim: 0 nobody (also when the claims file does not exist),
// this process's id for its own claims, another process's id, or -1 when a
// holder cannot be ruled out (the lock cannot be asked about).
long Holder(const std::string& file, long long key);
// "process <id>" for a holder Take or Holder named, "another process" for
// -1: how texts name a holder.
std::string HolderText(long holder);
// Gives back this process's claim; nothing when it holds none.
void Release(const std::string& file, long long key);
// Gives back every claim this process holds in file.
void ReleaseAll(const std::string& file);

} // namespace runclaims
