#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/BtreeNode.h"
#include "store/BtreeStack.h"
#include "store/MorvBaseKey.h"
#include "journal/MorvErr.h"
#include "store/store_fixture.h"
#include "store/vBtree.h"
#include "store/vbDatabase.h"

namespace {

constexpr long kHeaderAddress = 40;

std::string Name(long v) {
  char b[16];
  snprintf(b, sizeof b, "%11ld", v);
  return b;
}

// An index file with one tree whose header sits in the static area.
class Tree : public ::testing::Test {
protected:
  storetest::LoggedDir dir;
  vbDatabase file;
  MorvBaseKey proto;
  std::unique_ptr<vBtree> tree;

  void Make(long order) {
    file.Create(dir.file("i.vbd"), 40, 'C');
    tree = std::make_unique<vBtree>(proto, order, 7);
    tree->InitBtree(&file, 1, kHeaderAddress);
  }
  void Reopen() {
    tree->Close();
    file.Close();
    file.Open(dir.file("i.vbd"), vbDBReadWrite);
    tree = std::make_unique<vBtree>(proto, 99, 0);
    tree->InitBtree(&file, 0, kHeaderAddress);
  }
  void Add(long v, long address = 0) {
    MorvBaseKey k(Name(v).c_str(), address ? address : v * 10, 3000), s;
    tree->Insert(k, s, true);
  }
  // Adds 1..n; returns the model of the tree: key name -> value.
  std::map<std::string, long> AddRange(long n) {
    std::map<std::string, long> model;
    for (long v = 1; v <= n; ++v) {
      Add(v);
      model[Name(v)] = v;
    }
    return model;
  }
  bool Has(long v, long* address = nullptr) {
    MorvBaseKey k(Name(v).c_str(), 0, 0), s;
    const bool found = tree->Find(k, s, true);
    if (found && address) *address = k.GetObjectAddress();
    return found;
  }
  void Drop(long v) {
    MorvBaseKey k(Name(v).c_str(), 0, 0), s;
    tree->Delete(k, s, true);
  }
  int Keys(vbINT32 address) {
    BtreeNode n(tree->GetOrder(), tree->GetEntrySize());
    tree->ReadNode(n, address);
    return n.GetKeyCount();
  }

  // Walks the whole tree: keys ascending between bounds, every leaf at the
  // same depth, every node but the root at least half full. Returns the keys
  // in order; counts the nodes.
  void Check(vbINT32 address, int depth, std::vector<std::string>& keys, int& leafDepth,
             int& nodes, bool root) {
    BtreeNode n(tree->GetOrder(), tree->GetEntrySize());
    tree->ReadNode(n, address);
    ++nodes;
    if (!root) {
      EXPECT_GE(n.GetKeyCount(), n.GetMaxKeys() / 2) << "under-full node " << address;
    }
    MorvBaseKey k;
    for (int i = -1; i < n.GetKeyCount(); ++i) {
      if (i >= 0) {
        n.LoadKey(k, i);
        if (!keys.empty()) {
          EXPECT_LT(keys.back(), k.GetObjectName());
        }
        keys.push_back(k.GetObjectName());
      }
      const vbINT32 child = n.GetBranch(i);
      if (child != 0) {
        Check(child, depth + 1, keys, leafDepth, nodes, false);
      } else if (i == -1) {
        if (leafDepth < 0) leafDepth = depth;
        EXPECT_EQ(depth, leafDepth) << "leaves at different depths";
      }
    }
  }
  void CheckAgainst(const std::map<std::string, long>& model) {
    std::vector<std::string> keys;
    int leafDepth = -1, nodes = 0;
    Check(tree->GetRoot(), 1, keys, leafDepth, nodes, true);
    EXPECT_EQ(leafDepth, tree->GetHeight());
    EXPECT_EQ(nodes, tree->GetNodeCount());
    EXPECT_EQ(tree->GetKeyCount(), static_cast<long>(model.size()));
    std::vector<std::string> expected;
    for (const auto& [k, v] : model) expected.push_back(k);
    EXPECT_EQ(keys, expected);
  }
};

TEST_F(Tree, NewTreeIsOneEmptyRoot) {
  Make(32);
  EXPECT_EQ(tree->GetHeight(), 1);
  EXPECT_EQ(tree->GetNodeCount(), 1);
  EXPECT_EQ(tree->GetKeyCount(), 0);
  EXPECT_EQ(tree->GetEntrySize(), 76);
  EXPECT_EQ(tree->SizeOfBtreeNode(), 2364u);
  EXPECT_EQ(tree->TotalNodeSize(), 2364u + 28u + 4u);
  EXPECT_FALSE(Has(1));
  MorvBaseKey k;
  EXPECT_FALSE(tree->FindFirst(k, true));
  EXPECT_EQ(tree->TestTree(false), 0);
  // The header on disk once written back: order, entry size, keys, nodes,
  // height, root, number.
  tree->Flush();
  const auto b = storetest::Bytes(dir.file("i.vbd"));
  const std::uint32_t expected[7] = {32, 76, 0, 1, 1, 80 + 28, 7};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(storetest::Word(b, kHeaderAddress + 4 * i), expected[i]);
}

TEST_F(Tree, ThirtySecondKeySplitsTheRoot) {
  Make(32);
  for (long v = 1; v <= 31; ++v) Add(v);
  EXPECT_EQ(tree->GetNodeCount(), 1);
  EXPECT_EQ(Keys(tree->GetRoot()), 31);
  Add(32);
  EXPECT_EQ(tree->GetHeight(), 2);
  EXPECT_EQ(tree->GetNodeCount(), 3);
  EXPECT_EQ(tree->GetKeyCount(), 32);
  BtreeNode root(tree->GetOrder(), tree->GetEntrySize());
  tree->ReadNode(root, tree->GetRoot());
  ASSERT_EQ(root.GetKeyCount(), 1);
  EXPECT_EQ(Keys(root.GetBranch(-1)), 15);
  EXPECT_EQ(Keys(root.GetBranch(0)), 16);
  MorvBaseKey k;
  root.LoadKey(k, 0);
  EXPECT_STREQ(k.GetObjectName(), Name(16).c_str());
  long address = 0;
  EXPECT_TRUE(Has(20, &address));
  EXPECT_EQ(address, 200);
}

TEST_F(Tree, SplitShapesOfOrderTwentyNine) {
  struct Case {
    long insertLast; // key added to a full root of 2, 4, ..., 56
    int left, right;
  };
  // Every position ends 14 | 1 | 14, also the one just left of the middle.
  const Case cases[] = {{1, 14, 14}, {27, 14, 14}, {29, 14, 14}, {31, 14, 14}, {57, 14, 14}};
  for (const Case& c : cases) {
    Make(29);
    for (long v = 1; v <= 28; ++v) Add(2 * v);
    Add(c.insertLast);
    BtreeNode root(tree->GetOrder(), tree->GetEntrySize());
    tree->ReadNode(root, tree->GetRoot());
    EXPECT_EQ(root.GetKeyCount(), 1);
    EXPECT_EQ(Keys(root.GetBranch(-1)), c.left) << c.insertLast;
    EXPECT_EQ(Keys(root.GetBranch(0)), c.right) << c.insertLast;
    tree.reset();
    file.Close();
  }
}

TEST_F(Tree, DuplicateNamesAreRefusedAndLeaveTheTree) {
  Make(5);
  for (long v = 1; v <= 20; ++v) Add(v);
  const auto before = storetest::Bytes(dir.file("i.vbd"));
  MorvBaseKey dup(Name(7).c_str(), 12345, 99), s;
  EXPECT_THROW(tree->Insert(dup, s, true), CDuplicateEntry);
  file.Flush();
  EXPECT_EQ(storetest::Bytes(dir.file("i.vbd")), before);
  long address = 0;
  EXPECT_TRUE(Has(7, &address));
  EXPECT_EQ(address, 70); // the first copy's payload
  MorvBaseKey missing(Name(99).c_str(), 0, 0);
  EXPECT_THROW(tree->Delete(missing, s, true), CObjectNotFound);
}

TEST_F(Tree, FindReturnsThePayload) {
  Make(32);
  MorvBaseKey k("      12345", 4711, 3000), s;
  tree->Insert(k, s, true);
  MorvBaseKey q("      12345", 0, 0);
  ASSERT_TRUE(tree->Find(q, s, true));
  EXPECT_EQ(q.GetObjectAddress(), 4711);
  EXPECT_EQ(q.GetClassID(), 3000);
  // A name of 64 or more characters is cut to 63.
  const std::string longName(80, 'x');
  MorvBaseKey l(longName.c_str(), 1, 2);
  EXPECT_EQ(std::string(l.GetObjectName()), std::string(63, 'x'));
}

TEST_F(Tree, TraversalFollowsNumericOrderOfFormattedKeys) {
  Make(5);
  const long values[] = {1000, 5, 77, 123456, 9, 42, 100000000, 3, 64, 8};
  for (long v : values) Add(v);
  std::vector<std::string> forward, backward;
  MorvBaseKey k, s;
  for (bool ok = tree->FindFirst(k, true); ok; ok = tree->FindNext(k, s, true))
    forward.push_back(k.GetObjectName());
  for (bool ok = tree->FindLast(k, true); ok; ok = tree->FindPrev(k, s, true))
    backward.insert(backward.begin(), k.GetObjectName());
  std::vector<long> sorted(std::begin(values), std::end(values));
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> expected;
  for (long v : sorted) expected.push_back(Name(v));
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, expected);
}

TEST_F(Tree, DeletionBorrowsMergesAndCollapses) {
  Make(32);
  std::map<std::string, long> model = AddRange(32);
  // Left leaf 15, right leaf 16: a deletion on the left borrows from the right.
  Drop(1);
  model.erase(Name(1));
  CheckAgainst(model);
  EXPECT_EQ(tree->GetNodeCount(), 3);
  // Now 15 | 15: the next deletion merges and the empty root goes.
  Drop(2);
  model.erase(Name(2));
  CheckAgainst(model);
  EXPECT_EQ(tree->GetHeight(), 1);
  EXPECT_EQ(tree->GetNodeCount(), 1);
  EXPECT_EQ(Keys(tree->GetRoot()), 30);
  // The freed blocks are reused by the next split.
  vbINT32 deleted, removed;
  EXPECT_EQ(file.VBDeleted(&deleted, &removed), 2);
}

TEST_F(Tree, RandomOperationsAgreeWithStdMap) {
  struct Case {
    long order;
    int operations;
    long keySpace;
  };
  const Case cases[] = {{5, 4000, 600}, {6, 3000, 400}, {32, 3000, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    Make(c.order);
    std::map<std::string, long> model;
    std::mt19937 rng(static_cast<unsigned>(c.order));
    std::uniform_int_distribution<long> pick(1, c.keySpace);
    for (int i = 0; i < c.operations; ++i) {
      const long v = pick(rng);
      const std::string name = Name(v);
      const int op = static_cast<int>(rng() % 3);
      MorvBaseKey k(name.c_str(), v * 3, 1), s;
      if (op == 0) {
        if (model.count(name)) {
          EXPECT_THROW(tree->Insert(k, s, true), CDuplicateEntry);
        } else {
          tree->Insert(k, s, true);
          model[name] = v * 3;
        }
      } else if (op == 1) {
        if (model.count(name)) {
          tree->Delete(k, s, true);
          model.erase(name);
        } else {
          EXPECT_THROW(tree->Delete(k, s, true), CObjectNotFound);
        }
      } else {
        const bool found = tree->Find(k, s, true);
        ASSERT_EQ(found, model.count(name) == 1) << name;
        if (found) {
          EXPECT_EQ(k.GetObjectAddress(), model[name]);
        }
      }
      ASSERT_EQ(tree->GetKeyCount(), static_cast<long>(model.size()));
      if (i % 100 == 0) {
        CheckAgainst(model);
        ASSERT_FALSE(HasFailure()) << "after operation " << i << " (" << op << ", " << v << ")";
      }
    }
    CheckAgainst(model);
    Reopen();
    CheckAgainst(model);
    tree.reset();
    file.Close();
  }
}

TEST_F(Tree, LazyDeleteKeepsSearchesRight) {
  Make(5);
  std::map<std::string, long> model = AddRange(60);
  std::mt19937 rng(3);
  std::vector<long> order;
  for (long v = 1; v <= 60; ++v) order.push_back(v);
  std::shuffle(order.begin(), order.end(), rng);
  for (long v : order) {
    MorvBaseKey k(Name(v).c_str(), 0, 0), s;
    tree->LazyDelete(k, s, true);
    model.erase(Name(v));
    for (long w = 1; w <= 60; ++w) ASSERT_EQ(Has(w), model.count(Name(w)) == 1) << v << " " << w;
    ASSERT_EQ(tree->GetKeyCount(), static_cast<long>(model.size()));
  }
}

// Searches keep decoded copies of the inner nodes they pass. A copy must not
// outlive a change of its block: a write into the node through the file, or
// bytes another process wrote while the page cache is dropped, are seen by
// the next search (here as the damage they are).
TEST_F(Tree, KeptInnerNodesGoWithAnyChangeOfTheirBlock) {
  struct Case {
    const char* what;
    bool otherProcess; // written behind the store's back, then the cache dropped
  };
  const Case cases[] = {{"a plain write through the store", false},
                        {"another process's write", true}};
  for (const Case& c : cases) {
    Make(5);
    for (long v = 1; v <= 40; ++v) Add(v);
    ASSERT_GE(tree->GetHeight(), 3) << c.what;
    file.Flush();
    ASSERT_TRUE(Has(17)) << c.what; // the root is kept from here on
    // A byte of the root's first key: its checksum no longer holds.
    const long at = tree->GetRoot() + BtreeNode::kPrefixSize + 4;
    if (c.otherProcess) {
      auto bytes = storetest::Bytes(dir.file("i.vbd"));
      bytes[static_cast<std::size_t>(at)] ^= 0x40;
      storetest::WriteBytes(dir.file("i.vbd"), bytes);
      file.DropCache(false);
    } else {
      const char junk = 'x';
      file.Write(&junk, 1, at, false, true);
    }
    EXPECT_THROW(Has(17), CChecksum) << c.what;
    tree.reset();
    file.Close();
  }
}

// A damaged tree header must be refused at once: neither its order nor the
// file's end-of-file word or heap start may make a lookup allocate (or zero)
// more than the file could hold. Each case is refused within a bounded time and without
// the process growing by more than a few megabytes.
TEST_F(Tree, DamagedHeaderSizesAreRefusedAtOnce) {
  Make(32);
  for (long v = 1; v <= 40; ++v) Add(v);
  tree->Close();
  file.Close();
  const auto good = storetest::Bytes(dir.file("i.vbd"));
  constexpr long kEndOfFile = 4;  // in the file header
  constexpr long kHeapStart = 8;
  constexpr long kOrder = kHeaderAddress;
  constexpr long kEntrySize = kHeaderAddress + 4;
  struct Case {
    const char* what;
    std::vector<std::pair<long, std::uint32_t>> words; // offset, value
  };
  const Case cases[] = {
      {"order of 1.6 GB nodes, end of file 2 GB", {{kOrder, 21000000u}, {kEndOfFile, 0x7FFFFF00u}}},
      {"order of 1.6 GB nodes", {{kOrder, 21000000u}}},
      {"largest order, end of file 2 GB", {{kOrder, 0x7FFFFFFFu}, {kEndOfFile, 0x7FFFFF00u}}},
      {"order of 1.6 GB nodes, heap start -2 GB",
       {{kOrder, 21000000u}, {kHeapStart, 0x80F3F079u}, {kEndOfFile, 0x6B550000u}}},
      {"order just past the file's bytes", {{kOrder, static_cast<std::uint32_t>(good.size() / 76 + 2)}}},
      {"entry size of another key", {{kEntrySize, 40}}},
      {"negative entry size", {{kEntrySize, 0xFFFFFF00u}}},
  };
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (const Case& c : cases) {
    auto b = good;
    for (const auto& [at, word] : c.words) storetest::PutWord(b, at, word);
    storetest::WriteBytes(dir.file("i.vbd"), b);
    const auto start = std::chrono::steady_clock::now();
    file.Open(dir.file("i.vbd"), vbDBReadOnly);
    tree = std::make_unique<vBtree>(proto, 32, 0);
    EXPECT_THROW(tree->InitBtree(&file, 0, kHeaderAddress), CFileCorrupt) << c.what;
    tree.reset();
    file.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes";
}

TEST_F(Tree, DamagedIndexIsRefused) {
  Make(5);
  for (long v = 1; v <= 40; ++v) Add(v);
  tree->Flush();
  const vbINT32 root = tree->GetRoot();
  BtreeNode r(tree->GetOrder(), tree->GetEntrySize());
  tree->ReadNode(r, root);
  const vbINT32 child = r.GetBranch(-1);
  struct Case {
    const char* what;
    long at;            // where the damage goes
    std::uint32_t word; // what is written there
    long fix;           // node whose checksum is rewritten, so only the damage counts
    const char* message;
  };
  const Case cases[] = {
      {"key count above order - 1", root, 9, root, CFileCorrupt::kText},
      {"negative key count", root, 0xFFFFFFFFu, root, CFileCorrupt::kText},
      {"child pointing back at the root", child + 4, static_cast<std::uint32_t>(root), child,
       CFileCorrupt::kText},
      {"node bytes changed", root + 20, 0x41414141u, 0, CChecksum::kText},
      {"entry size of another key", kHeaderAddress + 4, 40, 0, CFileCorrupt::kText},
  };
  const auto good = storetest::Bytes(dir.file("i.vbd"));
  for (const Case& c : cases) {
    tree.reset();
    file.Close();
    auto b = good;
    storetest::PutWord(b, c.at, c.word);
    storetest::WriteBytes(dir.file("i.vbd"), b);
    file.Open(dir.file("i.vbd"), vbDBReadWrite);
    if (c.fix != 0) file.WriteObjectChecksum(c.fix);
    tree = std::make_unique<vBtree>(proto, 5, 0);
    try {
      tree->InitBtree(&file, 0, kHeaderAddress);
      // Search for every key; some path must meet the damage.
      for (long v = 1; v <= 40; ++v) Has(v);
      MorvBaseKey k(Name(41).c_str(), 1, 1), s;
      tree->Insert(k, s, true);
      ADD_FAILURE() << c.what << ": nothing thrown";
    } catch (const CMorvErr& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

TEST_F(Tree, TestTreeComparesTheStoredHeader) {
  Make(32);
  for (long v = 1; v <= 5; ++v) Add(v);
  tree->Flush();
  EXPECT_EQ(tree->TestTree(false), 0);
  // Another writer's header: key count (field 3) and height (field 5) differ.
  const vbINT32 keys = 9, height = 4;
  file.Write(&keys, 4, kHeaderAddress + 8, false, true);
  file.Write(&height, 4, kHeaderAddress + 16, false, true);
  EXPECT_EQ(tree->TestTree(false), 5);
  EXPECT_EQ(tree->GetKeyCount(), 5);
  EXPECT_EQ(tree->TestTree(true), 5); // and adopts the stored header
  EXPECT_EQ(tree->GetKeyCount(), 9);
  EXPECT_EQ(tree->TestTree(false), 0);
  // ReInit with flush writes the memory copy first, so nothing changes.
  tree->ReInit(true);
  EXPECT_EQ(tree->GetHeight(), 4);
  EXPECT_THROW(tree->InitBtree(nullptr, 0, kHeaderAddress), CBadObjectAddress);
}

TEST(BtreeParts, SmallOrderIsRaisedAndStackIsLifo) {
  BtreeNode n(3, 76);
  EXPECT_EQ(n.GetMaxKeys(), 4);
  EXPECT_EQ(n.SizeOfBtreeNode(), 4u * 76u + 8u);
  MorvBaseKey k("b", 1, 1);
  for (int i = 0; i < 4; ++i) n.InsertDatabaseKey(k, 0);
  EXPECT_THROW(n.InsertDatabaseKey(k, 0), CFileCorrupt); // never past its buffer

  BtreeStack s;
  EXPECT_EQ(s.Pop(), 0);
  s.Push(1);
  s.Push(2);
  s.Insert(3); // at the tail
  EXPECT_EQ(s.Pop(), 2);
  EXPECT_EQ(s.Pop(), 1);
  EXPECT_EQ(s.Pop(), 3);
  EXPECT_TRUE(s.IsEmpty());
}

} // namespace
