#include "NloptRun.h"

#include <chrono>
#include <cmath>
#include <string>

#include "Process.h"
#include "evalkit/GradientChain.h"

namespace dgobench {
namespace {

// The analyses of one run. NLopt asks for the objective and the constraints
// of the same design in separate calls, so the responses and the
// forward-difference Jacobian of the last design are kept and reused.
class Analyses {
public:
  explicit Analyses(const DgoProblem& p) : m_p(p) {}

  // Responses at x; a failed analysis reads as an objective and constraints
  // far beyond any bound, as the system treats it.
  const Vec& At(const Vec& x) {
    if (x != m_x) {
      m_x = x;
      m_r = Run(x);
      m_jacobian.clear();
    }
    return m_r;
  }

  // d r_k / d x_i in row k, forward differences from x.
  const std::vector<Vec>& Jacobian(const Vec& x) {
    At(x);
    if (!m_jacobian.empty())
      return m_jacobian;
    m_jacobian.assign(m_r.size(), Vec(x.size(), 0.0));
    for (std::size_t i = 0; i < x.size(); ++i) {
      Vec moved = x;
      const double h = FDStep(x[i], m_p.lower[i], m_p.upper[i], kFdRelative, kFdMinimum, false);
      moved[i] += h;
      const Vec r = Run(moved);
      for (std::size_t k = 0; k < m_r.size(); ++k)
        m_jacobian[k][i] = (r[k] - m_r[k]) / h;
    }
    return m_jacobian;
  }

  const Trace& trace() const { return m_trace; }

private:
  Vec Run(const Vec& x) {
    Vec r;
    const bool ok = Analyse(m_p, x, r);
    m_trace.push_back(r);
    return ok ? r : Vec(m_p.limits.size() + 1, 1e30);
  }

  const DgoProblem& m_p;
  Vec m_x, m_r;
  std::vector<Vec> m_jacobian;
  Trace m_trace;
};

struct Data {
  Analyses* analyses;
  std::vector<Side> sides; // of one kind: the inequalities, or the equalities
};

double Objective(unsigned n, const double* x, double* grad, void* data) {
  auto* d = static_cast<Data*>(data);
  const Vec at(x, x + n);
  const double f = d->analyses->At(at)[0];
  if (grad) {
    const Vec& row = d->analyses->Jacobian(at)[0];
    std::copy(row.begin(), row.end(), grad);
  }
  return f;
}

void Constraints(unsigned m, double* result, unsigned n, const double* x, double* grad,
                 void* data) {
  auto* d = static_cast<Data*>(data);
  const Vec at(x, x + n);
  const Vec& r = d->analyses->At(at);
  for (unsigned k = 0; k < m; ++k) {
    const Side& side = d->sides[k];
    result[k] = side.Value(r);
    if (grad) {
      const Vec& row = d->analyses->Jacobian(at)[side.response];
      const double factor = (side.kind == Side::kLower ? -1.0 : 1.0) / side.scale;
      for (unsigned i = 0; i < n; ++i)
        grad[k * n + i] = row[i] * factor; // m rows of n, as NLopt wants them
    }
  }
}

} // namespace

Outcome RunNlopt(const DgoProblem& p, nlopt_algorithm algorithm) {
  WorkFolder folder(std::string(algorithm == NLOPT_LD_MMA ? "mma_" : "slsqp_") + p.name);
  const unsigned n = unsigned(p.start.size());
  Analyses analyses(p);
  Data inequalities{&analyses, {}}, equalities{&analyses, {}};
  for (const Side& s : Sides(p))
    (s.kind == Side::kEqual ? equalities : inequalities).sides.push_back(s);
  nlopt_opt opt = nlopt_create(algorithm, n);
  // The database's no-bound magnitude is NLopt's infinity.
  const auto bound = [](double b) { return std::fabs(b) >= kFree ? std::copysign(HUGE_VAL, b) : b; };
  Vec lower, upper;
  for (std::size_t i = 0; i < n; ++i) {
    lower.push_back(bound(p.lower[i]));
    upper.push_back(bound(p.upper[i]));
  }
  nlopt_set_lower_bounds(opt, lower.data());
  nlopt_set_upper_bounds(opt, upper.data());
  nlopt_set_min_objective(opt, Objective, &inequalities);
  for (Data* d : {&inequalities, &equalities}) {
    const Vec tol(d->sides.size(), 0.0);
    if (d->sides.empty())
      continue;
    if (d == &equalities)
      nlopt_add_equality_mconstraint(opt, unsigned(d->sides.size()), Constraints, d, tol.data());
    else
      nlopt_add_inequality_mconstraint(opt, unsigned(d->sides.size()), Constraints, d, tol.data());
  }
  // Stops tighter than the comparison's 1e-4 and a cap on function values
  // (each costs 1 + n analyses when a gradient comes with it).
  nlopt_set_ftol_rel(opt, 1e-8);
  nlopt_set_xtol_rel(opt, 1e-8);
  nlopt_set_maxeval(opt, 500);
  Vec x = p.start;
  double f = 0;
  const auto start = std::chrono::steady_clock::now();
  const nlopt_result result = nlopt_optimize(opt, x.data(), &f);
  Outcome o;
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  nlopt_destroy(opt);
  CountAnalyses(p, analyses.trace(), o);
  o.finalF = f;
  Vec r;
  if (Analyse(p, x, r)) // outside the count and the time: only to report the answer
    o.finalWorst = WorstConstraint(p, r);
  o.completed = result > 0;
  o.note = std::string("NLopt ") + nlopt_result_to_string(result);
  return o;
}

} // namespace dgobench
