"""SciPy's side of the gradient-module comparison: SLSQP on the problems
dgo_bench hands over, every function value an analysis-program process and
every gradient forward differences of the system's step.

    scipy_slsqp.py PROBLEMS

PROBLEMS has one problem a line, fields separated by "|": name; the analysis
program and its arguments; start; lower; upper (1e30 in magnitude: no bound);
the limits of the responses after the objective, three values each: lower,
upper (1e30 in magnitude: none; equal: an equality) and scale; the relative
and the smallest finite-difference step. Each analysis runs in a fresh
folder, reads dvar.mef and writes resp.mef. Prints, per problem, one line per
analysis in the order they ran, "R name r0 r1 ..." (no values: the analysis
failed), then "E name final_f final_worst_constraint seconds success
message" (success 1 when SciPy says it succeeded, else 0); "M text" when
SciPy is missing. dgo_bench applies the comparison's criterion to these
lines.
"""
import os
import subprocess
import sys
import tempfile
import time

try:
    import numpy as np
    from scipy.optimize import minimize
except ImportError as e:
    print("M SciPy is not importable by %s (%s)" % (sys.executable, e))
    sys.exit(0)


FREE = 1e30  # the design database's no-bound magnitude


def fd_step(x, lower, upper, rel, least):
    # The system's forward step (FDStep in libEvalKit): keep in step.
    h = max(abs(rel * x), least)
    room_up, room_down = upper - x, x - lower
    return h if h <= room_up or room_up >= room_down else -h


class Problem:
    def __init__(self, line):
        f = [s.split() for s in line.rstrip("\n").split("|")]
        self.name = f[0][0]
        self.argv = f[1]
        self.start, self.lower, self.upper, limits = (
            np.array([float(v) for v in f[k]]) for k in range(2, 6))
        self.rel, self.least = (float(v) for v in f[6])
        self.responses = len(limits) // 3
        # The sides of the limits as the system computes them, <= 0 (or = 0)
        # where satisfied: (response, sign, bound, scale) with the value
        # sign * (r - bound) / scale.
        self.ineq, self.eq = [], []
        for k in range(self.responses):
            lower, upper, scale = limits[3 * k:3 * k + 3]
            if lower == upper:
                self.eq.append((k + 1, 1.0, upper, scale))
                continue
            if upper < FREE:
                self.ineq.append((k + 1, 1.0, upper, scale))
            if lower > -FREE:
                self.ineq.append((k + 1, -1.0, lower, scale))
        self.cache = {}

    def analyse(self, x, noted=True):
        key = tuple(x)
        if key in self.cache:
            return self.cache[key]
        with open("dvar.mef", "w") as out:
            out.writelines("%.17g\n" % v for v in x)
        if os.path.exists("resp.mef"):
            os.remove("resp.mef")
        r = None
        if subprocess.run(self.argv).returncode == 0:
            with open("resp.mef") as inp:
                values = [float(v) for v in inp.read().split()]
            if len(values) >= self.responses + 1:
                r = np.array(values)
        if noted:
            print("R %s %s" % (self.name, "" if r is None else
                               " ".join("%.17g" % v for v in r)))
        if r is None:  # a failed analysis is far beyond every bound
            r = np.full(self.responses + 1, 1e30)
        self.cache[key] = r
        return r

    @staticmethod
    def values(sides, r):
        # SciPy's sign: >= 0 (or = 0) where satisfied
        return np.array([-sign * (r[k] - b) / s for k, sign, b, s in sides])

    @staticmethod
    def gradients(sides, jac):
        return np.array([-sign * jac[k] / s for k, sign, b, s in sides])

    def worst(self, r):
        v = [-x for x in self.values(self.ineq, r)] + [abs(x) for x in self.values(self.eq, r)]
        return max(v) if v else -1e30

    def jacobian(self, x):
        r0 = self.analyse(x)
        jac = np.zeros((len(r0), len(x)))
        for i in range(len(x)):
            moved = np.array(x, dtype=float)
            h = fd_step(x[i], self.lower[i], self.upper[i], self.rel, self.least)
            moved[i] += h
            jac[:, i] = (self.analyse(moved) - r0) / h
        return jac

    def solve(self):
        cons = []
        for kind, sides in (("ineq", self.ineq), ("eq", self.eq)):
            if sides:
                cons.append({"type": kind,
                             "fun": lambda x, s=sides: self.values(s, self.analyse(x)),
                             "jac": lambda x, s=sides: self.gradients(s, self.jacobian(x))})
        def bound(b):
            return None if abs(b) >= FREE else b
        start = time.perf_counter()
        res = minimize(lambda x: self.analyse(x)[0], self.start, method="SLSQP",
                       jac=lambda x: self.jacobian(x)[0],
                       bounds=[(bound(a), bound(b)) for a, b in zip(self.lower, self.upper)],
                       constraints=cons, options={"ftol": 1e-10, "maxiter": 200})
        seconds = time.perf_counter() - start
        # Outside the count and the time: only to report the answer.
        worst = float(self.worst(self.analyse(res.x, noted=False)))
        print("E %s %.17g %.17g %.6f %d SciPy %s" % (
            self.name, res.fun, worst, seconds, 1 if res.success else 0,
            " ".join(str(res.message).split())))


def main():
    with open(sys.argv[1]) as spec:
        problems = [Problem(line) for line in spec if line.strip()]
    for p in problems:
        with tempfile.TemporaryDirectory(prefix="dgo_bench_scipy_") as folder:
            os.chdir(folder)
            p.solve()
            sys.stdout.flush()


if __name__ == "__main__":
    main()
