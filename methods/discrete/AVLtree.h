// CAVLTree<T>: a height-balanced (AVL) search tree of pointers to items,
// ordered by a comparison function its owner supplies. It keeps equal keys
// (a multiset): an item equal to stored ones goes to their right, so a walk
// returns equal items in the order they were inserted.
//
// The comparison takes a flag: insertion compares with it false, lookup and
// removal with it true, so an owner can tie-break lookups (on values the
// insertion order ignores). The two orders need not agree; a lookup then
// follows the path of the finer order and may miss an item that insertion
// placed elsewhere among its equals.
//
// Ownership: the tree stores the pointers it is given; Detach hands an item
// back to the caller; Destroy and the destructor delete every item still
// stored. Traversal (ProcessInit / ProcessNext) keeps its state in the tree:
// one walk at a time, not continued after the tree changes.
//
// Removal, traversal and destruction use fixed stacks of kMaxHeight levels,
// which bounds the tree to AVL heights of 32 (about 5.7 million items).
// The balance invariants are checked; a broken one throws CMorvErr with the
// condition's text (it cannot happen in a correct tree).
#pragma once

#include <utility>

#include "journal/MorvErr.h"

template <class T> struct CTreeNode {
  CTreeNode* left = nullptr;  // smaller keys
  CTreeNode* right = nullptr; // greater or equal keys
  int m_cBalance = 0;         // height(right) - height(left): -1, 0 or +1
  int direction = 0;          // insertion path mark: 0 went left, 1 went right
  T* data = nullptr;
};

template <class T> class CAVLTree {
public:
  using Compare = int (*)(const T*, const T*, const bool);
  static constexpr int kMaxHeight = 32;

  explicit CAVLTree(Compare compare) : compare(compare) { Check(compare != nullptr, "Func"); }
  virtual ~CAVLTree() { Destroy(nullptr, nullptr); }
  CAVLTree(const CAVLTree&) = delete;
  CAVLTree& operator=(const CAVLTree&) = delete;
  // Takes over other's items; the items this tree held are deleted.
  CAVLTree& operator=(CAVLTree&& other) noexcept {
    if (this != &other) {
      Destroy(nullptr, nullptr);
      std::swap(root, other.root);
      std::swap(compare, other.compare);
      std::swap(m_nNumNodes, other.m_nNumNodes);
      ProcessInit();
      other.ProcessInit();
    }
    return *this;
  }

  int NumNodes() const { return m_nNumNodes; }

  // Inserts item; returns it, or null when it was not stored.
  T* Insert(T* item) { return TryInsert(item) == item ? item : nullptr; }

  T* TryInsert(T* item) {
    Node* added = new Node;
    added->data = item;
    ++m_nNumNodes;
    if (!root) {
      Check(m_nNumNodes == 1, "m_nNumNodes == 1");
      root = added;
      return item;
    }
    // y: the deepest node on the path whose balance is not 0 (where the
    // rebalancing happens); z: its parent (null when y is the root).
    Node* z = nullptr;
    Node* y = root;
    Node* q = nullptr;
    for (Node* p = root; p; q = p, p = Link(p, p->direction)) {
      if (p->m_cBalance != 0) {
        z = q;
        y = p;
      }
      p->direction = compare(item, p->data, false) < 0 ? 0 : 1;
    }
    Link(q, q->direction) = added;
    for (Node* p = y; p != added; p = Link(p, p->direction))
      p->m_cBalance += p->direction ? 1 : -1;

    Node* w;
    if (y->m_cBalance == -2)
      w = RotateAfterInsert(y, 0);
    else if (y->m_cBalance == 2)
      w = RotateAfterInsert(y, 1);
    else
      return item;
    if (z)
      Link(z, z->direction) = w;
    else
      root = w;
    return item;
  }

  // The stored item equal to key (compared with the tie-break), or null.
  T* Find(const T* key) const {
    for (Node* p = root; p;) {
      const int c = compare(key, p->data, true);
      if (c == 0)
        return p->data;
      p = c < 0 ? p->left : p->right;
    }
    return nullptr;
  }

  // Removes the stored item equal to key (compared with the tie-break) and
  // returns it, now owned by the caller; null when there is none.
  T* Detach(const T* key) {
    Node pseudo;
    pseudo.left = root;
    Node* pa[kMaxHeight + 2];
    int da[kMaxHeight + 2];
    int k = 0;
    Node* p = &pseudo;
    for (int c = -1; c != 0; c = compare(key, p->data, true)) {
      const int dir = c > 0 ? 1 : 0;
      Check(k < kMaxHeight + 1, "k < kMaxHeight");
      pa[k] = p;
      da[k++] = dir;
      p = Link(p, dir);
      if (!p)
        return nullptr;
    }
    T* item = p->data;
    if (!p->right) {
      Link(pa[k - 1], da[k - 1]) = p->left;
    } else {
      Node* r = p->right;
      if (!r->left) {
        r->left = p->left;
        r->m_cBalance = p->m_cBalance;
        Link(pa[k - 1], da[k - 1]) = r;
        da[k] = 1;
        pa[k++] = r;
      } else {
        // Replace p by its in-order successor s, the leftmost node of p's
        // right subtree.
        const int j = k++;
        Node* s;
        for (;;) {
          Check(k < kMaxHeight + 2, "k < kMaxHeight");
          da[k] = 0;
          pa[k++] = r;
          s = r->left;
          if (!s->left)
            break;
          r = s;
        }
        s->left = p->left;
        r->left = s->right;
        s->right = p->right;
        s->m_cBalance = p->m_cBalance;
        Link(pa[j - 1], da[j - 1]) = s;
        da[j] = 1;
        pa[j] = s;
      }
    }
    delete p;
    while (--k > 0)
      if (!RebalanceAfterRemove(pa[k], da[k], Link(pa[k - 1], da[k - 1])))
        break;
    root = pseudo.left;
    --m_nNumNodes;
    Check(m_nNumNodes >= 0, "m_nNumNodes >= 0");
    return item;
  }

  // Ends any walk; the next ProcessNext starts at the smallest item.
  void ProcessInit() {
    m_bActive = false;
    m_nDepth = 0;
    m_pCurrent = nullptr;
  }

  // The next item in ascending order; null (and the walk ended) after the last.
  T* ProcessNext() {
    if (!m_bActive) {
      m_bActive = true;
      m_nDepth = 0;
      PushLeftSpine(root);
    } else if (m_pCurrent) {
      PushLeftSpine(m_pCurrent->right);
    }
    if (m_nDepth == 0) {
      ProcessInit();
      return nullptr;
    }
    m_pCurrent = m_aStack[--m_nDepth];
    return m_pCurrent->data;
  }

  // Frees every tree node of the subtree at start (the root when null);
  // each item goes to callback, or is deleted when callback is null.
  void Destroy(void (*callback)(T*), CTreeNode<T>* start) {
    Node* top = start ? start : root;
    Node* nodes[kMaxHeight + 1];
    bool rightDone[kMaxHeight + 1];
    int depth = 0;
    int freed = 0;
    // Post-order: down the left spine, then each node's right subtree, then
    // the node itself.
    Node* p = top;
    while (p || depth > 0) {
      for (; p; p = p->left) {
        Check(depth <= kMaxHeight, "depth <= kMaxHeight");
        nodes[depth] = p;
        rightDone[depth++] = false;
      }
      if (!rightDone[depth - 1]) {
        rightDone[depth - 1] = true;
        p = nodes[depth - 1]->right;
        continue;
      }
      Node* done = nodes[--depth];
      if (callback)
        callback(done->data);
      else
        delete done->data;
      delete done;
      ++freed;
    }
    if (!start || start == root) {
      root = nullptr;
      m_nNumNodes = 0;
    } else {
      m_nNumNodes -= freed;
    }
    ProcessInit();
  }

protected:
  using Node = CTreeNode<T>;

  // The root, for walks that need the tree's shape.
  const Node* Root() const { return root; }

private:
  static Node*& Link(Node* n, int dir) { return dir ? n->right : n->left; }

  static void Check(bool condition, const char* text) {
    if (!condition)
      throw CMorvErr(__FILE__, __LINE__, text);
  }

  void PushLeftSpine(Node* p) {
    for (; p; p = p->left) {
      Check(m_nDepth < kMaxHeight, "m_nDepth < kMaxHeight");
      m_aStack[m_nDepth++] = p;
    }
  }

  // y's subtree on side dir grew two levels higher than the other; returns
  // the subtree's new top, whose height is the one before the insertion.
  static Node* RotateAfterInsert(Node* y, int dir) {
    const int sign = dir ? 1 : -1;
    Node* x = Link(y, dir);
    if (x->m_cBalance == sign) {
      RotateSingle(y, x, dir);
      x->m_cBalance = y->m_cBalance = 0;
      return x;
    }
    Check(x->m_cBalance == -sign, dir ? "x->m_cBalance == -1" : "x->m_cBalance == 1");
    return RotateDouble(y, x, dir, sign);
  }

  // x, y's child on side dir, becomes the top of y's subtree.
  static void RotateSingle(Node* y, Node* x, int dir) {
    Link(y, dir) = Link(x, !dir);
    Link(x, !dir) = y;
  }

  // w, the child of x (y's child on side dir) on the other side, becomes
  // the top of y's subtree; returns w with the three balances set.
  static Node* RotateDouble(Node* y, Node* x, int dir, int sign) {
    Node* w = Link(x, !dir);
    Link(x, !dir) = Link(w, dir);
    Link(w, dir) = x;
    Link(y, dir) = Link(w, !dir);
    Link(w, !dir) = y;
    SplitBalance(w, x, y, sign);
    return w;
  }

  // After a double rotation with w on top: the balances of x (the node w
  // came from) and y (the old top) from w's old balance.
  static void SplitBalance(Node* w, Node* x, Node* y, int sign) {
    if (w->m_cBalance == sign) {
      x->m_cBalance = 0;
      y->m_cBalance = -sign;
    } else if (w->m_cBalance == 0) {
      x->m_cBalance = y->m_cBalance = 0;
    } else {
      x->m_cBalance = sign;
      y->m_cBalance = 0;
    }
    w->m_cBalance = 0;
  }

  // y's subtree on side dir lost a level; rotates where the balance reaches
  // ±2 and relinks the subtree's top through `top` (the link that points at
  // y). False when the subtree's height is unchanged, so the walk up stops.
  static bool RebalanceAfterRemove(Node* y, int dir, Node*& top) {
    const int sign = dir ? -1 : 1; // the side that is now the higher one
    y->m_cBalance += sign;
    if (y->m_cBalance == sign)
      return false;
    if (y->m_cBalance == 0)
      return true;
    Check(y->m_cBalance == 2 * sign, sign > 0 ? "y->m_cBalance == 2" : "y->m_cBalance == -2");
    const int heavy = sign > 0 ? 1 : 0;
    Node* x = Link(y, heavy);
    if (x->m_cBalance == -sign) {
      top = RotateDouble(y, x, heavy, sign);
      return true;
    }
    RotateSingle(y, x, heavy);
    top = x;
    if (x->m_cBalance == 0) {
      x->m_cBalance = -sign;
      y->m_cBalance = sign;
      return false;
    }
    x->m_cBalance = y->m_cBalance = 0;
    return true;
  }

  Node* root = nullptr;
  Compare compare;
  int m_nNumNodes = 0;
  // The walk of ProcessNext.
  bool m_bActive = false;
  int m_nDepth = 0;
  Node* m_pCurrent = nullptr;
  Node* m_aStack[kMaxHeight] = {};
};
