/*
 * Builds a reliability study on disk and evaluates its one design in process. DefineStudy writes
 * the task to "study" in the working folder and closes the database; SampledDesign then reopens it
 * by the returned task ID, and Pf samples it under a given seed. The working folder, pDB and
 * CRand::lSeed are process-wide, so the ScratchFolder must outlive the SampledDesign, and only one
 * SampledDesign may live at a time.
 */
#include "ReliaStudy.h"

#include <cstdlib>
#include <stdexcept>
#include <valarray>

#include "CMatrix.h"
#include "MORV_C_API.h"
#include "evalkit/Vectors.h"
#include "methodhub/AnalysisGeneral.h"
#include "morvkit/CRand.h"
#include "runstore/CDB.h"
#include "session/OpenDatabase.h"

namespace reliabench {

namespace {

void Check(int code, const char* call) {
  if (code != MORV_OK)
    throw std::runtime_error(std::string(call) + " failed");
}
// Stringizing the call puts its source text, arguments included, into the exception.
#define STUDY_CALL(call) Check((call), #call)

} // namespace

ScratchFolder::ScratchFolder() : m_previous(std::filesystem::current_path()) {
  // mkdtemp overwrites the six X in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "morv_relia_XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a folder");
  m_path = pattern;
  std::filesystem::current_path(m_path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // Step out before deleting the folder; the error_code overloads report failures without throwing
  // from the destructor.
  std::filesystem::current_path(m_previous, ec);
  std::filesystem::remove_all(m_path, ec);
}

const LimitProblem& RMinusS() {
  // beta = (5 - 2) / sqrt(0.8^2 + 0.6^2) = 3.
  static const LimitProblem p{"R - S, beta 3", "rs", {5.0, 2.0}, {0.8, 0.6}, 1, 1.3498980316e-3};
  return p;
}

const LimitProblem& FourBranch() {
  static const LimitProblem p{"four-branch series, k 7", "fb", {0.0, 0.0}, {1.0, 1.0}, 4,
                              2.2232e-3};
  return p;
}

int DefineStudy(const LimitProblem& p, int method, int samples, const std::string& program) {
  STUDY_CALL(MORV_Open_DB("study", 0));
  int ids[32] = {0};
  int n = 0;
  for (std::size_t v = 0; v < p.means.size(); ++v) {
    int id = 0;
    const double initial[2] = {p.means[v], p.sds[v]};
    const double lower[2] = {p.means[v] - 100.0, 1e-6}, upper[2] = {p.means[v] + 100.0, 100.0};
    STUDY_CALL(MORV_Set_Input_Random(&n, ids, &id, -1, 0, initial, lower, upper));
    // Each variable takes two entries, mean and standard deviation, so ids has room for 16
    // variables.
    n += 2;
  }
  int rn = 0, rids[64] = {0};
  for (int k = 0; k < p.limitStates; ++k) {
    int id = 0;
    // The mean is bounded below by 0; the spread and probability are not.
    const double lower[3] = {0.0, -1e30, -1e30}, upper[3] = {1e30, 1e30, 1e30};
    const double scales[3] = {1.0, 1.0, 1.0};
    STUDY_CALL(MORV_Set_Resp_Random(&rn, rids, &id, lower, upper, scales, scales));
    // One limit state gives rn = 4, four give 4 + 3 + 3 + 3 = 13.
    rn += k == 0 ? 4 : 3; // the first also puts the system probability at the head
  }
  STUDY_CALL(MORV_Put_Resp_Obj(&rids[0], 0, 0.0, 1.0, 0.0));
  STUDY_CALL(MORV_Put_Analysis_Exe(program.c_str()));
  STUDY_CALL(MORV_Put_Analysis_Args((std::string(p.mode) + " dv.txt resp.txt").c_str()));
  STUDY_CALL(MORV_Put_Analysis_Inp("dv.txt"));
  STUDY_CALL(MORV_Put_Analysis_Out("resp.txt"));
  STUDY_CALL(MORV_Put_Task_Type(4));
  STUDY_CALL(MORV_Put_Task_Title("reliability benchmark"));
  STUDY_CALL(MORV_Put_ANL_Control_Random(method, samples));
  int task = 0;
  STUDY_CALL(MORV_Make_Task(&task));
  STUDY_CALL(MORV_Close_DB());
  return task;
}

SampledDesign::SampledDesign(int task) {
  OpenDatabase("study");
  // CDB is created only once the database is open; the destructor undoes the two in reverse.
  pDB = new CDB(task, 0);
}

SampledDesign::~SampledDesign() {
  delete pDB;
  pDB = nullptr;
  CloseDatabase();
}

double SampledDesign::Pf(int seed, bool allAtOnce) {
  CDB& db = *pDB;
  std::valarray<double> x;
  SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
             db.m_valnDVarType, x);
  CMatrix<double> designs, responses;
  // One column is one design, so the failure flag and the response column are both read at index
  // 0.
  designs.AppendCol(x);
  std::valarray<int> flags = {0}, ids;
  std::valarray<double> objectives, constraints, table;
  std::string excluded;
  // Seeded just before the evaluation, so that the samples start from this seed and not from where
  // an earlier call left the stream.
  CRand::lSeed = seed;
  AnalysisGeneral(designs, false, allAtOnce, 1, 0, "dvar_par.mef", "resp_par.mef", flags, ids,
                  objectives, constraints, table, responses, 1, false, excluded);
  if (db.m_valbFailed.size() > 0 && db.m_valbFailed[0])
    throw std::runtime_error("an analysis of the samples failed");
  // Row 0 is the system probability, which the first limit state put ahead of its own three
  // responses.
  return responses.column(0)[0];
}

} // namespace reliabench
