/*
 * Turns the task's equations into callable Python functions and evaluates them for synthetic
 * variables and responses. LoadPython has to succeed first, since EvalSynth calls the functions by
 * name in the module it fills. For each entry EvalSynth finds the equation, gathers its argument
 * values, calls the function and stores one finite number. Engine errors leave both functions as
 * CSyntheticFuncErr.
 */
#include "evalkit/Synthetic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "evalkit/DesignValues.h"
#include "pybridge/PyBridge.h"
#include "pybridge/SynthFunc.h"
#include "runstore/Timed.h"

namespace {

// One argument's values: length n from index on.
std::vector<double> Argument(const evalkit::DesignValues& values, int type, int index, int n) {
  std::vector<double> v;
  // A length of 0 or less still reads one value, so no argument is ever empty. Index 4 with length
  // 3 reads entries 4, 5 and 6.
  for (int k = 0; k < std::max(n, 1); ++k)
    v.push_back(values.Value(type, index + k));
  return v;
}

} // namespace

void LoadPython(std::vector<std::string>& names, std::vector<std::string>& args,
                std::vector<std::string>& bodies) {
  morv::Relog(__FILE__, __LINE__, [&] {
    // Checked before the interpreter is touched, because the loop below indexes all three lists by
    // the position in names.
    if (args.size() != names.size() || bodies.size() != names.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    std::vector<CSynthDef> defs;
    for (std::size_t i = 0; i < names.size(); ++i)
      defs.push_back({names[i], args[i], bodies[i]});
    if (OpenPython() != 0) {
      const char* text = GetPythonErr();
      throw CSyntheticFuncErr(__FILE__, __LINE__, text ? text : "The Python engine could not be started");
    }
    try {
      LoadSynthModule(kSynthModule, defs);
    } catch (const CMorvErr& e) {
      throw CSyntheticFuncErr(__FILE__, __LINE__, e.what());
    }
  });
}

void EvalSynth(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& constant,
               std::valarray<double>& iresp, std::valarray<double>& lresp,
               std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
               std::vector<std::vector<int>>& subjType, std::vector<std::vector<int>>& subjLen,
               std::vector<int>& eqnIDs, std::vector<std::string>& eqnNames,
               std::valarray<double>& out) {
  // Returns before the timer and the size checks, so a task without synthetic entries needs
  // neither loaded functions nor matching lists.
  if (refs.size() == 0)
    return;
  morv::Relog(__FILE__, __LINE__, [&] {
    CTimedStretch timing(synthTime);
    if (subj.size() < refs.size() || subjType.size() < refs.size() || subjLen.size() < refs.size() ||
        out.size() < refs.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    const evalkit::DesignValues values = evalkit::Arguments(ind, link, syn, constant, iresp, &lresp);
    for (std::size_t i = 0; i < refs.size(); ++i) {
      const auto at = std::find(eqnIDs.begin(), eqnIDs.end(), refs[i]);
      // The position in eqnIDs is also the index into eqnNames: with IDs {7, 9}, reference 9 gives
      // e = 1. The second test below catches a name list shorter than the ID list.
      const std::size_t e = std::size_t(at - eqnIDs.begin());
      if (at == eqnIDs.end() || e >= eqnNames.size())
        throw CObjectNotFound(__FILE__, __LINE__);
      if (subjType[i].size() < subj[i].size() || subjLen[i].size() < subj[i].size())
        throw CInvalidArgument(__FILE__, __LINE__);
      SynthArgs arguments;
      for (std::size_t a = 0; a < subj[i].size(); ++a)
        arguments.push_back(Argument(values, subjType[i][a], subj[i][a], subjLen[i][a]));
      std::vector<double> result;
      try {
        EvalFunc(kSynthModule, eqnNames[e], result, arguments);
      } catch (const CMorvErr& ex) {
        // Puts the function's name in front of the engine's text, so the log tells which equation
        // failed.
        throw CSyntheticFuncErr(__FILE__, __LINE__, ("Synthetic function " + eqnNames[e] + ": " + ex.what()).c_str());
      }
      if (result.size() != 1)
        throw CSyntheticFuncErr(__FILE__, __LINE__,
                                ("The synthetic function " + eqnNames[e] + " did not return one value").c_str());
      // A value that is not finite would pass every comparison of the
      // bookkeeping and could become the best design: it fails like an
      // error raised inside the function.
      if (!std::isfinite(result[0]))
        throw CSyntheticFuncErr(__FILE__, __LINE__,
                                ("The synthetic function " + eqnNames[e] + " gave a value that is not finite").c_str());
      // Stored entry by entry: when entry i throws, the entries before it already hold their new
      // values.
      out[i] = result[0];
    }
  });
}
