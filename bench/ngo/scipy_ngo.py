#!/usr/bin/python3
"""SciPy's differential_evolution and dual_annealing on ngo_bench's problems,
20 seeds each (or the count given as the first argument): per problem and
method, the success rate and the median function evaluations to the target,
counted as ngo_bench counts analyses (the first evaluation that meets the
target). Each run stops at the analysis budget of the system's run of the
same problem. Integer and set variables: differential_evolution with
integrality (the vessel's thicknesses as set indexes 1..99); dual_annealing,
which has none, rounds them inside the function. Constraints enter both as a
penalty on the objective; success needs the unpenalised design feasible."""
import math
import statistics
import sys

import numpy as np
from scipy.optimize import differential_evolution, dual_annealing

VESSEL_OPTIMUM = 6059.714335
GEAR_OPTIMUM = 2.70086e-12


def rastrigin(x):
    return 10.0 * len(x) + sum(v * v - 10.0 * math.cos(2.0 * math.pi * v) for v in x), []


def rosenbrock(x):
    return sum(100.0 * (x[i + 1] - x[i] ** 2) ** 2 + (1.0 - x[i]) ** 2 for i in range(len(x) - 1)), []


def ackley(x):
    n = len(x)
    s = sum(v * v for v in x)
    c = sum(math.cos(2.0 * math.pi * v) for v in x)
    return -20.0 * math.exp(-0.2 * math.sqrt(s / n)) - math.exp(c / n) + 20.0 + math.e, []


def vessel(x):
    ts, th, r, length = x[0] * 0.0625, x[1] * 0.0625, x[2], x[3]
    volume = math.pi * r * r * length + 4.0 / 3.0 * math.pi * r ** 3
    f = 0.6224 * ts * r * length + 1.7781 * th * r * r + 3.1661 * ts * ts * length + 19.84 * ts * ts * r
    return f, [0.0193 * r / ts - 1.0, 0.00954 * r / th - 1.0, 1296000.0 / volume - 1.0, length / 240.0 - 1.0]


def integer(x):
    f = (x[0] - 3) ** 2 + (x[1] - 7) ** 2 + (x[2] - 2) ** 2 + (x[3] - 5) ** 2 + x[0] * x[2]
    return f, [x[0] + x[1] + x[2] + x[3] - 14.0]


def gear(x):
    return (1.0 / 6.931 - x[0] * x[1] / (x[2] * x[3])) ** 2, []


# name, function, bounds, integer flags, target test, analysis budget
PROBLEMS = [
    ("rastrigin2", rastrigin, [(-5.12, 5.12)] * 2, [False] * 2, lambda f: f <= 1e-4, 10000),
    ("rosenbrock2", rosenbrock, [(-5.0, 5.0)] * 2, [False] * 2, lambda f: f <= 1e-4, 10000),
    ("ackley5", ackley, [(-32.768, 32.768)] * 5, [False] * 5, lambda f: f <= 1e-4, 10000),
    ("vessel", vessel, [(1, 99), (1, 99), (10.0, 200.0), (10.0, 200.0)], [True, True, False, False],
     lambda f: f <= 1.01 * VESSEL_OPTIMUM, 20000),
    ("integer", integer, [(0, 9)] * 4, [True] * 4, lambda f: f <= 5.0 + 1e-9, 10000),
    ("gear", gear, [(12, 60)] * 4, [True] * 4, lambda f: f <= GEAR_OPTIMUM * (1 + 1e-5), 10000),
]


class Budget(Exception):
    pass


class Counter:
    """The objective with a penalty; notes the first evaluation at the target."""

    def __init__(self, fn, integral, reached, budget):
        self.fn, self.integral, self.reached, self.budget = fn, integral, reached, budget
        self.calls, self.first = 0, 0

    def __call__(self, x):
        x = [round(v) if i else float(v) for v, i in zip(x, self.integral)]
        self.calls += 1
        f, g = self.fn(x)
        worst = max(g, default=0.0)
        if not self.first and worst <= 1e-6 and self.reached(f):
            self.first = self.calls
        if self.calls >= self.budget or self.first:
            raise Budget()
        return f + 1e6 * max(worst, 0.0)


def run(method, problem, seed):
    name, fn, bounds, integral, reached, budget = problem
    c = Counter(fn, integral, reached, budget)
    try:
        if method == "differential_evolution":
            differential_evolution(c, bounds, seed=seed, integrality=np.array(integral), maxiter=100000,
                                   tol=0.0, polish=False)
        else:
            dual_annealing(c, bounds, seed=seed, maxfun=budget, maxiter=100000)
    except Budget:
        pass
    return c.first


def main():
    seeds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    print(f"{'case':12s} {'method':24s} {'success %':>9s} {'median analyses':>16s}")
    for problem in PROBLEMS:
        for method in ("differential_evolution", "dual_annealing"):
            firsts = [run(method, problem, seed) for seed in range(2, 2 + seeds)]
            hits = [f for f in firsts if f]
            median = statistics.median(hits) if hits else 0
            print(f"{problem[0]:12s} {method:24s} {100.0 * len(hits) / seeds:9.0f} {median:16.0f}", flush=True)


if __name__ == "__main__":
    main()
