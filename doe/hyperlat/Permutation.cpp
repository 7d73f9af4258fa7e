/*
 * Draws each new order through a temporary CombinatorialAnalysis built on the member generator.
 */
#include "hyperlat/Permutation.h"

#include "hyperlat/CombinatorialAnalysis.h"

Permutation::Permutation(int n) : m_n(n), m_generator(true) { m_generator = CRand(false); }

std::vector<double> Permutation::refresh() {
  return CombinatorialAnalysis<double>(m_generator).getRandomPermutation(m_n);
}
