// The files a study and its runs keep in their folders, which no transfer
// file of a task may ever name: an analysis run writes the design-variable
// file and removes the response file before every design, and the run
// removes both at its end, so a transfer name that reached one of these
// would destroy it.
//
// Guarded files of a study whose base name is B (B.mrb's name without the
// extension, relative to the working directory or absolute):
//   B.mrb  the data file        B.mrx  the index file
//   B.mrj  the journal          B.lck  the lock directory (and all in it)
//   the log the process writes now (whatever its name), and the logs the
//   programs name themselves (morv_NNN.log of Jobexec, plxNNN.log of
//   Parallex), and Parallex's exchange files dvar_par.mef and resp_par.mef.
//
// A transfer name is relative to the folder the run is started in, which
// need not be the study's folder, so a name is compared as it resolves from
// the working directory and as it resolves from the study's folder. The
// comparison is by the resolved folder and the last component (so that
// "./study.mrb", "sub/../study.mrb" or a linked folder reach the same file),
// by device and inode for a file that exists (so a link or another spelling
// of an existing file is found too), and every leading part of the name is
// compared as well ("study.lck/x" lies in the lock directory).
#pragma once

#include <string>

class POD;

// Why name may not be a transfer file of a task of the study with base name
// base: a text that names the file it would reach, such as "it names the
// study's data file (study.mrb)"; empty when the name reaches none of the
// guarded files. The name's own form (relative, no "..") is checked
// elsewhere (CTransferFile::NameFault); an absolute name is compared as it
// stands. Without runFiles only the study's four files count (a log's own
// name is then the question).
std::string StudyFileFault(const std::string& base, const std::string& name, bool runFiles = true);

// The same for the study of the open database pod (its data file's name
// without the extension).
std::string StudyFileFault(const POD* pod, const std::string& name);
