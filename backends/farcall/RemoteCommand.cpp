#include "farcall/RemoteCommand.h"

#include "farcall/Farcall.h"
#include "morvkit/CArgSplit.h"
#include "morvkit/CTransferFile.h"

#include <cctype>
#include <cstring>

const std::string strUSER = "${USER}";
const std::string strHOST = "${RMT_HOST}";
const std::string strPATH = "${RMT_DIR}";
const std::string strANAL = "${ANALYSIS}";
const std::string strCMD = "${COMMAND}";
const std::string strFILE = "${FILE}";

CRemoteValueErr::CRemoteValueErr(const char* file, int line, const std::string& what, const std::string& value,
                                 const char* rule)
    : CMorvErr(file, line, ("Refused " + what + " \"" + value + "\": " + rule).c_str()) {}

namespace farcall {
namespace {

constexpr const char* kNameRule = "it may hold only letters, digits, \".\", \"_\" and \"-\" and may not begin with \"-\"";
constexpr const char* kPlainRule =
    "outside the remote command it may hold only letters, digits and \". _ - + , = @ %\" (a directory also \"/\" and a leading \"~/\")";

// A user or host name that no program can take for an option and no shell
// for syntax.
void CheckName(const char* what, const std::string& name) {
  if (name.empty())
    return;
  bool ok = name[0] != '-';
  for (char c : name)
    ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-');
  if (!ok)
    throw CRemoteValueErr(__FILE__, __LINE__, what, name, kNameRule);
}

// A directory or file name written into a template word without quotes: it
// must read the same whether or not a remote shell sees it.
void CheckPlain(const char* what, const std::string& value, bool directory) {
  const size_t start = directory && value.compare(0, 2, "~/") == 0 ? 2 : 0;
  for (size_t i = start; i < value.size(); ++i) {
    const char c = value[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("._-+,=@%", c) && !(directory && c == '/'))
      throw CRemoteValueErr(__FILE__, __LINE__, what, value, kPlainRule);
  }
}

// A word as it is shown: in double quotes when CArgSplit would otherwise
// split it, drop characters from it or drop it.
std::string ShowWord(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\f\r'\"\\") == std::string::npos)
    return word;
  std::string shown = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\')
      shown += '\\';
    shown += c;
  }
  return shown + "\"";
}

// Fills the placeholders of the words of one template. Each is filled at its
// first occurrence, in the template's words or in the command text that
// ${COMMAND} brings in at its place.
class CFiller {
public:
  explicit CFiller(const CFillValues& values) : m_v(values) {}

  // The text with its placeholders filled; shell is true inside the command
  // text, where the remote shell reads the values.
  std::string Fill(const std::string& text, bool shell) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find("${", from)) != std::string::npos;) {
      out.append(text, from, at - from);
      size_t length = 2;
      out += Placeholder(text, at, shell, length);
      from = at + length;
    }
    out.append(text, from);
    return out;
  }

private:
  enum { kCmd, kUser, kHost, kDir, kAnal, kFile, kCount };

  // The value for the placeholder at text[at] (its length into length), or
  // the text itself when it is no placeholder, was filled before or has no
  // value.
  std::string Placeholder(const std::string& text, size_t at, bool shell, size_t& length) {
    static const std::string* const kNames[kCount] = {&strCMD, &strUSER, &strHOST, &strPATH, &strANAL, &strFILE};
    int which = 0;
    while (which < kCount && text.compare(at, kNames[which]->size(), *kNames[which]) != 0)
      ++which;
    if (which == kCount)
      return "${";
    length = kNames[which]->size();
    const std::string value = Value(which, shell);
    if (m_bDone[which] || (value.empty() && which != kUser && which != kHost))
      return *kNames[which];
    m_bDone[which] = true;
    return which == kCmd ? Fill(m_v.m_sCommand, true) : value;
  }

  std::string Value(int which, bool shell) const {
    switch (which) {
    case kCmd:
      // The command text is never filled into itself.
      return shell ? std::string() : m_v.m_sCommand;
    case kUser:
      CheckName("user name", m_v.m_sUser);
      return m_v.m_sUser;
    case kHost:
      CheckName("host name", m_v.m_sHost);
      return m_v.m_sHost;
    case kDir:
      if (m_v.m_sDir.empty())
        return "";
      CheckDir(m_v.m_sDir);
      if (shell)
        return QuoteForShell(m_v.m_sDir);
      CheckPlain("remote directory", m_v.m_sDir, true);
      return m_v.m_sDir;
    case kAnal:
      return m_v.m_sAnalysis;
    default:
      if (m_v.m_sFile.empty())
        return "";
      CTransferFile::CheckName(m_v.m_sFile, ENameRule::kPlainFile);
      if (shell)
        return QuoteForShell(m_v.m_sFile);
      CheckPlain("file name", m_v.m_sFile, false);
      return m_v.m_sFile;
    }
  }

  const CFillValues& m_v;
  bool m_bDone[kCount] = {};
};

} // namespace

CFilledCommand Fill(const std::string& tmpl, const CFillValues& values) {
  CFiller filler(values);
  CFilledCommand filled;
  for (const std::string& word : CArgSplit::Split(tmpl)) {
    std::string out = filler.Fill(word, false);
    // A word of placeholders filled with nothing goes, as if the template
    // had been split after filling; a quoted empty word stays.
    if (out.empty() && !word.empty())
      continue;
    if (!filled.m_sText.empty())
      filled.m_sText += ' ';
    filled.m_sText += ShowWord(out);
    filled.m_vArgs.push_back(std::move(out));
  }
  return filled;
}

std::string QuoteForShell(const std::string& s) {
  const bool home = s.compare(0, 2, "~/") == 0;
  std::string quoted = home ? "~/'" : "'";
  for (size_t i = home ? 2 : 0; i < s.size(); ++i) {
    if (s[i] == '\'')
      quoted += "'\\''";
    else
      quoted += s[i];
  }
  return quoted + "'";
}

std::string CheckedFileName(const std::string& file) {
  std::string name = file;
  FixPath(true, name);
  CTransferFile::CheckName(name, ENameRule::kPlainFile);
  return name;
}

std::string InRemoteDir(const std::string& command) { return "cd " + strPATH + " && " + command; }

void CheckDir(const std::string& dir) {
  if (!dir.empty() && dir[0] == '-')
    throw CRemoteValueErr(__FILE__, __LINE__, "remote directory", dir, "it may not begin with \"-\"");
}

} // namespace farcall

void FixCmdStr(std::string& cmd, std::string& user, std::string& host, std::string& command, std::string& dir,
               std::string& analysis, std::string& file) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!dir.empty())
      FixPath(false, dir);
    if (!file.empty())
      FixPath(true, file);
    cmd = farcall::Fill(cmd, {user, host, command, dir, analysis, file}).m_sText;
  });
}

void FixPath(bool file, std::string& path) {
  morv::Relog(__FILE__, __LINE__, [&] {
    for (char& c : path) {
      if (c == '\\')
        c = '/';
    }
    if (!file && !path.empty() && path.back() != '/')
      path += '/';
  });
}

void GetFileName(std::string& path, std::string& name) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
  });
}

void FixFileNameRcpPC(std::string& /*file*/, std::string& /*path*/) {}

void FileNameScpPC(std::string& /*copyTemplate*/, std::string& /*file*/, std::string& localPath,
                   std::string& result) {
  morv::Relog(__FILE__, __LINE__, [&] { result = localPath; });
}
