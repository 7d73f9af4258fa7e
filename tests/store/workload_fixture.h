// Workloads of the store tests that reach the files through the open
// database: a record class of its own (tree slot 22, which no system class
// uses), a database opened straight through POD (no singletons, so every
// write is the workload's), and the deterministic sequence of stores, updates
// and removals that the format and crash tests replay. The expected content
// after any prefix of the sequence is known without reading the files.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session/CLock.h"
#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "store/MorvBaseKey.h"
#include "store/vbRecord.h"

namespace storetest {

// Rows of the reference files in tests/store/data: leaf splits, a root
// that grew, merges and rotations.
inline constexpr int kFormatRows = 700;

inline constexpr vbRecordClass kRowClass{"TRow", 23000, 22, 1, 2};

// A record keyed (set, row) with a variable number of values, so that blocks
// of many sizes are freed and reused.
class TRow : public vbRecord<TRow> {
public:
  static constexpr const vbRecordClass& kClass = kRowClass;
  vbINT32 Set, Row;
  std::vector<vbFLOAT64> Values;
  explicit TRow(POD* pod) : vbRecord(pod) { Set = 1; }
  std::array<vbINT32*, 3> KeyFields() { return {&Set, &Row, nullptr}; }
  template <class V> void Fields(V& v) { v(Set); v(Row); v(Values); }
};

// The database files of base name base (".mrb", ".mrx"), opened read/write
// through POD with the system's tree order and slot count.
inline std::unique_ptr<POD> OpenPod(const std::string& base) {
  auto pod = std::make_unique<POD>(base + ".mrb");
  MorvBaseKey key;
  pod->Open(base + ".mrb", base + ".mrx", key, vbINT32(registry::kTreeOrder), vbDBReadWrite, 1,
            vbINT32(0), registry::kTreeSlots);
  return pod;
}

// One step of a workload: store a new row, replace a stored row's values, or
// remove a row. Values are a function of (row, version), so a record read
// back is checked whole.
struct Step {
  enum Kind { kStore, kUpdate, kRemove } kind;
  int row;
  int version;
};

inline std::vector<double> RowValues(int row, int version) {
  std::vector<double> v(static_cast<std::size_t>((row * 7 + version * 3) % 13));
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = row * 1000.0 + version + i * 0.25;
  return v;
}

// rows stores in a scattered key order, then updates every third row and
// removes every fifth, interleaved: enough keys for leaf splits, a root that
// grows, and removals that merge and rotate nodes.
inline std::vector<Step> MakeWorkload(int rows) {
  std::vector<Step> steps;
  for (int i = 0; i < rows; ++i) steps.push_back({Step::kStore, (i * 37) % rows, 0});
  for (int i = 0; i < rows; ++i) {
    if (i % 3 == 0) steps.push_back({Step::kUpdate, i, 1});
    if (i % 5 == 2) steps.push_back({Step::kRemove, i, 0});
  }
  return steps;
}

// The stored values of every row after the first n steps.
using Content = std::map<int, std::vector<double>>;
inline Content ContentAfter(const std::vector<Step>& steps, std::size_t n) {
  Content c;
  for (std::size_t i = 0; i < n && i < steps.size(); ++i) {
    const Step& s = steps[i];
    if (s.kind == Step::kRemove)
      c.erase(s.row);
    else
      c[s.row] = RowValues(s.row, s.version);
  }
  return c;
}

// Runs one step, each under its own lock as a caller outside a transaction
// does.
inline void RunStep(POD* pod, const Step& s) {
  TRow r(pod);
  r.Row = s.row;
  if (s.kind == Step::kRemove) {
    r.RemoveObject();
    return;
  }
  const std::vector<double> v = RowValues(s.row, s.version);
  r.Values.assign(v.begin(), v.end());
  if (s.kind == Step::kStore)
    r.WriteObject(true);
  else
    r.PutObject();
}

// What the database holds for rows 0..rows-1, read key by key under one lock.
inline Content ReadContent(POD* pod, int rows) {
  Content c;
  CLock lock(pod, 0);
  for (int row = 0; row < rows; ++row) {
    TRow r(pod);
    r.Row = row;
    if (r.GetObject()) c[row] = std::vector<double>(r.Values.begin(), r.Values.end());
  }
  return c;
}

} // namespace storetest
