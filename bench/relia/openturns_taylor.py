#!/usr/bin/python3
"""First-order moments (TaylorExpansionMoments) and FORM probabilities of
failure with OpenTURNS 1.20 (Debian python3-openturns, benchmark only), for
the cases the mean value method is compared on: R - S with R ~ N(5, 0.8),
S ~ N(2, 0.6); the product x0 x1 at (4, 3) with standard deviations 0.4
and 0.3, and 2 and 2; the parabola g = 5 - x2 - 0.5 (x1 - 0.1)^2 with
x1, x2 ~ N(0, 1). Run by hand with /usr/bin/python3."""
import openturns as ot, math
def taylor(f, dist):
    X = ot.RandomVector(dist)
    Y = ot.CompositeRandomVector(f, X)
    t = ot.TaylorExpansionMoments(Y)
    return t.getMeanFirstOrder()[0], math.sqrt(t.getCovariance()[0, 0])
def form(f, dist):
    X = ot.RandomVector(dist)
    Y = ot.CompositeRandomVector(f, X)
    ev = ot.ThresholdEvent(Y, ot.Less(), 0.0)
    algo = ot.FORM(ot.Cobyla(), ev, dist.getMean())
    algo.run()
    return algo.getResult().getEventProbability()
rs = ot.SymbolicFunction(["r", "s"], ["r - s"])
d = ot.ComposedDistribution([ot.Normal(5, 0.8), ot.Normal(2, 0.6)])
print("R-S", taylor(rs, d), form(rs, d))
pr = ot.SymbolicFunction(["a", "b"], ["a*b"])
d = ot.ComposedDistribution([ot.Normal(4, 0.4), ot.Normal(3, 0.3)])
print("product", taylor(pr, d))
d = ot.ComposedDistribution([ot.Normal(4, 2), ot.Normal(3, 2)])
print("product 2,2", taylor(pr, d))
pa = ot.SymbolicFunction(["a", "b"], ["5 - b - 0.5*(a-0.1)^2"])
d = ot.ComposedDistribution([ot.Normal(0, 1), ot.Normal(0, 1)])
print("parabola", taylor(pa, d), form(pa, d))
