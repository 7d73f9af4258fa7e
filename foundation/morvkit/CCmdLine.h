// The command line of the system's programs: switches and the values that
// follow them.
//
// A switch is a word of at least two characters that begins with "-" and
// whose second character is not a decimal digit: -d, -np and --ef are
// switches; -5, -0.25 and a lone "-" are values. Each switch maps to the
// values that followed it, in order. The first value is the word right after
// the switch when that word is not itself a switch, else an empty value, so
// every switch present has at least one value. Further words are appended to
// the switch before them; words before the first switch are dropped. When a
// switch appears again, the later occurrence and the word it took as its
// first value are dropped, but later plain words still go to the first
// occurrence's list:
//     -ef a b -d x      -ef: a, b        -d: x
//     -d x -d y z       -d: x, z
//     -w -t 3           -w: ""           -t: 3
// Nothing here reports an error: absent switches and values read as empty.
#pragma once

#include <map>
#include <string>
#include <vector>

class CCmdParam {
public:
  std::vector<std::string> m_strings;
};

class CCmdLine {
public:
  // Fills the map from argv[1] .. argv[argc - 1] (argv[0] is not looked at),
  // after emptying it; returns the number of distinct switches.
  int SplitLine(int argc, char** argv);
  static bool IsSwitch(const char* word);
  bool HasSwitch(const char* sw) const;
  // The index-th value (from 0) of the switch; empty when the switch is
  // absent or has fewer values (a negative index included).
  std::string GetArg(const char* sw, int index) const;
  // GetArg, with an empty result replaced by fallback when fallback is not
  // null.
  std::string GetSafeArg(const char* sw, int index, const char* fallback) const;
  // The number of values of the switch; -1 when it is absent.
  int GetArgCount(const char* sw) const;

private:
  std::map<std::string, CCmdParam> m_map;
};
