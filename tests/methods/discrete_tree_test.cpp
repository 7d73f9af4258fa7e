// The ordered index of the branch and bound (the AVL tree template) and the
// node rules of its tree: which node is branched, how a child's bounds are
// cut, which children are refused, how a solved node is classified.
#include <algorithm>
#include <cfloat>
#include <map>
#include <random>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "discrete/AVLtree.h"
#include "discrete/CDiscreteTree.h"

namespace {

// ---- The AVL tree template ----

struct Item {
  int key;
  int tag; // the tie-break of lookups; insertion order among equal keys
  static int live;
  Item(int k, int t) : key(k), tag(t) { ++live; }
  ~Item() { --live; }
};
int Item::live = 0;

int CompareItems(const Item* a, const Item* b, const bool useTag) {
  if (a->key != b->key)
    return a->key < b->key ? -1 : 1;
  return useTag ? a->tag - b->tag : 0;
}

// The tree with its shape open to the checks.
class Probe : public CAVLTree<Item> {
public:
  Probe() : CAVLTree(CompareItems) {}

  // The items in walk order as (key, tag).
  std::vector<std::pair<int, int>> Walk() {
    std::vector<std::pair<int, int>> out;
    ProcessInit();
    for (Item* i = ProcessNext(); i; i = ProcessNext())
      out.emplace_back(i->key, i->tag);
    return out;
  }
  int Height() const { return Check(Root()); }

private:
  // The height of the subtree; fails the test where a stored balance is not
  // the true one or exceeds 1.
  static int Check(const Node* n) {
    if (!n)
      return 0;
    const int l = Check(n->left), r = Check(n->right);
    EXPECT_EQ(n->m_cBalance, r - l) << "at key " << n->data->key;
    EXPECT_LE(std::abs(r - l), 1) << "at key " << n->data->key;
    return 1 + std::max(l, r);
  }
};

TEST(AVLTree, InsertRemoveAndOrder) {
  struct Case {
    const char* what;
    std::vector<int> inserts; // keys; the tag is the insertion position
    std::vector<std::pair<int, int>> removes; // (key, tag) looked up with the tie-break
    std::vector<std::pair<int, int>> order;   // the walk afterwards
    int height;
  };
  const Case cases[] = {
      {"ascending 1 to 7 is perfectly balanced", {1, 2, 3, 4, 5, 6, 7}, {},
       {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}}, 3},
      {"descending", {7, 6, 5, 4, 3, 2, 1}, {},
       {{1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}, {7, 0}}, 3},
      {"equal keys keep their insertion order", {5, 5, 5}, {}, {{5, 0}, {5, 1}, {5, 2}}, 2},
      {"equal keys among others", {3, 5, 1, 5, 3, 5}, {},
       {{1, 2}, {3, 0}, {3, 4}, {5, 1}, {5, 3}, {5, 5}}, 3},
      {"double rotations", {10, 5, 7, 20, 15}, {}, {{5, 1}, {7, 2}, {10, 0}, {15, 4}, {20, 3}}, 3},
      {"remove a leaf", {2, 1, 3}, {{3, 2}}, {{1, 1}, {2, 0}}, 2},
      {"remove the root with two children", {2, 1, 3}, {{2, 0}}, {{1, 1}, {3, 2}}, 2},
      {"remove rebalances", {4, 2, 6, 1, 3, 5, 7, 8}, {{1, 3}, {3, 4}, {2, 1}},
       {{4, 0}, {5, 5}, {6, 2}, {7, 6}, {8, 7}}, 3},
      {"remove one of equal keys by its tag", {5, 5, 5}, {{5, 1}}, {{5, 0}, {5, 2}}, 2},
      {"remove everything", {1, 2, 3}, {{2, 1}, {1, 0}, {3, 2}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe tree;
    for (std::size_t i = 0; i < c.inserts.size(); ++i) {
      Item* item = new Item(c.inserts[i], int(i));
      EXPECT_EQ(tree.Insert(item), item);
    }
    for (const auto& [key, tag] : c.removes) {
      const Item probe(key, tag);
      Item* gone = tree.Detach(&probe);
      ASSERT_NE(gone, nullptr) << key << "/" << tag;
      EXPECT_EQ(gone->tag, tag);
      delete gone;
    }
    EXPECT_EQ(tree.Walk(), c.order);
    EXPECT_EQ(tree.NumNodes(), int(c.order.size()));
    EXPECT_EQ(tree.Height(), c.height);
  }
  EXPECT_EQ(Item::live, 0); // every item still stored was deleted with its tree
}

TEST(AVLTree, EmptyMissingAndWalks) {
  Probe tree;
  const Item key(1, 0);
  EXPECT_EQ(tree.Find(&key), nullptr);
  EXPECT_EQ(tree.Detach(&key), nullptr);
  EXPECT_EQ(tree.ProcessNext(), nullptr);

  for (int k : {2, 4, 6})
    tree.Insert(new Item(k, k));
  const Item absent(4, 99); // an equal key, but not the stored item's tag
  EXPECT_EQ(tree.Detach(&absent), nullptr);
  EXPECT_EQ(tree.NumNodes(), 3);
  const Item present(4, 4);
  ASSERT_NE(tree.Find(&present), nullptr);
  EXPECT_EQ(tree.Find(&present)->tag, 4);

  // A restart in the middle of a walk begins at the smallest item again.
  tree.ProcessInit();
  EXPECT_EQ(tree.ProcessNext()->key, 2);
  EXPECT_EQ(tree.ProcessNext()->key, 4);
  tree.ProcessInit();
  EXPECT_EQ(tree.ProcessNext()->key, 2);
  EXPECT_EQ(tree.ProcessNext()->key, 4);
  EXPECT_EQ(tree.ProcessNext()->key, 6);
  EXPECT_EQ(tree.ProcessNext(), nullptr);
  // After the end a new walk starts by itself.
  EXPECT_EQ(tree.ProcessNext()->key, 2);

  // Destroy hands the items to a callback instead of deleting them.
  static std::vector<int> handed;
  handed.clear();
  tree.Destroy([](Item* i) { handed.push_back(i->key); delete i; }, nullptr);
  std::sort(handed.begin(), handed.end());
  EXPECT_EQ(handed, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(tree.NumNodes(), 0);
  EXPECT_EQ(tree.ProcessNext(), nullptr);
}

// Random inserts and removes against a reference multiset: the walk, the
// count and every balance stay right.
TEST(AVLTree, RandomOperationsKeepTheInvariants) {
  std::mt19937 random(12345);
  Probe tree;
  std::multimap<int, int> reference; // key -> tag, equal keys in insertion order
  int tag = 0;
  for (int step = 0; step < 3000; ++step) {
    const int key = int(random() % 40);
    if (random() % 3 != 0 || reference.empty()) {
      tree.Insert(new Item(key, tag));
      reference.emplace(key, tag++);
    } else {
      auto at = reference.begin();
      std::advance(at, random() % reference.size());
      const Item probe(at->first, at->second);
      Item* gone = tree.Detach(&probe);
      ASSERT_NE(gone, nullptr);
      delete gone;
      reference.erase(at);
    }
    if (step % 100 == 0 || step == 2999) {
      const std::vector<std::pair<int, int>> expected(reference.begin(), reference.end());
      ASSERT_EQ(tree.Walk(), expected);
      tree.Height(); // checks every balance
    }
  }
  EXPECT_EQ(tree.NumNodes(), int(reference.size()));
}

// ---- The node tree ----

using V = std::valarray<double>;

CDiscreteNode Solved(int number, double obj, double worst, const V& x, const V& xl, const V& xu) {
  CDiscreteNode n;
  n.m_nNode = number;
  n.m_nTask = 100 + number;
  n.m_dObj = obj;
  n.m_dWorstCon = worst;
  n.SetX(x);
  n.SetXL(xl);
  n.SetXU(xu);
  return n;
}

// Discrete variables 0 (integer) and 1 (set {1, 2, 4, 8}), variable 2
// continuous.
CDiscreteTree ThreeVariableTree(int minMax = 1, double conTol = 0.003) {
  return CDiscreteTree(std::valarray<int>{0, 1}, std::valarray<int>{-1, 1, 0},
                       {{1.0, 2.0, 4.0, 8.0}}, conTol, minMax);
}

TEST(DiscreteTree, BoundCuts) {
  struct Case {
    const char* what;
    int k;        // position in the discrete list
    double x;     // the parent's value of that variable
    double lower, upper;   // its bounds
    double upLower;        // first child: new lower bound
    double downUpper;      // second child: new upper bound
  };
  const Case cases[] = {
      {"integer 2.5", 0, 2.5, -10, 10, 3, 2},
      {"integer -2.5", 0, -2.5, -10, 10, -2, -3},
      {"integer 3", 0, 3.0, -10, 10, 4, 3},
      {"integer -3", 0, -3.0, -10, 10, -3, -4},
      {"integer cut beyond the bounds stays inside", 0, 4.5, 0, 4.5, 4.5, 4},
      {"set between members", 1, 3.0, 1, 8, 4, 2},
      {"set on a member: both children keep it", 1, 4.0, 1, 8, 4, 4},
      {"set below the first member", 1, 1.0, 1, 8, 1, 1},
      {"set at the last member", 1, 8.0, 1, 8, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDiscreteTree tree = ThreeVariableTree();
    V x{0.5, 2.0, 0.5}, xl{-10, 1, 0}, xu{10, 8, 1};
    const std::size_t idx = std::size_t(c.k);
    x[idx] = c.x;
    xl[idx] = c.lower;
    xu[idx] = c.upper;
    CDiscreteNode parent = Solved(0, 1.0, 0.0, x, xl, xu);
    CDiscreteNode up, down;
    ASSERT_TRUE(tree.BoundVariable(c.k, parent, up));
    EXPECT_EQ(up.m_vdXL[idx], c.upLower);
    EXPECT_EQ(up.m_vdXU[idx], c.upper);
    EXPECT_GE(up.m_vdX[idx], up.m_vdXL[idx]); // the value moved into the new bounds
    parent.m_nUpChild = 1;
    ASSERT_TRUE(tree.BoundVariable(c.k, parent, down));
    EXPECT_EQ(down.m_vdXL[idx], c.lower);
    EXPECT_EQ(down.m_vdXU[idx], c.downUpper);
    EXPECT_LE(down.m_vdX[idx], down.m_vdXU[idx]);
    // The other variables keep the parent's bounds.
    EXPECT_EQ(down.m_vdXL[2], 0.0);
    EXPECT_EQ(down.m_vdXU[2], 1.0);
    parent.m_nDownChild = 2;
    EXPECT_FALSE(tree.BoundVariable(c.k, parent, down));
  }
}

// A root with two integer variables, the first on its lower bound 1 and
// the second at 2.5 inside [0, 5]: the first child is cut on the second
// variable upwards, the second child on the same variable downwards, and
// the root is closed after it.
TEST(DiscreteTree, BranchingOrderOfARoot) {
  CDiscreteTree tree(std::valarray<int>{0, 1}, std::valarray<int>{-1, -1}, {}, 0.003, 1);
  CDiscreteNode root = Solved(-1, 10.0, 0.0, {1.0, 2.5}, {1.0, 0.0}, {5.0, 5.0});
  root.m_nNode = CDiscreteNode::m_nNODE++;
  tree.CheckNode(root);
  EXPECT_FALSE(root.m_bDiscrete);
  EXPECT_FALSE(root.m_bClosed);
  ASSERT_TRUE(tree.AddNode(root));

  CDiscreteNode child;
  ASSERT_TRUE(tree.CreateNode(child));
  EXPECT_EQ(child.m_nBranchVar, 1);
  EXPECT_EQ(child.m_nParent, root.m_nNode);
  EXPECT_EQ(child.m_nParentTask, root.m_nTask);
  EXPECT_EQ(child.m_nNode, root.m_nNode + 1);
  EXPECT_EQ(child.m_vdXL[1], 3.0);
  EXPECT_EQ(child.m_vdXU[1], 5.0);
  EXPECT_EQ(child.m_vdX[1], 3.0);

  CDiscreteNode second;
  ASSERT_TRUE(tree.CreateNode(second));
  EXPECT_EQ(second.m_nBranchVar, 1);
  EXPECT_EQ(second.m_nNode, root.m_nNode + 2);
  EXPECT_EQ(second.m_vdXL[1], 0.0);
  EXPECT_EQ(second.m_vdXU[1], 2.0);

  // The stored root records both children and is closed: nothing is left.
  CDiscreteNode third;
  EXPECT_FALSE(tree.CreateNode(third));
  ASSERT_TRUE(tree.FindNode(root));
}

// The best open node is branched first; of two with equal objectives the
// one stored first.
TEST(DiscreteTree, BestOpenNodeFirst) {
  for (int minMax : {1, -1}) {
    SCOPED_TRACE(minMax);
    CDiscreteTree tree(std::valarray<int>{0}, std::valarray<int>{-1}, {}, 0.003, minMax);
    // Objectives 5 (twice, different designs) and 3, none discrete.
    CDiscreteNode a = Solved(1, 5.0, 0.0, {1.5}, {0}, {9});
    CDiscreteNode b = Solved(2, 5.0, 0.0, {6.5}, {0}, {9});
    CDiscreteNode c = Solved(3, 3.0, 0.0, {2.5}, {0}, {9});
    for (CDiscreteNode* n : {&a, &b, &c}) {
      tree.CheckNode(*n);
      ASSERT_TRUE(tree.AddNode(*n));
    }
    CDiscreteNode child;
    ASSERT_TRUE(tree.CreateNode(child));
    // Minimizing, 3 is best; maximizing, 5: the first stored of the two.
    EXPECT_EQ(child.m_nParent, minMax == 1 ? 3 : 1);
  }
}

TEST(DiscreteTree, Classification) {
  struct Case {
    const char* what;
    int minMax;
    double obj, worst;
    V x;
    bool discrete, closed, incumbent; // incumbent: it replaced the one of obj 10
  };
  const V on{3.0, 4.0, 0.3};
  const Case cases[] = {
      {"discrete and better", 1, 9.0, 0.0, on, true, true, true},
      {"worst constraint equal to the tolerance is feasible", 1, 9.0, 0.003, on, true, true, true},
      {"above the tolerance: infeasible", 1, 1.0, 0.0031, on, false, true, false},
      {"worse than the incumbent: fathomed", 1, 11.0, 0.0, {2.5, 4.0, 0.3}, false, true, false},
      {"equal to the incumbent keeps the older", 1, 10.0, 0.0, on, true, true, false},
      {"maximizing, larger is better", -1, 11.0, 0.0, on, true, true, true},
      {"maximizing, smaller is fathomed", -1, 9.0, 0.0, {2.5, 4.0, 0.3}, false, true, false},
      {"integer below an integer by truncation", 1, 9.0, 0.0, {2.9999999999999, 4.0, 0.3}, false,
       false, false},
      {"integer just above an integer", 1, 9.0, 0.0, {3.0000000000001, 4.0, 0.3}, true, true, true},
      {"set value within 1e-12 of a member", 1, 9.0, 0.0, {3.0, 4.0 + 5e-13, 0.3}, true, true, true},
      {"set value off every member", 1, 9.0, 0.0, {3.0, 4.5, 0.3}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDiscreteTree tree = ThreeVariableTree(c.minMax);
    CDiscreteNode first = Solved(1, 10.0, 0.0, on, {0, 1, 0}, {9, 8, 1});
    tree.CheckNode(first);
    ASSERT_EQ(tree.BestNode().m_nNode, 1);
    CDiscreteNode n = Solved(2, c.obj, c.worst, c.x, {0, 1, 0}, {9, 8, 1});
    tree.CheckNode(n);
    EXPECT_EQ(n.m_bDiscrete, c.discrete);
    EXPECT_EQ(n.m_bClosed, c.closed);
    EXPECT_EQ(tree.BestNode().m_nNode, c.incumbent ? 2 : 1);
  }
  // The first feasible discrete node becomes the incumbent; an infeasible
  // one never does.
  CDiscreteTree tree = ThreeVariableTree();
  CDiscreteNode infeasible = Solved(1, 1.0, 0.5, on, {0, 1, 0}, {9, 8, 1});
  tree.CheckNode(infeasible);
  EXPECT_EQ(tree.BestNode().m_nNode, -1);
}

// A cut whose bounds equal those of a stored node is not made: the scan
// goes on to the next variable.
TEST(DiscreteTree, DuplicateBoundsAreSkipped) {
  CDiscreteTree tree(std::valarray<int>{0, 1}, std::valarray<int>{-1, -1}, {}, 0.003, 1);
  CDiscreteNode root = Solved(1, 1.0, 0.0, {2.5, 2.5}, {0, 0}, {5, 5});
  tree.CheckNode(root);
  ASSERT_TRUE(tree.AddNode(root));
  // A stored node already has the bounds of the root's up cut on variable 0.
  CDiscreteNode earlier = Solved(2, 4.0, 0.0, {3.0, 2.5}, {3, 0}, {5, 5});
  tree.CheckNode(earlier);
  ASSERT_TRUE(tree.AddNode(earlier));
  EXPECT_TRUE(tree.IsDuplicateNode(earlier));

  CDiscreteNode child;
  ASSERT_TRUE(tree.CreateNode(child));
  EXPECT_EQ(child.m_nBranchVar, 1);
  EXPECT_EQ(child.m_vdXL[0], 0.0);
  EXPECT_EQ(child.m_vdXL[1], 3.0);
  CDiscreteNode empty;
  EXPECT_FALSE(tree.IsDuplicateNode(empty));
}

TEST(DiscreteTree, CompareNodes) {
  struct Case {
    int minMax;
    double a, b;
    V xa, xb;
    bool useX;
    int expected; // sign
  };
  const Case cases[] = {
      {1, 1.0, 2.0, {0}, {0}, false, -1},
      {1, 2.0, 1.0, {0}, {0}, false, 1},
      {-1, 2.0, 1.0, {0}, {0}, false, -1},
      {1, 1.0, 1.0, {3.0}, {1.0}, false, 0},
      {1, 1.0, 1.0, {3.0}, {1.0}, true, 1},      // 9 - 1
      {1, 1.0, 1.0, {1.2}, {1.0}, true, 0},      // 1.44 - 1 truncates to 0
      {1, 1.0, NAN, {0}, {0}, false, 1},
  };
  for (const Case& c : cases) {
    CDiscreteTree::m_nMinMax = c.minMax;
    CDiscreteNode a = Solved(1, c.a, 0, c.xa, c.xa, c.xa), b = Solved(2, c.b, 0, c.xb, c.xb, c.xb);
    const int got = CDiscreteTree::CompareNodes(&a, &b, c.useX);
    EXPECT_EQ((got > 0) - (got < 0), c.expected) << c.a << " " << c.b << " " << c.useX;
  }
  CDiscreteTree::m_nMinMax = 1;
}

TEST(DiscreteTree, Preconditions) {
  EXPECT_THROW(CDiscreteTree(std::valarray<int>{}, std::valarray<int>{}, {}, 0.0, 1), CMorvErr);
  CDiscreteNode bad;
  bad.SetX(V{1.0, 2.0});
  bad.SetXL(V{1.0});
  CDiscreteNode copy;
  EXPECT_THROW(copy.Copy(bad), CMorvErr);
  // A set reference the tree does not hold.
  CDiscreteTree tree(std::valarray<int>{0}, std::valarray<int>{3}, {{1.0}}, 0.0, 1);
  CDiscreteNode n = Solved(1, 1.0, 0.0, {1.5}, {1}, {2});
  EXPECT_THROW(tree.CheckNode(n), CDiscreteSetErr);
}

} // namespace
