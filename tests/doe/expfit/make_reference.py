#!/usr/bin/python3
"""Reference values of the regression tests, from NumPy and SciPy.

Run by hand from this folder (python3 make_reference.py); it rewrites
reference.txt, which the tests read. The tests themselves need no Python.

Lines of reference.txt: "<name> <count> <values...>", '#' starts a comment.
Every statistic is computed here from its textbook definition, not from the
library's formulas.
"""
from decimal import Decimal as D, getcontext
from fractions import Fraction as Fr

import numpy as np
from scipy import stats

out = []


def put(name, values):
    values = np.atleast_1d(np.asarray(values, dtype=float)).ravel()
    out.append(f"{name} {len(values)} " + " ".join(repr(float(v)) for v in values))


# --- A noisy quadratic: 4 x 4 grid on [-1, 1]^2, full quadratic model. -------
rng = np.random.default_rng(20261218)
g = np.linspace(-1.0, 1.0, 4)
x1, x2 = [a.ravel() for a in np.meshgrid(g, g, indexing="ij")]
X = np.column_stack([np.ones_like(x1), x1, x2, x1 * x2, x1 ** 2, x2 ** 2])
y = 3 + 2 * x1 - x2 + 0.5 * x1 * x2 + 1.5 * x1 ** 2 - 0.8 * x2 ** 2 + rng.normal(0.0, 0.3, x1.size)
n, p = X.shape
out.append("# noisy quadratic: model matrix row by row, responses")
put("quad_X", X)
put("quad_y", y)

b = np.linalg.lstsq(X, y, rcond=None)[0]
XtXi = np.linalg.inv(X.T @ X)
H = X @ XtXi @ X.T
h = np.diag(H)
yhat = X @ b
e = y - yhat
nu = n - p
mse = e @ e / nu
press = e / (1 - h)
stdres = e / np.sqrt(mse)
stu = e / np.sqrt(mse * (1 - h))
# Residual variance with point i left out (refit without it).
s2i = np.array([np.sum((np.delete(y, i) - np.delete(X, i, 0) @ np.linalg.lstsq(np.delete(X, i, 0), np.delete(y, i), rcond=None)[0]) ** 2) / (nu - 1) for i in range(n)])
rstu = e / np.sqrt(s2i * (1 - h))
cook = np.array([np.sum((yhat - X @ np.linalg.lstsq(np.delete(X, i, 0), np.delete(y, i), rcond=None)[0]) ** 2) / (p * mse) for i in range(n)])
put("quad_b", b)
put("quad_dinv", np.diag(XtXi))
put("quad_h", h)
put("quad_yhat", yhat)
put("quad_e", e)
put("quad_press", press)
put("quad_stdres", stdres)
put("quad_stu", stu)
put("quad_rstu", rstu)
put("quad_cook", cook)
put("quad_mse", mse)

ybar = y.mean()
sst = np.sum((y - ybar) ** 2)
sse = e @ e
ssm = sst - sse
msm = ssm / (p - 1)
f0 = msm / mse
pf = stats.f.sf(f0, p - 1, nu)
pr = np.sum(press ** 2)
r2 = 1 - sse / sst
out.append("# analysis of variance: ssModel ssError ssTotal msModel f0 pF sumRes press rmse mean cv r2 r2Adj r2Press")
put("quad_anova", [ssm, sse, sst, msm, f0, pf, e.sum(), pr, np.sqrt(mse), ybar, np.sqrt(mse) / ybar, r2,
                   1 - (n - 1) * (1 - r2) / nu, 1 - pr / sst])
se = np.sqrt(mse * np.diag(XtXi))
t = b / se
put("quad_se", se)
put("quad_t", t)
put("quad_pv", 2 * stats.t.sf(np.abs(t), nu))


# SciPy's F distribution function (its incomplete beta) loses digits when df2
# is large: about 4e-13 at df2 = 999 and 3e-12 at 5000. Beside it, the
# exact finite series for integer degrees of freedom (Abramowitz and Stegun
# 26.6.4-26.6.8) evaluated with 60 decimal digits; where both are accurate
# they agree within 1e-13.
getcontext().prec = 60


def datan(z):
    z, k = D(z), 0
    while abs(z) > D("0.05"):
        z, k = z / (1 + (1 + z * z).sqrt()), k + 1
    s, term, n, z2 = D(0), z, 1, z * z
    while abs(term / n) >= D(10) ** -55:
        s, term, n = s + term / n, term * -z2, n + 2
    return s * 2 ** k


PI = 4 * datan(1)


def dec(fr):
    return D(fr.numerator) / D(fr.denominator)


def power_series(base, a, m, z):
    """base^(a/2) sum_{k<m} [a (a+2) ... (a+2k-2)] / [2 4 ... 2k] z^k"""
    t = base ** (D(a) / 2)
    s = t
    for k in range(1, m):
        t *= D(a + 2 * k - 2) / D(2 * k) * z
        s += t
    return s


def fcdf_exact(v1, v2, f):
    f = Fr(f)
    x = dec(Fr(v2) / (v2 + v1 * f))
    xc = dec(v1 * f / (v2 + v1 * f))
    if v1 % 2 == 0:
        return 1 - power_series(x, v2, v1 // 2, xc)
    if v2 % 2 == 0:
        return power_series(xc, v1, v2 // 2, x)
    sn, cs = xc.sqrt(), x.sqrt()
    a = datan((v1 * dec(f) / v2).sqrt())
    if v2 > 1:
        t = sm = cs
        for k in range(1, (v2 - 3) // 2 + 1):
            t *= D(2 * k) / D(2 * k + 1) * x
            sm += t
        a += sn * sm
    a *= 2 / PI
    b = D(0)
    if v1 > 1:
        lead = 2 / PI * sn * cs
        for k in range(1, (v2 - 1) // 2 + 1):
            lead *= D(2 * k) / D(2 * k - 1) * x
        t = sm = D(1)
        for k in range(1, (v1 - 3) // 2 + 1):
            t *= D(v2 + 2 * k - 1) / D(2 * k + 1) * xc
            sm += t
        b = lead * sm
    return a - b


# --- Student t and F distribution functions. ---------------------------------
out.append("# t cdf: df t P(T <= t)")
for df in list(range(1, 31)) + [41, 64, 100, 255, 1000, 4999]:
    for tv in (-40.0, -6.5, -2.7, -1.0, -0.3, 0.0, 0.8, 3.1):
        put("tcdf", [df, tv, stats.t.cdf(tv, df)])
out.append("# F cdf: df1 df2 f P(F <= f) by SciPy, the same by the exact series; inside and at the caps 300 / 5000")
for d1 in (1, 2, 3, 4, 5, 7, 10, 17, 30, 64, 151, 299, 300):
    for d2 in (1, 2, 3, 4, 5, 9, 16, 33, 100, 999, 4999, 5000):
        for fv in (0.05, 0.7, 1.0, 2.4, 9.0, 150.0):
            put("fcdf", [d1, d2, fv, stats.f.cdf(fv, d1, d2), float(fcdf_exact(d1, d2, fv))])


# --- Stepwise: the mixed forward rules on SciPy p-values. ---------------------
def pvalues(Xc, yv, cols):
    A = Xc[:, cols]
    coef = np.linalg.lstsq(A, yv, rcond=None)[0]
    r = yv - A @ coef
    dof = len(yv) - len(cols)
    cov = (r @ r / dof) * np.linalg.inv(A.T @ A)
    sev = np.sqrt(np.diag(cov))
    return coef, sev, 2 * stats.t.sf(np.abs(coef / sev), dof)


def stepwise(Xc, yv, alpha_in, alpha_out):
    nn, pp = Xc.shape
    model, history, last_p = [0], [], None
    for _ in range(10 * pp):
        k = len(model)
        enter, enter_p, fit_p = None, None, None
        for c in range(pp):
            if c in model:
                continue
            _, _, pv = pvalues(Xc, yv, model + [c])
            if pv[-1] < alpha_in and (enter is None or pv[-1] < enter_p):
                enter, enter_p, fit_p = c, pv[-1], pv
        remove = None
        if enter is not None:
            worst = None
            for i in range(k):
                if fit_p[i] > alpha_out and (worst is None or fit_p[i] > fit_p[worst]):
                    worst = i
            limit = alpha_out if worst is None else fit_p[worst]
            remove = enter if enter_p > limit else (None if worst is None else model[worst])
        elif k >= 2:
            worst = None
            for i in range(k):
                if last_p[i] > alpha_out and (worst is None or last_p[i] > last_p[worst]):
                    worst = i
            remove = None if worst is None else model[worst]
        if enter != remove:
            if enter is not None:
                model = model + [enter]
            if remove is not None:
                model = [m for m in model if m != remove]
        coef, sev, last_p = pvalues(Xc, yv, model)
        seen = any(len(m) == len(model) and set(m) == set(model) for m in history)
        history.append(list(model))
        if enter is None and remove is None:
            return 51, history, coef, sev, last_p
        if enter is not None and enter == remove:
            return 52, history, coef, sev, last_p
        if remove is None and len(model) == nn - 1:
            return 53, history, coef, sev, last_p
        if remove is None and len(model) == pp:
            return 54, history, coef, sev, last_p
        if seen:
            return 55, history, coef, sev, last_p
    return 0, history, coef, sev, last_p


def scaled(a):
    return 2 * (a - a.min()) / (a.max() - a.min()) - 1


hald = np.array([
    [7, 26, 6, 60, 78.5], [1, 29, 15, 52, 74.3], [11, 56, 8, 20, 104.3], [11, 31, 8, 47, 87.6],
    [7, 52, 6, 33, 95.9], [11, 55, 9, 22, 109.2], [3, 71, 17, 6, 102.7], [1, 31, 22, 44, 72.5],
    [2, 54, 18, 22, 93.1], [21, 47, 4, 26, 115.9], [1, 40, 23, 34, 83.8], [11, 66, 9, 12, 113.3],
    [10, 68, 8, 12, 109.4]])
out.append("# Hald cement data (x1..x4, y); candidates: constant and the four predictors scaled to [-1, 1]")
put("hald_data", hald)
Xh = np.column_stack([np.ones(len(hald))] + [scaled(hald[:, j]) for j in range(4)])
# Correlated predictors (x4 near x1 + x2), drawn until a path has a term
# leave while none enters; it also removes the constant and takes it back.
rng = np.random.default_rng(2695)
Z = rng.normal(size=(12, 3))
x4 = Z[:, 0] + Z[:, 1] + rng.normal(0, 0.3, 12)
Xm = np.column_stack([np.ones(12), Z, x4])
ym = Xm @ rng.normal(0, 1, 5) + rng.normal(0, 1.0, 12)
out.append("# correlated candidates: model matrix row by row, responses")
put("mixed_X", Xm)
put("mixed_y", ym)
out.append("# stepwise at alpha 0.1 / 0.1: stop code, then each iteration's model (size, terms), final fit")
for name, Xc, yv in (("hald", Xh, hald[:, 4]), ("quad", X, y), ("mixed", Xm, ym)):
    code, hist, coef, sev, pv = stepwise(Xc, yv, 0.1, 0.1)
    put(f"{name}_step_code", code)
    for m in hist:
        put(f"{name}_step_model", m)
    put(f"{name}_step_coef", coef)
    put(f"{name}_step_se", sev)
    put(f"{name}_step_pv", pv)

with open("reference.txt", "w") as f:
    f.write("# Written by make_reference.py (NumPy " + np.__version__ + ", SciPy " + __import__("scipy").__version__ + "); do not edit.\n")
    f.write("\n".join(out) + "\n")
