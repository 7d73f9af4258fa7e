"""SciPy's BFGS on the optimizer benchmark's unconstrained problem set.

The problems, starting points and optima are those of unc_problems.h (the
same formulas, written again in NumPy). Prints one line per problem:
name nfev njev max|x - x*| f - f* seconds
"""
import time

import numpy as np
from scipy.optimize import minimize


def rosenbrock(x):
    return 100.0 * (x[1] - x[0] ** 2) ** 2 + (1.0 - x[0]) ** 2


def rosenbrock_g(x):
    a = x[1] - x[0] ** 2
    return np.array([-400.0 * x[0] * a - 2.0 * (1.0 - x[0]), 200.0 * a])


def ext_rosenbrock(x):
    return sum(100.0 * (x[i + 1] - x[i] ** 2) ** 2 + (1.0 - x[i]) ** 2 for i in range(0, len(x), 2))


def ext_rosenbrock_g(x):
    g = np.zeros(len(x))
    for i in range(0, len(x), 2):
        a = x[i + 1] - x[i] ** 2
        g[i] = -400.0 * x[i] * a - 2.0 * (1.0 - x[i])
        g[i + 1] = 200.0 * a
    return g


def beale(x):
    a, b = x
    return (1.5 - a + a * b) ** 2 + (2.25 - a + a * b * b) ** 2 + (2.625 - a + a * b ** 3) ** 2


def beale_g(x):
    a, b = x
    t1, t2, t3 = 1.5 - a + a * b, 2.25 - a + a * b * b, 2.625 - a + a * b ** 3
    return np.array([2 * t1 * (b - 1) + 2 * t2 * (b * b - 1) + 2 * t3 * (b ** 3 - 1),
                     2 * t1 * a + 2 * t2 * 2 * a * b + 2 * t3 * 3 * a * b * b])


def wood(x):
    a, b, c, d = x
    return (100 * (b - a * a) ** 2 + (1 - a) ** 2 + 90 * (d - c * c) ** 2 + (1 - c) ** 2
            + 10.1 * ((b - 1) ** 2 + (d - 1) ** 2) + 19.8 * (b - 1) * (d - 1))


def wood_g(x):
    a, b, c, d = x
    return np.array([-400 * a * (b - a * a) - 2 * (1 - a),
                     200 * (b - a * a) + 20.2 * (b - 1) + 19.8 * (d - 1),
                     -360 * c * (d - c * c) - 2 * (1 - c),
                     180 * (d - c * c) + 20.2 * (d - 1) + 19.8 * (b - 1)])


def powell(x):
    a, b, c, d = x
    return (a + 10 * b) ** 2 + 5 * (c - d) ** 2 + (b - 2 * c) ** 4 + 10 * (a - d) ** 4


def powell_g(x):
    a, b, c, d = x
    return np.array([2 * (a + 10 * b) + 40 * (a - d) ** 3,
                     20 * (a + 10 * b) + 4 * (b - 2 * c) ** 3,
                     10 * (c - d) - 8 * (b - 2 * c) ** 3,
                     -10 * (c - d) - 40 * (a - d) ** 3])


def quad(x):
    return sum((i + 1) ** 2 * (x[i] - 1.0) ** 2 for i in range(len(x)))


def quad_g(x):
    return np.array([2.0 * (i + 1) ** 2 * (x[i] - 1.0) for i in range(len(x))])


PROBLEMS = [
    ("rosenbrock", rosenbrock, rosenbrock_g, [-1.2, 1.0], [1.0, 1.0], 0.0),
    ("ext_rosenbrock_10", ext_rosenbrock, ext_rosenbrock_g, [-1.2, 1.0] * 5, [1.0] * 10, 0.0),
    ("beale", beale, beale_g, [1.0, 1.0], [3.0, 0.5], 0.0),
    ("wood", wood, wood_g, [-3.0, -1.0, -3.0, -1.0], [1.0] * 4, 0.0),
    ("powell_singular", powell, powell_g, [3.0, -1.0, 0.0, 1.0], [0.0] * 4, 0.0),
    ("scaled_quadratic_20", quad, quad_g, [0.0] * 20, [1.0] * 20, 0.0),
]


def main():
    for name, f, g, x0, xopt, fopt in PROBLEMS:
        start = time.perf_counter()
        r = minimize(f, np.array(x0), jac=g, method="BFGS", options={"gtol": 1e-6, "maxiter": 5000})
        seconds = time.perf_counter() - start
        err = float(np.max(np.abs(r.x - np.array(xopt))))
        print(f"{name} {r.nfev} {r.njev} {err:.3e} {float(r.fun) - fopt:.3e} {seconds:.6f}")


if __name__ == "__main__":
    main()
