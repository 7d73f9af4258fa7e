#!/usr/bin/python3
"""NumPy drawing N samples of two normal variables (N(4, 0.4), N(3, 0.3))
and evaluating the polynomial approx_bench's SurfaceSamples evaluates (the
full quadratic of x0 x1 + 0.5 x0^2 - x1), the median of REPS timings.
Run by hand: numpy_surface.py [N [REPS]]. Prints samples per second."""
import sys
import time

import numpy as np

n = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
reps = int(sys.argv[2]) if len(sys.argv) > 2 else 9
rng = np.random.default_rng(1)
c = np.array([0.0, 0.0, -1.0, 0.5, 0.0, 1.0])  # 1, a, b, a^2, b^2, a b
times = []
for _ in range(reps):
    t0 = time.perf_counter()
    a = rng.normal(4.0, 0.4, n)
    b = rng.normal(3.0, 0.3, n)
    y = c[0] + c[1] * a + c[2] * b + c[3] * a * a + c[4] * b * b + c[5] * a * b
    y.sum()
    times.append(time.perf_counter() - t0)
times.sort()
print("NumPy %d samples: median %.6f s, %.3e samples/s" % (n, times[len(times) // 2],
                                                           n / times[len(times) // 2]))
