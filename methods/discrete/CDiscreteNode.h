// One node of the branch-and-bound search: bounds on the independent design
// variables, the solution of the continuous sub-problem inside them (the
// start design while the node is unsolved) and the node's place in the tree.
// Every node of one search has arrays of the same length, the number of
// independent design variables of the task.
#pragma once

#include <valarray>

class CDiscreteNode {
public:
  // Number -1: the empty incumbent.
  CDiscreteNode() = default;
  // Takes the next number of the process-wide counter.
  explicit CDiscreteNode(int parent);

  // Copies every member; the source's three arrays must have equal lengths
  // (CMorvErr "nS1 == nS2" / "nS2 == nS3" otherwise).
  void Copy(const CDiscreteNode& other);

  void GetX(std::valarray<double>& v) const { v.resize(m_vdX.size()); v = m_vdX; }
  void GetXL(std::valarray<double>& v) const { v.resize(m_vdXL.size()); v = m_vdXL; }
  void GetXU(std::valarray<double>& v) const { v.resize(m_vdXU.size()); v = m_vdXU; }
  void SetX(const std::valarray<double>& v) { m_vdX.resize(v.size()); m_vdX = v; }
  void SetXL(const std::valarray<double>& v) { m_vdXL.resize(v.size()); m_vdXL = v; }
  void SetXU(const std::valarray<double>& v) { m_vdXU.resize(v.size()); m_vdXU = v; }

  // Process-wide node counter: 0 at load, never reset, so node numbers go
  // on across the searches of one process.
  static int m_nNODE;

  int m_nNode = -1;
  int m_nParent = -1;     // -1: the root
  int m_nUpChild = -1;    // first child, the branch that raises a lower bound
  int m_nDownChild = -1;  // second child, the branch that lowers an upper bound
  bool m_bDiscrete = false; // every discrete variable sits on a discrete value
  bool m_bClosed = false;   // not branched (any more)
  int m_nTask = -1;         // task holding the node's solution
  int m_nParentTask = -1;   // m_nTask of the parent node
  int m_nBranchVar = -1;    // position in the discrete-variable list cut from the parent
  double m_dObj = 0.0;
  double m_dWorstCon = 0.0;
  std::valarray<double> m_vdX, m_vdXL, m_vdXU;
};
