#!/usr/bin/python3
"""SciPy's optimized Latin hypercube, measured as hyperlat_bench measures the
system's: for every "n m seed" line on standard input, one line
"n m seed smallest-rectilinear-distance phi_p seconds" on standard output.
Points are taken at the centres of their cells (scramble=False), so the levels
are floor(x * n) + 1 and distances are in levels, as in the system's designs."""
import sys
import time

import numpy as np
from scipy.stats import qmc


def measure(levels, p=50.0):
    d = np.abs(levels[:, None, :] - levels[None, :, :]).sum(axis=-1)
    pairs = d[np.triu_indices(len(levels), 1)].astype(float)
    return int(pairs.min()), float((pairs ** -p).sum() ** (1.0 / p))


for line in sys.stdin:
    if not line.strip():
        continue
    n, m, seed = (int(v) for v in line.split())
    start = time.perf_counter()
    x = qmc.LatinHypercube(d=m, scramble=False, optimization="random-cd", seed=seed).random(n)
    seconds = time.perf_counter() - start
    levels = np.floor(x * n).astype(int) + 1
    mind, phip = measure(levels)
    print(n, m, seed, mind, repr(phip), seconds, flush=True)
