/*
 * Creates, describes and frees the matrices exchanged with the engine; whoever holds one releases
 * it through mxDestroyArray.
 */
#include "matlab/MatArrayData.h"

extern "C" {

mxArray* mxCreateDoubleMatrix(size_t m, size_t n, mxComplexity complexity) {
  // Storage holds real values only, so a complex request gets null.
  if (complexity != mxREAL)
    return nullptr;
  auto* array = new mxArray;
  array->m_nRows = m;
  array->m_nCols = n;
  array->m_vData.assign(m * n, 0.0);
  return array;
}

void mxSetName(mxArray* array, const char* name) { array->m_sName = name ? name : ""; }

// The pointer goes stale once the array is renamed or destroyed.
const char* mxGetName(const mxArray* array) { return array->m_sName.c_str(); }

bool mxIsDouble(const mxArray* array) { return array->m_sClass == "double"; }

size_t mxGetM(const mxArray* array) { return array->m_nRows; }

size_t mxGetN(const mxArray* array) { return array->m_nCols; }

double* mxGetPr(const mxArray* array) {
  // Empty matrices and classes without numeric values both yield null.
  if (!array->m_bHasData || array->m_vData.empty())
    return nullptr;
  // The engine interface hands out writable data through a const array.
  return const_cast<double*>(array->m_vData.data());
}

void mxDestroyArray(mxArray* array) { delete array; }

} // extern "C"
