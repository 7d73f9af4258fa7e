/*
 * Evaluates each entry as a constant plus a weighted sum of subject values, finding its
 * coefficients by searching linkIDs for the entry's reference. Entries are computed in list order
 * and stored at once, so a link that uses another link needs that one earlier in the list.
 */
#include "evalkit/Links.h"

#include <algorithm>

#include "evalkit/DesignValues.h"
#include "runstore/Timed.h"

void EvalLinks(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& constant,
               std::valarray<double>& iresp, std::valarray<int>& refs,
               std::vector<std::vector<int>>& subj, std::vector<std::vector<int>>& subjType,
               std::vector<int>& linkIDs, std::vector<std::vector<double>>& coef,
               std::valarray<double>& out) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CTimedStretch timing(linkTime);
    const std::size_t n = refs.size();
    if (subj.size() < n || subjType.size() < n || coef.size() < linkIDs.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    const evalkit::DesignValues v = evalkit::Arguments(ind, link, syn, constant, iresp, nullptr);
    // Resizing a valarray resets its contents even at the same length, which would wipe link when
    // out is that same array.
    if (out.size() != n)
      out.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto at = std::find(linkIDs.begin(), linkIDs.end(), refs[i]);
      if (at == linkIDs.end())
        throw CObjectNotFound(__FILE__, __LINE__);
      const std::vector<double>& c = coef[std::size_t(at - linkIDs.begin())];
      const std::vector<int>& s = subj[i];
      if (subjType[i].size() != s.size() || c.size() < s.size() + 1)
        throw CInvalidArgument(__FILE__, __LINE__);
      double value = c[0];
      // With c = {1, 2, 3} and subject values 4 and 5, the result is 1 + 8 + 15 = 24.
      for (std::size_t k = 0; k < s.size(); ++k)
        value += c[k + 1] * v.Value(subjType[i][k], s[k]);
      out[i] = value;
    }
  });
}
