// Inside libFarcall: filling a template into the words of one command, and
// the quoting and name checks behind it (the rules are in Farcall.h).
#pragma once

#include <string>
#include <vector>

namespace farcall {

// The values of one command. The directory and the file are taken as given
// (FixCmdStr normalizes them first); empty values leave their placeholders.
struct CFillValues {
  std::string m_sUser;
  std::string m_sHost;
  std::string m_sCommand;
  std::string m_sDir;
  std::string m_sAnalysis;
  std::string m_sFile;
};

// A filled template: the argument vector to run and the command line shown
// in logs and reports (CArgSplit gives m_vArgs back from it).
struct CFilledCommand {
  std::vector<std::string> m_vArgs;
  std::string m_sText;
};

CFilledCommand Fill(const std::string& tmpl, const CFillValues& values);

// s in single quotes for the remote shell ("'" written as '\''); a leading
// "~/" stays in front of the quotes so that the shell still expands it.
std::string QuoteForShell(const std::string& s);
// file normalized as a file name (FixPath) and checked: a plain name in the
// working directory. Throws CTransferNameErr.
std::string CheckedFileName(const std::string& file);
// The remote command text that runs command in the remote directory:
// "cd ${RMT_DIR} && " + command. Joined with "&&", not ";": when the
// directory is missing, the removal of the transfer files or the analysis
// must not run in whatever directory the remote shell started in.
std::string InRemoteDir(const std::string& command);
// Throws CRemoteValueErr for a remote directory that begins with "-".
void CheckDir(const std::string& dir);

} // namespace farcall
