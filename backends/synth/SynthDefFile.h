// The definition file that Synth reads: lines that begin with a key, other
// lines ignored.
//   "name =" rest   the function's name        (white space trimmed)
//   "args =" rest   its argument list          (white space trimmed)
//   "values =" rest its test values: after the first "[", groups "[" numbers
//                   "]" in argument order, text between groups skipped; the
//                   numbers of a group are separated by white space, each
//                   read as the longest number at its start (0 when there is
//                   none); a group without its "]" runs to the line's end
//   "body ="        every following line to the end of the file, line ends
//                   kept; the rest of the key line is not used
// A later name or args line replaces the earlier one; a later values line
// adds its groups after those read before.
#pragma once

#include "pybridge/SynthFunc.h"

#include <istream>
#include <string>

struct CSynthDefFile {
  std::string m_sName, m_sArgs, m_sBody;
  SynthArgs m_values;
  bool m_bName = false, m_bArgs = false, m_bValues = false, m_bBody = false;

  void Read(std::istream& in);
};
