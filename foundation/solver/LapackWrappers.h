// Thin wrappers over LAPACK in LAPACK's own calling style: every argument by
// address, arrays column-major, the status in info. Each supplies the fixed
// transpose flag itself where the routine takes one and passes everything
// else on unchanged.
//
// LAPACK stops the process on an illegal argument (a leading dimension below
// the row count, a negative size), so callers must pass consistent sizes.
#pragma once

extern "C" {

// dgels with TRANS = "N": least squares (m >= n) or minimum norm (m < n) of A X = B.
void dgelsn_(int* m, int* n, int* nrhs, double* a, int* lda, double* b, int* ldb, double* work, int* lwork,
             int* info);
// dgels with TRANS = "T": the same for the transposed system A**T X = B.
void dgelst_(int* m, int* n, int* nrhs, double* a, int* lda, double* b, int* ldb, double* work, int* lwork,
             int* info);
// dgetrf: LU factorization with partial pivoting; pivot indices from 1.
void dgetrfloc_(int* m, int* n, double* a, int* lda, int* ipiv, int* info);
// dgetri: the inverse from the LU factors of dgetrf.
void dgetriloc_(int* n, double* a, int* lda, int* ipiv, double* work, int* lwork, int* info);
// dgetrs with TRANS = "N": solves A X = B from the LU factors of dgetrf.
void dgetrslocnt_(int* n, int* nrhs, double* a, int* lda, int* ipiv, double* b, int* ldb, int* info);

}
