// Running statistics of a random response whose samples come one at a time
// (population mean and standard deviation, updated per sample), and the
// closeness test that tells whether they have stopped moving.
#pragma once

// a and b match: within tol of each other relative to a, or both within tol
// of 0 when a is.
bool TwoValuesMatch(double a, double b, double tol);

// The mean and population standard deviation of n values (n >= 1; the first
// n - 1 have mean and sd) once x is the nth: into newMean and newSd. True
// when both match the old ones (TwoValuesMatch with tol). CInvalidArgument
// for n below 1.
bool CheckMeanStdDev(double mean, double sd, double x, int n, double tol, double* newMean,
                     double* newSd);
