/*
 * Grows the branch-and-bound tree one child at a time. CreateNode takes the first open node in
 * index order, tries its discrete variables in turn, lets BoundVariable cut the child's bounds and
 * passes over a cut that IsDuplicateNode finds stored. A solved child goes through CheckNode
 * before AddNode, because the tree stores a copy and later changes to the caller's object do not
 * reach it. Traversals share one cursor held by the tree, so they must not be nested.
 */
#include "discrete/CDiscreteTree.h"

#include <cfloat>
#include <cmath>

#include "journal/MorvErr.h"

// Static because the static CompareNodes reads it. Constructing a tree sets it for the whole
// process, and a tree filled under the opposite sense would then be searched in the wrong order.
int CDiscreteTree::m_nMinMax = 1;

namespace {

// A value within this of a discrete value is on it.
constexpr double kOnValue = 1e-12;

// Cuts toward zero: 2.7 gives 2 and -2.7 gives -2. The value must fit an int, otherwise the
// conversion is undefined.
int Trunc(double x) { return static_cast<int>(x); }

} // namespace

CDiscreteTree::CDiscreteTree() : CAVLTree(CompareNodes) {}

CDiscreteTree::CDiscreteTree(const std::valarray<int>& discrete, const std::valarray<int>& setRef,
                             const std::vector<std::vector<double>>& sets, double conTol,
                             int minMax)
    : CAVLTree(CompareNodes), m_dConTol(conTol), m_vvdSets(sets),
      m_nNumDiscrete(int(discrete.size())), m_vnDiscrete(std::begin(discrete), std::end(discrete)),
      m_vnSetRef(setRef) {
  if (m_nNumDiscrete <= 0)
    throw CMorvErr(__FILE__, __LINE__, "m_nNumDiscrete > 0");
  m_nMinMax = minMax;
}

CDiscreteTree& CDiscreteTree::operator=(CDiscreteTree&& other) noexcept {
  // The base assignment takes only the index part, so the members below can still be read from
  // other.
  CAVLTree::operator=(std::move(other));
  m_dConTol = other.m_dConTol;
  m_vvdSets = std::move(other.m_vvdSets);
  m_nNumDiscrete = other.m_nNumDiscrete;
  m_BestNode = other.m_BestNode;
  m_vnDiscrete = std::move(other.m_vnDiscrete);
  m_vnSetRef.resize(other.m_vnSetRef.size());
  m_vnSetRef = other.m_vnSetRef;
  return *this;
}

int CDiscreteTree::CompareNodes(const CDiscreteNode* a, const CDiscreteNode* b, const bool useX) {
  if (a->m_dObj * m_nMinMax < b->m_dObj * m_nMinMax)
    return -1;
  // Also when either objective is not a number: such a node sorts last.
  if (a->m_dObj != b->m_dObj)
    return 1;
  return useX ? CompareDVARs(a, b) : 0;
}

// Sums run over a's length, so extra values of b are ignored. Different designs can compare equal:
// (1, 2) and (2, 1) both sum to 5, and sums of 5.9 and 5 differ by 0.9, which truncates to 0.
int CDiscreteTree::CompareDVARs(const CDiscreteNode* a, const CDiscreteNode* b) {
  double sa = 0.0, sb = 0.0;
  for (std::size_t i = 0; i < a->m_vdX.size(); ++i) {
    sa += a->m_vdX[i] * a->m_vdX[i];
    if (i < b->m_vdX.size())
      sb += b->m_vdX[i] * b->m_vdX[i];
  }
  return Trunc(sa - sb);
}

bool CDiscreteTree::AddNode(CDiscreteNode& node) {
  CDiscreteNode* copy = new CDiscreteNode;
  copy->Copy(node);
  if (Insert(copy))
    return true;
  delete copy;
  return false;
}

bool CDiscreteTree::FindNode(const CDiscreteNode& node) const { return Find(&node) != nullptr; }

bool CDiscreteTree::DeleteNode(CDiscreteNode& node) {
  CDiscreteNode* stored = Detach(&node);
  if (!stored)
    return false;
  delete stored; // may be node itself: it is not touched afterwards
  return true;
}

// The copy comes first because node may be the stored object itself, which DeleteNode frees. When
// the lookup finds nothing, nothing is added either.
bool CDiscreteTree::UpdateNode(CDiscreteNode& node) {
  CDiscreteNode copy;
  copy.Copy(node);
  return DeleteNode(node) && AddNode(copy);
}

CDiscreteNode* CDiscreteTree::FirstOpenNode() {
  ProcessInit();
  for (CDiscreteNode* n = ProcessNext(); n; n = ProcessNext())
    if (!n->m_bClosed) {
      ProcessInit();
      return n;
    }
  return nullptr;
}

bool CDiscreteTree::CreateNode(CDiscreteNode& child) {
  CDiscreteNode* p = FirstOpenNode();
  if (!p)
    return false;
  // The scan starts after the parent's own branching variable (at the first
  // for the root) and wraps; a value on one of its bounds is not branched.
  bool found = false;
  // With three variables and a parent cut on position 1, the order is 2, 0, 1, 2. The parent's own
  // position does not change, so its second child starts the scan at the same variable as its
  // first.
  int j = p->m_nBranchVar;
  for (int tried = 0; tried <= m_nNumDiscrete && !found; ++tried) {
    j = (j + 1) % m_nNumDiscrete;
    const std::size_t idx = std::size_t(m_vnDiscrete[std::size_t(j)]);
    child.m_nBranchVar = j;
    if (std::fabs(p->m_vdX[idx] - p->m_vdXL[idx]) <= DBL_EPSILON ||
        std::fabs(p->m_vdXU[idx] - p->m_vdX[idx]) <= DBL_EPSILON)
      continue;
    if (!BoundVariable(j, *p, child))
      continue;
    found = !IsDuplicateNode(child);
  }
  if (!found)
    return false;

  // A number is taken only once a child is found, so failed attempts leave no gaps. The child's
  // own m_nUpChild and m_nDownChild are not reset; the caller's object must still hold -1 there.
  child.m_nNode = CDiscreteNode::m_nNODE++;
  child.m_nParent = p->m_nNode;
  child.m_nParentTask = p->m_nTask;
  // A node has at most two children: up first, then down, then it is closed.
  if (p->m_nUpChild == -1)
    p->m_nUpChild = child.m_nNode;
  else
    p->m_nDownChild = child.m_nNode;
  if (p->m_nDownChild != -1)
    p->m_bClosed = true;
  // Stores the changed parent again and frees the object p points to, so p must not be used after
  // this call.
  return UpdateNode(*p);
}

// For an integer variable at 2.4 the up branch gets lower bound 3 and the down branch upper bound
// 2; at -2.4 they get -2 and -3. For the set 1, 2.5, 4 and x = 3 the cuts are 4 and 2.5. A cut
// beyond the opposite bound is pulled back to it, so the bounds do not cross. The child's start
// value then moves to the nearer new bound: 2.4 becomes 3 in the up branch.
bool CDiscreteTree::BoundVariable(int k, CDiscreteNode& parent, CDiscreteNode& child) {
  child.SetX(parent.m_vdX);
  child.SetXL(parent.m_vdXL);
  child.SetXU(parent.m_vdXU);
  const std::size_t idx = std::size_t(m_vnDiscrete[std::size_t(k)]);
  const double x = parent.m_vdX[idx];
  const int ref = m_vnSetRef[idx];
  if (parent.m_nUpChild == -1) {
    double lower;
    if (ref < 0) {
      lower = x < 0 ? Trunc(x) : Trunc(x) + 1;
    } else {
      const std::vector<double>& v = SetOf(ref);
      lower = child.m_vdXU[idx]; // above every member: the top of the bounds
      if (!v.empty() && x <= v.front())
        lower = v.front();
      else
        for (std::size_t i = 1; i < v.size(); ++i)
          if (v[i] >= x) {
            lower = v[i];
            break;
          }
    }
    child.m_vdXL[idx] = lower > child.m_vdXU[idx] ? child.m_vdXU[idx] : lower;
  } else if (parent.m_nDownChild == -1) {
    double upper;
    if (ref < 0) {
      upper = x < 0 ? Trunc(x) - 1 : Trunc(x);
    } else {
      const std::vector<double>& v = SetOf(ref);
      upper = child.m_vdXL[idx]; // below every member: the bottom of the bounds
      if (!v.empty() && x >= v.back())
        upper = v.back();
      else
        for (std::size_t i = v.size() - 1; i-- > 0;)
          if (v[i] <= x) {
            upper = v[i];
            break;
          }
    }
    child.m_vdXU[idx] = upper < child.m_vdXL[idx] ? child.m_vdXL[idx] : upper;
  } else {
    return false;
  }
  if (child.m_vdX[idx] < child.m_vdXL[idx])
    child.m_vdX[idx] = child.m_vdXL[idx];
  else if (child.m_vdX[idx] > child.m_vdXU[idx])
    child.m_vdX[idx] = child.m_vdXU[idx];
  return true;
}

// Different orders of cuts can lead to the same box, for instance raising A then B, or B then A.
// Cut values are derived the same way each time, so exact comparison recognises them.
bool CDiscreteTree::IsDuplicateNode(CDiscreteNode& node) {
  if (node.m_vdXL.size() == 0)
    return false;
  ProcessInit();
  for (const CDiscreteNode* n = ProcessNext(); n; n = ProcessNext()) {
    if (n->m_vdXL.size() != node.m_vdXL.size() || n->m_vdXU.size() != node.m_vdXU.size())
      continue;
    bool same = true;
    for (std::size_t i = 0; same && i < node.m_vdXL.size(); ++i)
      same = n->m_vdXL[i] == node.m_vdXL[i] && n->m_vdXU[i] == node.m_vdXU[i];
    if (same) {
      ProcessInit();
      return true;
    }
  }
  return false;
}

const std::vector<double>& CDiscreteTree::SetOf(int ref) const {
  if (ref < 1 || std::size_t(ref) > m_vvdSets.size())
    throw CDiscreteSetErr(__FILE__, __LINE__);
  return m_vvdSets[std::size_t(ref - 1)];
}

bool CDiscreteTree::IsDiscreteValue(int idx, double x) const {
  const int ref = m_vnSetRef[std::size_t(idx)];
  // Truncation, not rounding: 2.9999999999999 is not integral.
  if (ref < 0)
    return std::fabs(Trunc(x) - x) <= kOnValue;
  for (double v : SetOf(ref))
    if (std::fabs(x - v) <= kOnValue)
      return true;
  return false;
}

// Changes only node and possibly m_BestNode, not the stored nodes. The sign factor lets one test
// serve both senses: with an incumbent at 10, a node at 12 is closed when minimizing, and one at 8
// when maximizing, since -8 > -10. An equal objective is not closed by that test, but it does not
// replace the incumbent either.
void CDiscreteTree::CheckNode(CDiscreteNode& node) {
  node.m_bDiscrete = false;
  if (node.m_dWorstCon > m_dConTol) {
    node.m_bClosed = true;
    return;
  }
  const bool incumbent = m_BestNode.m_nNode != -1;
  if (incumbent && node.m_dObj * m_nMinMax > m_BestNode.m_dObj * m_nMinMax) {
    node.m_bClosed = true;
    return;
  }
  for (int idx : m_vnDiscrete)
    if (std::size_t(idx) < node.m_vdX.size() && !IsDiscreteValue(idx, node.m_vdX[std::size_t(idx)])) {
      node.m_bClosed = false;
      return;
    }
  node.m_bDiscrete = true;
  node.m_bClosed = true;
  if (!incumbent || node.m_dObj * m_nMinMax < m_BestNode.m_dObj * m_nMinMax)
    m_BestNode.Copy(node);
}
