#!/usr/bin/python3
"""OpenTURNS beside the reliability benchmark (benchmark only): the same two
problems, ProbabilitySimulationAlgorithm with MonteCarloExperiment or
LHSExperiment, RUNS independent runs of N samples each (one block of N, so
that a Latin hypercube stratifies all N samples), seeds 1 .. RUNS.

    openturns_pf.py RUNS N [N ...]

Prints one summary line per problem, method and N in the form of
pf_variance's.
"""
import math
import sys
import time

import openturns as ot

SQ2 = math.sqrt(2.0)

PROBLEMS = {
    # R ~ N(5, 0.8), S ~ N(2, 0.6): beta 3.
    "rs": (["r", "s"], "r - s", [5.0, 2.0], [0.8, 0.6], 1.3498980316e-3),
    # The four-branch series system, k = 7: the system fails when the
    # smallest branch does.
    "fb": (["x1", "x2"],
           "min(min(3 + (x1 - x2)^2 / 10 - (x1 + x2) / sqrt(2), "
           "3 + (x1 - x2)^2 / 10 + (x1 + x2) / sqrt(2)), "
           "min((x1 - x2) + 7 / sqrt(2), (x2 - x1) + 7 / sqrt(2)))",
           [0.0, 0.0], [1.0, 1.0], 2.2232e-3),
}


def one_run(name, method, n, seed):
    names, formula, means, sds, _ = PROBLEMS[name]
    ot.RandomGenerator.SetSeed(seed)
    g = ot.SymbolicFunction(names, [formula])
    dist = ot.ComposedDistribution([ot.Normal(m, s) for m, s in zip(means, sds)])
    x = ot.RandomVector(dist)
    y = ot.CompositeRandomVector(g, x)
    event = ot.ThresholdEvent(y, ot.Less(), 0.0)
    experiment = ot.MonteCarloExperiment() if method == 0 else ot.LHSExperiment()
    algo = ot.ProbabilitySimulationAlgorithm(event, experiment)
    algo.setBlockSize(n)
    algo.setMaximumOuterSampling(1)
    algo.setMaximumCoefficientOfVariation(0.0)
    algo.run()
    return algo.getResult().getProbabilityEstimate()


def main():
    runs = int(sys.argv[1])
    for name in ("rs", "fb"):
        exact = PROBLEMS[name][4]
        for method in (0, 1):
            for n in (int(a) for a in sys.argv[2:]):
                start = time.perf_counter()
                pf = [one_run(name, method, n, seed) for seed in range(1, runs + 1)]
                seconds = (time.perf_counter() - start) / runs
                mean = sum(pf) / runs
                var = sum((v - mean) ** 2 for v in pf) / (runs - 1)
                binomial = exact * (1.0 - exact) / n
                cv = math.sqrt(var) / mean
                print("summary %s method %d N %d runs %d mean %.6g var %.4g p(1-p)/N %.4g "
                      "ratio %.3f cv %.4f N(cv 10%%) %.0f s/run %.3f"
                      % (name, method, n, runs, mean, var, binomial, var / binomial, cv,
                         n * (cv / 0.1) ** 2, seconds), flush=True)


if __name__ == "__main__":
    main()
