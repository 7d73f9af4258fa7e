/*
 * Turns a model's exponent table and coefficients into expression text, marking the variables it
 * meets so that the argument list names only those. If every coefficient is zero, body and args
 * stay empty while name is still set.
 */
#include "ApproxEqn.h"

#include <cstdio>
#include <valarray>
#include <vector>

#include "journal/MorvErr.h"
#include "results/CApproxModels.h"
#include "results/FetchRecord.h"
#include "tables/CDVar.h"

void CreateApproxEqn(POD* pod, CApproxModels& model, std::string& name, std::string& args,
                     std::string& body) {
  name.clear();
  args.clear();
  body.clear();
  std::valarray<int> terms;
  std::valarray<double> coef;
  model.GetModel(terms);
  model.GetCoeff(coef);
  const std::size_t m = coef.size();
  if (m == 0 || terms.size() % m != 0)
    throw CInvalidArgument(__FILE__, __LINE__);
  // Six exponents and three coefficients give n = 2; the exponents of term t start at t * n.
  const std::size_t n = terms.size() / m;

  const CDVar vars = results::Require<CDVar>(pod, {long(model.TaskID), 0, 0});
  std::vector<std::string> names;
  vars.GetIndName(names);
  if (names.size() < n)
    throw CInvalidArgument(__FILE__, __LINE__);

  std::vector<bool> used(n, false);
  char number[64];
  for (std::size_t t = 0; t < m; ++t) {
    if (coef[t] == 0.0)
      continue;
    // The forced sign also joins the terms: coefficients 2 and -0.5 can give "+2*x-0.5*y**2".
    std::snprintf(number, sizeof number, "%+.16g", coef[t]);
    body += number;
    for (std::size_t j = 0; j < n; ++j) {
      const int e = terms[t * n + j];
      // An exponent below 1 adds no factor, so a constant term is its bare coefficient.
      if (e < 1)
        continue;
      body += "*" + names[j];
      if (e > 1) {
        std::snprintf(number, sizeof number, "%d", e);
        body += std::string("**") + number;
      }
      used[j] = true;
    }
  }
  for (std::size_t j = 0; j < n; ++j)
    if (used[j])
      args += (args.empty() ? "" : ", ") + names[j];
  std::snprintf(number, sizeof number, "approx_t%d_r%d", int(long(model.TaskID)),
                int(long(model.RespIndex)) + 1);
  name = number;
}
