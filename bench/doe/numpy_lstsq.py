#!/usr/bin/python3
"""numpy.linalg.lstsq on the shapes of expfit_bench's least-squares solve:
median of 20 timed calls (after one untimed), in microseconds."""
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
