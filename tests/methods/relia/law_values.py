#!/usr/bin/python3
# Reference values of the four laws of CRandVar, computed with SciPy and
# pasted into randvar_test.cpp (the tests read the stored numbers; SciPy is
# not needed to run them). Run by hand after changing a law or a point:
#   /usr/bin/python3 tests/methods/relia/law_values.py
from scipy import stats

P = [0.001, 0.1, 0.5, 0.9, 0.999]

# (code, p1, p2, p3, frozen law, points x)
LAWS = [
    (0, 4.0, 1.5, 0.0, stats.norm(loc=4.0, scale=1.5), [-1.0, 2.5, 4.0, 6.7]),
    (1, 2.0, 5.0, 0.0, stats.uniform(loc=2.0, scale=3.0), [1.0, 2.0, 3.2, 5.0, 6.0]),
    (2, 5.29, 0.0998, 0.0, stats.lognorm(s=0.0998, scale=2.718281828459045 ** 5.29),
     [150.0, 180.0, 200.0, 240.0]),
    (3, 0.0, 10.0, 2.0, stats.weibull_min(c=2.0, loc=0.0, scale=10.0), [1.0, 5.0, 10.0, 25.0]),
    (3, -2.0, 3.0, 1.5, stats.weibull_min(c=1.5, loc=-2.0, scale=3.0), [-1.0, 0.5, 4.0]),
    (3, 1.0, 2.0, 0.7, stats.weibull_min(c=0.7, loc=1.0, scale=2.0), [1.5, 3.0, 9.0]),
]

def r(v):
    return repr(float(v))

for code, p1, p2, p3, law, xs in LAWS:
    print("    {%d, %s, %s, %s, %s, %s," % (code, r(p1), r(p2), r(p3), r(law.mean()), r(law.std())))
    print("     {%s}," % ", ".join("{%s, %s, %s}" % (r(x), r(law.pdf(x)), r(law.cdf(x))) for x in xs))
    print("     {%s}}," % ", ".join("{%s, %s}" % (r(p), r(law.ppf(p))) for p in P))
