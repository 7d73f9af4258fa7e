#include "evalkit/Synthetic.h"

void EvalSynth(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& constant,
               std::valarray<double>& iresp, std::valarray<double>& lresp,
               std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
               std::vector<std::vector<int>>& subjType, std::vector<std::vector<int>>& subjLen,
               std::vector<int>& eqnIDs, std::vector<std::string>& eqnNames,
               std::valarray<double>& out) {
  (void)ind, (void)link, (void)syn, (void)constant, (void)iresp, (void)lresp;
  (void)subj, (void)subjType, (void)subjLen, (void)eqnIDs, (void)eqnNames, (void)out;
  if (refs.size() == 0)
    return;
  morv::Relog(__FILE__, __LINE__, [] {
    throw CSyntheticFuncErr(__FILE__, __LINE__,
                            "Synthetic functions cannot be evaluated: no Python engine is available.");
  });
}
