/*
 * Copies the stored design points of a task into two matrices and a flag array. The points are
 * first read into row lists under the lock, which is released before the matrices are built. The
 * caller's arguments are assigned only once both matrices exist, so a failure while reading or
 * building leaves them alone. Exceptions end here: they are logged and turned into the return
 * code.
 */
#include "evalkit/CollectDesignPoints.h"

#include <exception>
#include <vector>

#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

namespace {

constexpr int kCannotCollect = -2;

// The task's table of type Table, which must be stored.
template <class Table> Table LoadTable(POD* pod, int taskID) {
  Table table(pod);
  table.TaskID = taskID;
  if (!table.GetObject())
    throw CGetObject(__FILE__, __LINE__);
  return table;
}

// The rows gathered so far, handed over only when every point fitted.
struct Rows {
  std::vector<std::valarray<double>> x, r;
  std::vector<bool> analyse;
};

// Lays the rows end to end: with 3 columns, row 2 fills elements 6 to 8. Each row must hold
// exactly cols values, since assigning to a slice requires equal lengths.
CMatrix<double> ToMatrix(const std::vector<std::valarray<double>>& rows, std::size_t cols) {
  std::valarray<double> flat(rows.size() * cols);
  for (std::size_t p = 0; p < rows.size(); ++p)
    flat[std::slice(p * cols, cols, 1)] = rows[p];
  return CMatrix<double>(static_cast<uint32_t>(rows.size()), static_cast<uint32_t>(cols), flat,
                         false);
}

// The two widths come from the task's tables rather than from the rows, so they are known even
// when the task has no points.
Rows Gather(POD* pod, int taskID, std::size_t& nDV, std::size_t& nResp) {
  CLock lock(pod, 0);
  const CDVar vars = LoadTable<CDVar>(pod, taskID);
  const CDResp resps = LoadTable<CDResp>(pod, taskID);
  std::valarray<int> dvSeq, dvType, rSeq, rType;
  vars.GetSeq(dvSeq);
  vars.GetType(dvType);
  resps.GetSeq(rSeq);
  resps.GetType(rType);
  nDV = dvSeq.size();
  nResp = rSeq.size();
  Rows rows;
  CDPoint point(pod);
  point.TaskID = taskID;
  for (int p = 0;; ++p) {
    point.PointID = p;
    if (!point.GetObject())
      break;
    // Declared inside the loop so that r starts as nResp zeros for each point; a point without
    // responses still yields a row of full width.
    std::valarray<double> ind, link, syn, constant, x, r(0.0, nResp);
    point.GetIndDV(ind);
    point.GetLinkDV(link);
    point.GetSynDV(syn);
    point.GetConstDV(constant);
    SetXVector(ind, link, syn, constant, dvSeq, dvType, x);
    // The three arrays are reused for the responses, which is possible because x already holds the
    // design variables.
    point.GetIndResp(ind);
    point.GetLinkResp(link);
    point.GetSynResp(syn);
    // One non-empty kind is enough to make the point count as analysed and send it through
    // SetRVector.
    const bool unanalysed = ind.size() == 0 && link.size() == 0 && syn.size() == 0;
    if (!unanalysed)
      SetRVector(ind, link, syn, rSeq, rType, r);
    rows.x.push_back(x);
    rows.r.push_back(r);
    rows.analyse.push_back(unanalysed);
  }
  lock.UnLock();
  return rows;
}

} // namespace

int CollectDesignPoints(int taskID, CMatrix<double>& X, CMatrix<double>& R,
                        std::valarray<bool>& flags) {
  POD* pod = GetPOD();
  if (!pod) {
    LError("CollectDesignPoints: no database is open\n");
    return kCannotCollect;
  }
  try {
    std::size_t nDV = 0, nResp = 0;
    const Rows rows = Gather(pod, taskID, nDV, nResp);
    CMatrix<double> x = ToMatrix(rows.x, nDV);
    CMatrix<double> r = ToMatrix(rows.r, nResp);
    X = x;
    R = r;
    flags.resize(rows.analyse.size());
    for (std::size_t p = 0; p < rows.analyse.size(); ++p)
      flags[p] = rows.analyse[p];
    return static_cast<int>(rows.x.size());
  } catch (const std::exception& e) {
    // The callers take -2 as "cannot be collected"; the exception logged
    // itself when it was made and is logged once more where it ends.
    LException(__FILE__, __LINE__, e.what());
  } catch (...) {
    LGenException(__FILE__, __LINE__);
  }
  return kCannotCollect;
}
