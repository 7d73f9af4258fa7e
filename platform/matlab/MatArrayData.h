// What an mxArray holds. Private to this library: callers see only the
// mx functions of MatEngine.h.
#pragma once

#include "matlab/MatEngine.h"

#include <string>
#include <vector>

struct mxArray_tag {
  std::string m_sName;
  std::string m_sClass = "double"; // the engine's class name
  size_t m_nRows = 0;
  size_t m_nCols = 0;
  bool m_bHasData = true;       // false for classes without numeric values
  std::vector<double> m_vData;  // m_nRows * m_nCols values, column order
};
