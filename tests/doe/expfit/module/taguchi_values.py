#!/usr/bin/python3
"""Reference values of the Taguchi 3 x 3 task in doe_module_test.cpp.

Run by hand from any folder (/usr/bin/python3 taguchi_values.py) after
changing the design, the bounds or the "noisy" mode of doe_analysis; paste
what it prints into the test's kTaguchi tables. The test needs no Python.

The design is L9 on two variables: X0 in {0, 5, 10}, X1 in {0.5, 4.25, 8}
(the study's bounds [0, 10] and [0.5, 8]). The responses are computed as
doe_analysis computes them and rounded through its "%24.16e" text. The
model is the full quadratic in the variables' own units; every statistic is
the textbook one, computed here with NumPy and SciPy.
"""
import math

import numpy as np
from scipy import stats

x0s, x1s = [0.0, 5.0, 10.0], [0.5, 4.25, 8.0]
pts = [(a, b) for a in x0s for b in x1s]


def through_text(v):
    return float("%24.16e" % v)


def responses(x0, x1):
    f = 1 + 2 * x0 - 3 * x1 + 0.5 * x0 * x1 + 0.25 * x0 * x0 - 0.125 * x1 * x1
    g = x0 * x1
    f += 0.5 * math.sin(3 * x0 + 7 * x1)
    g += 0.3 * math.cos(x0 - 2 * x1)
    return through_text(f), through_text(g)


# Terms by their exponents of X0 and X1.
terms = [(0, 0), (1, 0), (0, 1), (1, 1), (2, 0), (0, 2)]
X = np.array([[a ** e0 * b ** e1 for (e0, e1) in terms] for (a, b) in pts])
n, p = X.shape
nu = n - p

for name, col in (("F", 0), ("G", 1)):
    y = np.array([responses(a, b)[col] for (a, b) in pts])
    b = np.linalg.lstsq(X, y, rcond=None)[0]
    XtXi = np.linalg.inv(X.T @ X)
    h = np.diag(X @ XtXi @ X.T)
    e = y - X @ b
    sse = e @ e
    mse = sse / nu
    ybar = y.mean()
    sst = np.sum((y - ybar) ** 2)
    ssm = sst - sse
    msm = ssm / (p - 1)
    f0 = msm / mse
    pf = stats.f.sf(f0, p - 1, nu)
    press = np.sum((e / (1 - h)) ** 2)
    r2 = 1 - sse / sst
    figures = [mse, ssm, sse, sst, msm, f0, pf, e.sum(), press, math.sqrt(mse), ybar,
               math.sqrt(mse) / ybar, r2, 1 - (n - 1) * (1 - r2) / nu, 1 - press / sst]
    se = np.sqrt(mse * np.diag(XtXi))
    t = b / se
    pv = 2 * stats.t.sf(np.abs(t), nu)
    print(f"// {name}: terms {{e0, e1, coefficient, standard error, t, p}}")
    for k, (e0, e1) in enumerate(terms):
        print(f"{{{e0}, {e1}, {b[k]!r}, {se[k]!r}, {t[k]!r}, {pv[k]!r}}},")
    print(f"// {name}: error mean square, then the fourteen of the analysis of variance")
    print("{" + ", ".join(repr(float(v)) for v in figures) + "}")
