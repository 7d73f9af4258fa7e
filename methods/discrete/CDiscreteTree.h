// The branch-and-bound tree: every solved node, ordered by objective in an
// AVL index, with the description of the discrete variables, the
// feasibility tolerance and the incumbent (the best feasible node whose
// discrete variables all sit on discrete values). It chooses the node to
// branch next and the variable to cut, cuts the child's bounds, refuses a
// child that repeats a stored node, and classifies solved nodes.
//
// Order of the index: ascending objective x m_nMinMax (the best node
// first); nodes of equal objective in the order they were last stored
// (insertion ignores the tie-break). Lookups tie-break on the sum of
// squares of the design-variable values, truncated to int, so among
// several nodes of equal objective a lookup can miss the one it wants.
#pragma once

#include <valarray>
#include <vector>

#include "discrete/AVLtree.h"
#include "discrete/CDiscreteNode.h"

class CDiscreteTree : public CAVLTree<CDiscreteNode> {
public:
  // Empty: no variables, no nodes, no incumbent.
  CDiscreteTree();
  // discrete: positions of the discrete variables, ascending (at least one,
  // CMorvErr "m_nNumDiscrete > 0" otherwise); setRef: per design variable 0
  // continuous, -1 integer-valued, k >= 1 member of sets[k - 1]; every set
  // ascending. Sets the process-wide m_nMinMax.
  CDiscreteTree(const std::valarray<int>& discrete, const std::valarray<int>& setRef,
                const std::vector<std::vector<double>>& sets, double conTol, int minMax);
  CDiscreteTree& operator=(CDiscreteTree&& other) noexcept;
  ~CDiscreteTree() override = default;

  // The index's order: objective x m_nMinMax, then (with useX) CompareDVARs.
  static int CompareNodes(const CDiscreteNode* a, const CDiscreteNode* b, const bool useX);
  // (sum of a's squared values) - (sum of b's), truncated toward zero.
  static int CompareDVARs(const CDiscreteNode* a, const CDiscreteNode* b);
  // An empty hook with the shape of a Destroy callback; nothing calls it.
  static void Callback(CDiscreteNode*) {}

  // Stores a heap copy of the node.
  bool AddNode(CDiscreteNode& node);
  bool FindNode(const CDiscreteNode& node) const;
  // Removes and frees the stored node equal to it; false when none.
  bool DeleteNode(CDiscreteNode& node);
  // Stores the node again (removed, then added): it moves behind the nodes
  // of equal objective.
  bool UpdateNode(CDiscreteNode& node);
  // Fills child as the next child of the best open node: number, parent,
  // parent's task, branching variable, values and bounds. False when no
  // open node is left or the chosen one yields no child.
  bool CreateNode(CDiscreteNode& child);
  // Cuts child's bounds on discrete variable k (a position in the list):
  // the up branch for parent's first child, the down branch for its second.
  // False when the parent has both children.
  bool BoundVariable(int k, CDiscreteNode& parent, CDiscreteNode& child);
  // A stored node has exactly the same bounds (no tolerance).
  bool IsDuplicateNode(CDiscreteNode& node);
  // Infeasible, fathomed, discrete or open; a discrete feasible node that is
  // strictly better becomes the incumbent.
  void CheckNode(CDiscreteNode& node);

  const CDiscreteNode& BestNode() const { return m_BestNode; }

  // +1 minimize, -1 maximize; "better" is a smaller objective x m_nMinMax.
  static int m_nMinMax;

  double m_dConTol = 0.0;
  std::vector<std::vector<double>> m_vvdSets;
  int m_nNumDiscrete = 0;
  CDiscreteNode m_BestNode;
  std::vector<int> m_vnDiscrete;
  std::valarray<int> m_vnSetRef;

private:
  // The members of set ref (1-based); CDiscreteSetErr when there is none.
  const std::vector<double>& SetOf(int ref) const;
  bool IsDiscreteValue(int idx, double x) const;
  // The first stored node (in index order) that is still open.
  CDiscreteNode* FirstOpenNode();
};
