// Filling command templates: the words a command runs with, what is quoted
// for the remote shell, and the values that are refused.
#include "backends/farcall/farcall_fixture.h"

#include "farcall/Farcall.h"
#include "morvkit/CArgSplit.h"
#include "morvkit/CTransferFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using morvtest::kConnectTemplate;
using morvtest::kCopyFromTemplate;
using morvtest::kCopyToTemplate;
using morvtest::RemoteTest;
using Words = std::vector<std::string>;

namespace {
// The values of one fill: user "u" and host "h" unless set otherwise.
struct Values {
  // The fields left empty matter: a placeholder for the command, directory, analysis or file
  // without a value stays in the text, while an empty user or host makes its bare word disappear.
  // The defaults "u" and "h" keep rows about other fields clear of that second rule.
  std::string user = "u", host = "h", command, dir, analysis, file;
  Values& User(std::string v) { return Set(user, v); }
  Values& Host(std::string v) { return Set(host, v); }
  Values& Cmd(std::string v) { return Set(command, v); }
  Values& Dir(std::string v) { return Set(dir, v); }
  Values& Anal(std::string v) { return Set(analysis, v); }
  Values& File(std::string v) { return Set(file, v); }

private:
  // Each setter owns its by-value argument, so moving from v here costs the caller nothing.
  // Returning *this lets a table row chain setters on a temporary, as in
  // Values().Dir("d").File("f"), which is copied into the row before the temporary ends.
  Values& Set(std::string& field, std::string& v) {
    field = std::move(v);
    return *this;
  }
};

// The filled command line, and the words it runs with.
std::string Filled(std::string tmpl, Values v) {
  // FixCmdStr works on its arguments in place, so Filled takes copies of the template and the
  // values. The const table rows stay as written and can still be used in messages.
  FixCmdStr(tmpl, v.user, v.host, v.command, v.dir, v.analysis, v.file);
  return tmpl;
}
} // namespace

TEST(FixCmdStr, WordsOfTheFilledCommand) {
  struct Case {
    const char* name;
    std::string tmpl;
    Values values;
    Words words;
    // Different spellings split into the same words, such as '' and "" for an empty word, so rows
    // that care about the exact quoting give the text as well.
    std::string text; // empty: not compared
  };
  // Quoting has two layers in the remote command row. The directory my dir's gains a slash and
  // becomes 'my dir'\''s/' for the remote shell; the whole command is then put in double quotes
  // with that backslash doubled, and splitting gives the single-quoted form back inside one word.
  // Placeholders inside the command value are filled, but ${FILE} inside an analysis value is left
  // alone.
  const std::vector<Case> cases = {
      {"connect: the quotes group the command and are dropped", kConnectTemplate, Values().Cmd("hostname"),
       {"ssh", "h", "-x", "-l", "u", "hostname"}, "ssh h -x -l u hostname"},
      {"copy to: directory written as a directory", kCopyToTemplate, Values().Dir("work").File("dvar.mef"),
       {"scp", "-r", "dvar.mef", "u@h:work/"}, "scp -r dvar.mef u@h:work/"},
      {"copy back", kCopyFromTemplate, Values().Dir("work/").File("resp.mef"),
       {"scp", "-r", "u@h:work/resp.mef", "."}, ""},
      {"backslashes become slashes", kCopyToTemplate, Values().Dir("a\\b").File("in"),
       {"scp", "-r", "in", "u@h:a/b/"}, ""},
      {"a leading ~/ is kept", kCopyToTemplate, Values().Dir("~/runs").File("in"),
       {"scp", "-r", "in", "u@h:~/runs/"}, ""},
      {"only the first occurrence is filled", "echo ${USER} ${USER}@${RMT_HOST}", Values(),
       {"echo", "u", "${USER}@h"}, ""},
      {"empty user and host words go", "ssh ${RMT_HOST} -l ${USER} x", Values().User("").Host(""),
       {"ssh", "-l", "x"}, ""},
      {"a quoted empty word stays", "echo '' ${USER}", Values(), {"echo", "", "u"}, "echo \"\" u"},
      {"placeholders without a value stay", "echo ${RMT_DIR} ${ANALYSIS} ${FILE} ${COMMAND}", Values(),
       {"echo", "${RMT_DIR}", "${ANALYSIS}", "${FILE}", "${COMMAND}"}, ""},
      {"the remote command: names quoted for the remote shell, the analysis as it is", kConnectTemplate,
       Values().Cmd("cd ${RMT_DIR}; ${ANALYSIS} < ${FILE}").Dir("my dir's").Anal("./run -x 'a b'").File("in put"),
       {"ssh", "h", "-x", "-l", "u", "cd 'my dir'\\''s/'; ./run -x 'a b' < 'in put'"},
       "ssh h -x -l u \"cd 'my dir'\\\\''s/'; ./run -x 'a b' < 'in put'\""},
      {"home directory in the remote command", kConnectTemplate, Values().Cmd("cd ${RMT_DIR}").Dir("~/x"),
       {"ssh", "h", "-x", "-l", "u", "cd ~/'x/'"}, ""},
      {"an empty directory stays for the remote shell", kConnectTemplate, Values().Cmd("cd ${RMT_DIR}; ls"),
       {"ssh", "h", "-x", "-l", "u", "cd ${RMT_DIR}; ls"}, ""},
      {"values are not searched again", "run ${ANALYSIS} ${FILE}", Values().Anal("echo ${FILE}").File("f"),
       {"run", "echo ${FILE}", "f"}, ""},
      {"shell syntax in a template word is one word", "prog ${USER};ls", Values(), {"prog", "u;ls"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Filled(c.tmpl, c.values);
    // Comparing split words checks the argument boundaries, which a comparison of the text alone
    // would not show.
    EXPECT_EQ(CArgSplit::Split(text), c.words) << text;
    if (!c.text.empty()) {
      EXPECT_EQ(text, c.text);
    }
  }
}

// The directory and file are normalized even though this template has no placeholder for them. For
// the same reason the file may keep a directory part here, while "sub/f" is refused in a template
// that uses ${FILE}.
TEST(FixCmdStr, NormalizesDirectoryAndFileInPlace) {
  std::string tmpl = "x", user, host, command, dir = "a\\b", analysis, file = "c\\d";
  FixCmdStr(tmpl, user, host, command, dir, analysis, file);
  EXPECT_EQ(dir, "a/b/");
  EXPECT_EQ(file, "c/d");
}

// Values that could be taken for options or shell syntax are refused before
// anything runs.
TEST_F(RemoteTest, RefusedValues) {
  struct Case {
    const char* name;
    std::string tmpl;
    Values values;
    // A name can pass one rule and fail the other: "f'x" has no directory part or leading dash,
    // yet its quote makes it a refused remote value.
    bool transferName; // refused by the file-name rule rather than the remote-value rule
  };
  // What is refused depends on where the value goes. A blank in the directory is refused in the
  // copy template, but accepted in a remote command, where the directory is quoted. Quoting does
  // not help "-P", since a leading dash would still read as an option.
  const std::vector<Case> cases = {
      {"user as an option", kConnectTemplate, Values().User("-oProxyCommand=touch pwned").Cmd("true"), false},
      {"user with command substitution", kConnectTemplate, Values().User("$(touch pwned)").Cmd("true"), false},
      {"user with a blank", kCopyToTemplate, Values().User("a b").File("f"), false},
      {"user with a separator", kCopyToTemplate, Values().User("u;touch pwned").File("f"), false},
      {"host as an option", kConnectTemplate, Values().Host("-oProxyCommand=touch pwned").Cmd("true"), false},
      {"host with backquotes", kConnectTemplate, Values().Host("h`touch pwned`").Cmd("true"), false},
      {"host with a line end", kConnectTemplate, Values().Host("h\ntouch pwned").Cmd("true"), false},
      {"host with user part", kCopyToTemplate, Values().Host("x@h").File("f"), false},
      {"directory as an option", kConnectTemplate, Values().Cmd("cd ${RMT_DIR}").Dir("-P"), false},
      {"shell syntax in a copied directory", kCopyToTemplate, Values().Dir("d;touch pwned").File("f"), false},
      {"a blank in a copied directory", kCopyToTemplate, Values().Dir("my dir").File("f"), false},
      {"a quote in a copied file", kCopyToTemplate, Values().Dir("d").File("f'x"), false},
      {"file with a directory", kCopyToTemplate, Values().Dir("d").File("sub/f"), true},
      {"file as an option", kCopyToTemplate, Values().Dir("d").File("-r"), true},
      {"file going up", kCopyFromTemplate, Values().Dir("d").File(".."), true},
      {"file in the remote command", kConnectTemplate, Values().Cmd("rm ${FILE}").File("../x"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.transferName) {
      EXPECT_THROW(Filled(c.tmpl, c.values), CTransferNameErr);
    } else {
      EXPECT_THROW(Filled(c.tmpl, c.values), CRemoteValueErr);
    }
  }
  // Through the entry points: refused before the first command runs.
  std::string touch = "touch ran ${USER} ${RMT_HOST}", copy = touch, back = touch, user = "u", host = "h", dir = "d",
              in = "in", out = "out", bad = "-rf";
  // The value "-rf" breaks the rules for user, host, directory and file alike, so one string
  // serves these calls. The variable in is passed twice, as the analysis and as the input file.
  EXPECT_THROW(RunRemote(touch, copy, back, bad, host, dir, in, in, out, 5), CRemoteValueErr);
  EXPECT_THROW(RunRemote(touch, copy, back, user, bad, dir, in, in, out, 5), CRemoteValueErr);
  EXPECT_THROW(RunRemote(touch, copy, back, user, host, dir, in, bad, out, 5), CTransferNameErr);
  EXPECT_THROW(CreateRemote(touch, user, host, bad, 5), CRemoteValueErr);
  // The first name is acceptable and the second is not, so a copy of "ok" made before "a/b" was
  // checked would leave the file "ran" behind.
  std::vector<std::string> files = {"ok", "a/b"};
  EXPECT_THROW(InitRemote(copy, user, host, dir, files, 5), CTransferNameErr);
  EXPECT_FALSE(std::filesystem::exists("ran"));
  // A refusal is logged as well as thrown; this text comes from the first row of the table.
  EXPECT_NE(Log().find("Refused user name \"-oProxyCommand=touch pwned\": it may hold only letters, digits, "
                       "\".\", \"_\" and \"-\" and may not begin with \"-\""),
            std::string::npos);
}

TEST(FixPath, DirectoriesAndFiles) {
  struct Case {
    bool file;
    const char* in;
    const char* out;
  };
  // An empty directory stays empty, because adding the slash would turn it into the root
  // directory.
  const Case cases[] = {
      {false, "work", "work/"}, {false, "work/", "work/"}, {false, "a\\b", "a/b/"}, {false, "", ""},
      {true, "a\\b.m", "a/b.m"}, {true, "f", "f"},
  };
  for (const Case& c : cases) {
    std::string path = c.in;
    FixPath(c.file, path);
    EXPECT_EQ(path, c.out) << c.in;
  }
  std::string path = "/x/y/z.mef", name;
  GetFileName(path, name);
  EXPECT_EQ(name, "z.mef");
  // The variable name still holds "z.mef" here, so the next check also shows that a path without a
  // separator overwrites the old result.
  path = "plain";
  GetFileName(path, name);
  EXPECT_EQ(name, "plain");
}
