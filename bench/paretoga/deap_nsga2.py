#!/usr/bin/env python3
"""DEAP's NSGA-II on ZDT1, ZDT2 or ZDT3, with the operators and settings of
the comparison (nsga_bench.cpp): bounded simulated binary crossover and
polynomial mutation on [0, 1]^n, DEAP's tournament on dominance and
crowding, elitist selection of parents and offspring.

    deap_nsga2.py PROBLEM SEED N MU NGEN CXPB ETA_C MUTPB ETA_M

Prints one line: the final front's hypervolume against (1, 1), then the
analyses made when the first front first reached 0.95 of EXACT (-1 when it
never did), where EXACT is the exact front's hypervolume given as the
tenth argument.
"""
import math
import random
import sys

from deap import base, creator, tools


def zdt(name, x):
    n = len(x)
    g = 1.0 + 9.0 * sum(x[1:]) / (n - 1)
    f1 = x[0]
    if name == "zdt1":
        h = 1.0 - math.sqrt(f1 / g)
    elif name == "zdt2":
        h = 1.0 - (f1 / g) ** 2
    else:
        h = 1.0 - math.sqrt(f1 / g) - (f1 / g) * math.sin(10.0 * math.pi * f1)
    return f1, g * h


def hypervolume(points):
    inside = sorted((a, b) for a, b in points if a < 1.0 and b < 1.0)
    area, lowest = 0.0, 1.0
    for a, b in inside:
        if b < lowest:
            area += (1.0 - a) * (lowest - b)
            lowest = b
    return area


def main():
    name, seed = sys.argv[1], int(sys.argv[2])
    n, mu, ngen = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    cxpb, eta_c, mutpb, eta_m = (float(sys.argv[6]), float(sys.argv[7]),
                                 float(sys.argv[8]), float(sys.argv[9]))
    exact = float(sys.argv[10])
    random.seed(seed)
    creator.create("FitnessMin", base.Fitness, weights=(-1.0, -1.0))
    creator.create("Individual", list, fitness=creator.FitnessMin)
    tb = base.Toolbox()
    tb.register("individual", tools.initIterate, creator.Individual,
                lambda: [random.random() for _ in range(n)])
    tb.register("evaluate", lambda ind: zdt(name, ind))
    tb.register("mate", tools.cxSimulatedBinaryBounded, low=0.0, up=1.0, eta=eta_c)
    tb.register("mutate", tools.mutPolynomialBounded, low=0.0, up=1.0, eta=eta_m, indpb=mutpb)
    tb.register("select", tools.selNSGA2)

    analyses, reached = 0, -1

    def evaluate(individuals):
        nonlocal analyses
        for ind in individuals:
            ind.fitness.values = tb.evaluate(ind)
            analyses += 1

    def front_hv(pop):
        first = tools.sortNondominated(pop, len(pop), first_front_only=True)[0]
        return hypervolume([ind.fitness.values for ind in first])

    pop = [tb.individual() for _ in range(mu)]
    evaluate(pop)
    pop = tb.select(pop, len(pop))
    if front_hv(pop) >= 0.95 * exact:
        reached = analyses
    for _ in range(1, ngen):
        offspring = [tb.clone(ind) for ind in tools.selTournamentDCD(pop, len(pop))]
        for a, b in zip(offspring[::2], offspring[1::2]):
            if random.random() <= cxpb:
                tb.mate(a, b)
            tb.mutate(a)
            tb.mutate(b)
            del a.fitness.values, b.fitness.values
        evaluate(offspring)
        pop = tb.select(pop + offspring, mu)
        if reached < 0 and front_hv(pop) >= 0.95 * exact:
            reached = analyses
    print("%.6f %d" % (front_hv(pop), reached))


if __name__ == "__main__":
    main()
