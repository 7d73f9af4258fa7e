#!/usr/bin/python3
"""numpy.linalg.lstsq on the shapes of expfit_bench's least-squares solve:
median of 20 timed calls (after one untimed), in microseconds; then the
experiment-task fit of bench/evaluation/run_bench (Fit) in milliseconds."""
import time

import numpy as np

for n, p in ((100, 21), (1000, 66), (10000, 231)):
    rng = np.random.default_rng(n * 1000 + p)
    X = np.column_stack([np.ones(n), rng.uniform(-1, 1, (n, p - 1))])
    y = rng.uniform(-1, 1, n)
    np.linalg.lstsq(X, y, rcond=None)
    times = []
    for _ in range(20):
        t = time.perf_counter()
        np.linalg.lstsq(X, y, rcond=None)
        times.append(time.perf_counter() - t)
    print(f"numpy.linalg.lstsq N={n} p={p}: {1e6 * float(np.median(times)):.0f} us")


# The experiment task's fit (doe_fit_bench): the same data, the full
# quadratic in own units, numpy.linalg.lstsq plus the statistics the module
# stores: hat diagonal, residuals, PRESS, standardized, studentized and
# R-studentized residuals, Cook's D, the analysis of variance, and the
# standard error, t and p of every coefficient.
from itertools import combinations_with_replacement

from scipy import stats


def quadratic(D):
    n = D.shape[1]
    cols = [np.ones(len(D))] + [D[:, j] for j in range(n)]
    cols += [D[:, a] * D[:, b] for a, b in combinations_with_replacement(range(n), 2)]
    return np.column_stack(cols)


def fit(X, y):
    N, p = X.shape
    b = np.linalg.lstsq(X, y, rcond=None)[0]
    Q = np.linalg.qr(X)[0]
    h = np.sum(Q * Q, axis=1)
    e = y - X @ b
    nu = N - p
    sse = e @ e
    mse = sse / nu
    press = e / (1 - h)
    std = e / np.sqrt(mse)
    stu = e / np.sqrt(mse * (1 - h))
    s2i = (nu * mse - e * e / (1 - h)) / (nu - 1)
    rstu = e / np.sqrt(s2i * (1 - h))
    cook = stu * stu * h / ((1 - h) * p)
    ybar = y.mean()
    sst = np.sum((y - ybar) ** 2)
    msm = (sst - sse) / (p - 1)
    f0 = msm / mse
    pf = stats.f.sf(f0, p - 1, nu)
    dinv = np.diag(np.linalg.inv(X.T @ X))
    se = np.sqrt(mse * dinv)
    t = b / se
    pv = 2 * stats.t.sf(np.abs(t), nu)
    return b, h, std, rstu, cook, pf, pv, np.sum(press ** 2)


print()
for N, n in ((1000, 10), (10000, 5)):
    rng = np.random.default_rng(N * 100 + n)
    D = rng.uniform(0.0, 10.0, (N, n))
    y = 1.0 + rng.uniform(-0.5, 0.5, N) + sum((j + 1) * D[:, j] - 0.1 * D[:, j] ** 2 for j in range(n))
    for label, work in (("lstsq", lambda: np.linalg.lstsq(quadratic(D), y, rcond=None)),
                        ("lstsq + statistics", lambda: fit(quadratic(D), y))):
        work()
        times = []
        for _ in range(20):
            t = time.perf_counter()
            work()
            times.append(time.perf_counter() - t)
        p = quadratic(D).shape[1]
        print(f"full quadratic N={N} n={n} (p={p}), model matrix and {label}: "
              f"{1e3 * float(np.median(times)):.2f} ms")
