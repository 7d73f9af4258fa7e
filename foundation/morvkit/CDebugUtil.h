// Trace dumps of vectors, value arrays and matrices of numbers, each under a
// title, to a stream (usually the log stream fMLog).
//
// Vectors and arrays: "\n<title>\n", then five values a line, each line led by
// the 1-based index of its first value ("%3d) "); doubles "%16.8g  ", ints
// "%10d  ". An empty one prints the title only.
// Matrices: "\n<title>\n", a header of every column number of the matrix
// ("%16d "), a rule of one "---------------- " per column, then one line per
// row ("%4d) " and the elements, doubles "%16.8g ", ints "%10d  ").
//
// Every dump flushes all output streams when done. An exception passing
// through is logged (LException / LGenException) and thrown on unchanged.
#pragma once

#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "CMatrix.h"

class CDebugUtil {
public:
  static void DumpDoubleVector(const std::string& title, FILE* out, const std::vector<double>& v);
  static void DumpDoubleArray(const std::string& title, FILE* out, const std::valarray<double>& v);
  static void DumpIntegerVector(const std::string& title, FILE* out, const std::vector<int>& v);
  static void DumpIntegerArray(const std::string& title, FILE* out, const std::valarray<int>& v);

  // rows and cols limit the rows and the columns of values printed; 0 means
  // all of them. The header always shows every column of the matrix.
  static void DumpDoubleMatrix(const std::string& title, FILE* out, const CMatrix<double>& m, int rows,
                               int cols);
  static void DumpIntegerMatrix(const std::string& title, FILE* out, const CMatrix<int>& m, int rows,
                                int cols);
};
