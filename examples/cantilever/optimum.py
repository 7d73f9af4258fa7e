#!/usr/bin/python3
"""The cantilever example's optimum by an independent solver (SciPy SLSQP).

Run once to get the figures in README.md; the study itself never runs this.
It evaluates the beam with the same formulas as beam_analysis.c, written
again here from the beam theory rather than translated from the C source.
"""
import numpy as np
from scipy.optimize import minimize

P, E, L, N = 50000.0, 2.0e7, 500.0, 5   # N, N/cm^2, cm, segments
l = L / N                               # segment length, cm
SIGMA, DELTA, RATIO = 14000.0, 2.5, 20.0


def split(x):
    return x[:N], x[N:]


def volume(x):
    b, h = split(x)
    return float(np.sum(b * h * l))


def stresses(x):
    b, h = split(x)
    # bending moment at the root end of segment i (1-based from the wall)
    m = P * (L - np.arange(N) * l)
    return 6.0 * m / (b * h ** 2)


def tip_deflection(x):
    b, h = split(x)
    slope = defl = 0.0
    for i in range(N):
        inertia = b[i] * h[i] ** 3 / 12.0
        a = i * l          # distance of the segment's root end from the wall
        # curvature P (L - s) / (E I) integrated over the segment
        d_slope = P / (E * inertia) * (l * (L - a) - l * l / 2.0)
        d_defl = slope * l + P / (E * inertia) * ((L - a) * l * l / 2.0 - l ** 3 / 6.0)
        slope += d_slope
        defl += d_defl
    return defl


cons = [
    {"type": "ineq", "fun": lambda x: 1.0 - stresses(x) / SIGMA},
    {"type": "ineq", "fun": lambda x: 1.0 - tip_deflection(x) / DELTA},
    {"type": "ineq", "fun": lambda x: 1.0 - split(x)[1] / (RATIO * split(x)[0])},
]
bounds = [(1.0, 20.0)] * N + [(5.0, 100.0)] * N
x0 = np.array([5.0] * N + [40.0] * N)
# The volume is scaled to about 1 so that SLSQP's tolerance is relative.
res = minimize(lambda x: volume(x) / 1e5, x0, method="SLSQP", bounds=bounds, constraints=cons,
               options={"ftol": 1e-14, "maxiter": 1000})
check = minimize(lambda x: volume(x) / 1e5, res.x, method="trust-constr", bounds=bounds,
                 constraints=cons, options={"gtol": 1e-12, "xtol": 1e-14, "maxiter": 5000})
b, h = split(res.x)
print("success:", res.success, res.message)
print("volume   : %.6f cm^3" % volume(res.x))
print("trust-constr from there: %.6f cm^3 (%s)" % (volume(check.x), check.message))
print("widths   :", " ".join("%.5f" % v for v in b))
print("heights  :", " ".join("%.5f" % v for v in h))
print("stress/%g:" % SIGMA, " ".join("%.5f" % v for v in stresses(res.x) / SIGMA))
print("tip deflection: %.6f cm" % tip_deflection(res.x))
print("start volume  : %.1f cm^3" % volume(x0))
