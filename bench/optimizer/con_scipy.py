#!/usr/bin/python3
"""SciPy's SLSQP on the constrained textbook set of the optimizer benchmark
(con_bench.cpp): the problems, starts, bounds and optima of
tests/optimizer/con_problems.h, the same formulas written again in NumPy;
keep the two in step. Prints one line per problem:
name nfev njev f-f* max(g) seconds
Constraints are g(x) <= 0 here; SciPy wants -g(x) >= 0."""
import math
import sys
import time

import numpy as np
from scipy.optimize import minimize

INF = 1e30
R2 = math.sqrt(2.0)


def rosen_suzuki():
    f = lambda x: x[0]**2 - 5*x[0] + x[1]**2 - 5*x[1] + 2*x[2]**2 - 21*x[2] + x[3]**2 + 7*x[3]
    g = lambda x: [x[0]**2 + x[0] + x[1]**2 - x[1] + x[2]**2 + x[2] + x[3]**2 - x[3] - 8,
                   x[0]**2 - x[0] + 2*x[1]**2 + x[2]**2 + 2*x[3]**2 - x[3] - 10,
                   2*x[0]**2 + 2*x[0] + x[1]**2 - x[1] + x[2]**2 - x[3] - 5]
    df = lambda x: [2*x[0] - 5, 2*x[1] - 5, 4*x[2] - 21, 2*x[3] + 7]
    dg = lambda x: [[2*x[0] + 1, 2*x[1] - 1, 2*x[2] + 1, 2*x[3] - 1],
                    [2*x[0] - 1, 4*x[1], 2*x[2], 4*x[3] - 1],
                    [4*x[0] + 2, 2*x[1] - 1, 2*x[2], -1]]
    return "rosen-suzuki", [1, 1, 1, 1], [-10]*4, [10]*4, f, g, df, dg, -44.0


def hs21():
    f = lambda x: 0.01*x[0]**2 + x[1]**2 - 100
    g = lambda x: [(10 - 10*x[0] + x[1]) / 10]
    df = lambda x: [0.02*x[0], 2*x[1]]
    dg = lambda x: [[-1, 0.1]]
    # The engine moves the start (-1, -1) into the bounds; so does SciPy.
    return "hs21", [-1, -1], [2, -50], [50, 50], f, g, df, dg, -99.96


def hs35():
    f = lambda x: (9 - 8*x[0] - 6*x[1] - 4*x[2] + 2*x[0]**2 + 2*x[1]**2 + x[2]**2
                   + 2*x[0]*x[1] + 2*x[0]*x[2])
    g = lambda x: [x[0] + x[1] + 2*x[2] - 3]
    df = lambda x: [-8 + 4*x[0] + 2*x[1] + 2*x[2], -6 + 4*x[1] + 2*x[0], -4 + 2*x[2] + 2*x[0]]
    dg = lambda x: [[1, 1, 2]]
    return "hs35", [0.5]*3, [0]*3, [INF]*3, f, g, df, dg, 1.0/9.0


def hs71():
    f = lambda x: x[0]*x[3]*(x[0] + x[1] + x[2]) + x[2]
    def g(x):
        s = sum(v*v for v in x)
        return [(25 - x[0]*x[1]*x[2]*x[3]) / 25, (s - 40) / 40, (40 - s) / 40]
    df = lambda x: [x[3]*(2*x[0] + x[1] + x[2]), x[0]*x[3], x[0]*x[3] + 1, x[0]*(x[0] + x[1] + x[2])]
    def dg(x):
        return [[-x[1]*x[2]*x[3]/25, -x[0]*x[2]*x[3]/25, -x[0]*x[1]*x[3]/25, -x[0]*x[1]*x[2]/25],
                [2*v/40 for v in x], [-2*v/40 for v in x]]
    return "hs71", [1, 5, 5, 1], [1]*4, [5]*4, f, g, df, dg, 17.0140173


def hs76():
    f = lambda x: (x[0]**2 + 0.5*x[1]**2 + x[2]**2 + 0.5*x[3]**2 - x[0]*x[2] + x[2]*x[3]
                   - x[0] - 3*x[1] + x[2] - x[3])
    g = lambda x: [x[0] + 2*x[1] + x[2] + x[3] - 5, 3*x[0] + x[1] + 2*x[2] - x[3] - 4,
                   -x[1] - 4*x[2] + 1.5]
    df = lambda x: [2*x[0] - x[2] - 1, x[1] - 3, 2*x[2] - x[0] + x[3] + 1, x[3] + x[2] - 1]
    dg = lambda x: [[1, 2, 1, 1], [3, 1, 2, -1], [0, -1, -4, 0]]
    return "hs76", [0.5]*4, [0]*4, [INF]*4, f, g, df, dg, -4.681818181


def three_bar_truss():
    f = lambda x: 100*(2*R2*x[0] + x[1])
    def g(x):
        d = R2*x[0]**2 + 2*x[0]*x[1]
        return [(R2*x[0] + x[1])/d - 1, x[1]/d - 1, 1/(x[0] + R2*x[1]) - 1]
    df = lambda x: [200*R2, 100]
    return "three-bar-truss", [0.5, 0.5], [0.001]*2, [1, 1], f, g, df, None, 263.8958434


def cantilever(n, fstar):
    P, E, L, sigma, yallow = 50000.0, 2.0e7, 500.0, 14000.0, 2.5
    l = L / n
    f = lambda x: sum(x[i]*x[n + i]*l for i in range(n))
    def g(x):
        out = [0.0]*(2*n + 1)
        y = slope = 0.0
        for i in range(n):
            b, h = x[i], x[n + i]
            I = b*h**3/12
            a = i*l
            out[i] = P*(L - a)*h/(2*I)/sigma - 1
            out[n + i] = (h - 20*b)/20
            y += slope*l + P*l*l/(2*E*I)*(L - a - l/3)
            slope += P*l/(E*I)*(L - a - l/2)
        out[2*n] = y/yallow - 1
        return out
    df = lambda x: [x[n + i]*l for i in range(n)] + [x[i]*l for i in range(n)]
    return ("cantilever-%d" % n, [5.0]*n + [40.0]*n, [1.0]*n + [5.0]*n, [100.0]*(2*n), f, g, df,
            None, fstar)


def central(fun, x, m):
    """Central differences, as con_problems.h computes the gradients it does
    not know in closed form."""
    x = np.asarray(x, dtype=float)
    out = np.zeros((m, len(x)))
    for i in range(len(x)):
        h = 1e-6*max(1.0, abs(x[i]))
        y = x.copy(); y[i] += h
        fp = np.asarray(fun(y), dtype=float)
        y[i] = x[i] - h
        fm = np.asarray(fun(y), dtype=float)
        out[:, i] = (fp - fm)/(2*h)
    return out


def problems():
    return [rosen_suzuki(), hs21(), hs35(), hs71(), hs76(), three_bar_truss(), cantilever(5, 65419.54)]


def run(prob, ftol=1e-8):
    name, x0, xl, xu, f, g, df, dg, fstar = prob
    counts = {"f": 0, "df": 0}
    m = len(g(x0))
    def fun(x):
        counts["f"] += 1
        return f(x)
    def jac(x):
        counts["df"] += 1
        return np.asarray(df(x), dtype=float)
    cons = {"type": "ineq", "fun": lambda x: -np.asarray(g(x), dtype=float),
            "jac": (lambda x: -np.asarray(dg(x), dtype=float)) if dg else
                   (lambda x: -central(g, x, m))}
    bounds = [(lo, None if hi >= 1e29 else hi) for lo, hi in zip(xl, xu)]
    start = np.clip(np.asarray(x0, dtype=float), xl, xu)
    t0 = time.perf_counter()
    res = minimize(fun, start, jac=jac, bounds=bounds, constraints=[cons], method="SLSQP",
                   options={"ftol": ftol, "maxiter": 200})
    seconds = time.perf_counter() - t0
    return name, counts["f"], counts["df"], float(res.fun) - fstar, max(g(res.x)), seconds


if __name__ == "__main__":
    ftol = float(sys.argv[1]) if len(sys.argv) > 1 else 1e-8
    for prob in problems():
        name, nf, ng, ferr, gmax, seconds = run(prob, ftol)
        print("%s %d %d %.6e %.6e %.6e" % (name, nf, ng, ferr, gmax, seconds))
