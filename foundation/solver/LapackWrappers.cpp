/*
 * Forwards each call to the Fortran LAPACK routine behind it, keeping no state and checking
 * nothing, so results and status come back through the caller's own pointers. The LU wrappers
 * depend on order: dgetrfloc_ must first fill a and ipiv, which dgetriloc_ or dgetrslocnt_ then
 * takes unchanged.
 */
#include "solver/LapackWrappers.h"

#include <cstddef>

// The system LAPACK, compiled from Fortran: character arguments carry a hidden
// length after the last argument.
extern "C" {
void dgels_(const char* trans, const int* m, const int* n, const int* nrhs, double* a, const int* lda, double* b,
            const int* ldb, double* work, const int* lwork, int* info, std::size_t transLen);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t transLen);
}

namespace {
// Named objects rather than literals, because Fortran takes even a single character by address.
const char kNoTrans = 'N';
const char kTrans = 'T';
} // namespace

void dgelsn_(int* m, int* n, int* nrhs, double* a, int* lda, double* b, int* ldb, double* work, int* lwork,
             int* info) {
  // The final 1 is the flag's hidden length, passed by value. An lwork of -1 goes through as
  // LAPACK's workspace query, answered in work[0].
  dgels_(&kNoTrans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, 1);
}

void dgelst_(int* m, int* n, int* nrhs, double* a, int* lda, double* b, int* ldb, double* work, int* lwork,
             int* info) {
  dgels_(&kTrans, m, n, nrhs, a, lda, b, ldb, work, lwork, info, 1);
}

void dgetrfloc_(int* m, int* n, double* a, int* lda, int* ipiv, int* info) { dgetrf_(m, n, a, lda, ipiv, info); }

void dgetriloc_(int* n, double* a, int* lda, int* ipiv, double* work, int* lwork, int* info) {
  dgetri_(n, a, lda, ipiv, work, lwork, info);
}

void dgetrslocnt_(int* n, int* nrhs, double* a, int* lda, int* ipiv, double* b, int* ldb, int* info) {
  dgetrs_(&kNoTrans, n, nrhs, a, lda, ipiv, b, ldb, info, 1);
}
