// CDB: the problem copy, the run-time copy of one stored task flattened into
// plain arrays. It is built once at the start of a run from the task record,
// its per-task tables and its design point 0; from then on the dispatcher, the
// design evaluation, the modules and the outside evaluation library read and
// change its public members in place instead of going back to the database.
// One copy exists at a time, reached through pDB.
//
// What must stay true after construction:
// - the per-kind lists of one table are parallel: m_valnDVarSeq and
//   m_valnDVarType have one entry per transfer entry; the link and synthetic
//   rows have exactly as many inner lists as their reference arrays have
//   entries (the same for the response lists); the objective arrays share one
//   length, the constraint arrays another; m_mdLinkCoef has one list per link
//   ID, the three equation lists one entry per name, m_mdSets one per set;
// - a kind the task counts but design point 0 holds no values for is that
//   many 0.0 (SizeArrays);
// - m_vdRPRM and m_vnIPRM have 20 entries; the work arrays are empty for
//   experiment-design and analysis tasks, else sized by the storage query.
// Members 65 to 71 of the table order (the active lists, the target
// coefficients, the failure flags) start empty; the modules fill them.
#pragma once

#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include "journal/Journal.h"
#include "tasks/CTask.h"

class CDB {
public:
  // Builds the copy of the task with that ID from the open database. The
  // caller holds the database lock. Throws CNullPtr without a database,
  // CGetObject for a missing task record, design-variable, response,
  // constraint or objective table or design point 0, CKEPErr when the
  // optimizer's storage query fails, CInvalidType for a task type outside
  // 0..4; the members built so far are released and pDB is not touched.
  CDB(const int taskId, const int debugLevel);
  virtual ~CDB();
  CDB(const CDB&) = delete;
  CDB& operator=(const CDB&) = delete;

  // The construction steps, callable on their own; each table step reads
  // the task ID from m_Task.
  void LoadTask(const int taskId);
  void LoadDVar();
  void LoadDResp();
  void LoadDPoint();
  void LoadDObj();
  void LoadDCons();
  void LoadDLink();
  void LoadDEqn();
  void LoadDSet();
  void SizeArrays();

  // Any independent variable integer- or set-valued; false when the
  // reference array is empty.
  bool IsDiscrete() const;
  // The analysis program is a MATLAB function (name ends in ".m") or a
  // spreadsheet (".mxl"); lower case only.
  bool IsMATLAB() const;
  bool IsExcel() const;

  // What the gradient optimizer is handed, from m_Task alone (callable once
  // LoadTask has run). CInvalidType for a task type outside 0..4.
  // MINMAX: 0 when the task's control asks to minimize, 1 to maximize;
  // experiment-design and analysis tasks give 1.
  int GetKEPMinimize() const;
  // 7 when the gradient or response-surface control's print code is not 0.
  int GetKEPPrint() const;
  // The control's constrained method when the task counts a constraint,
  // else its unconstrained method; 0 for task types 2, 3 and 4.
  int GetKEPMethod() const;

  // Text dump of the whole copy, the work arrays and members 65 to 71 aside.
  void Dump(FILE* out);

  // Shared by the libraries of a run for the life of the process; nothing
  // resets them when a copy is deleted.
  static bool m_bIsAPI;                          // runs driven through the C interface
  static int m_nGradsCalc;                       // finite-difference state, -2 at load
  static std::valarray<double> m_valdPerturbExport; // perturbation per independent variable
  static bool m_bIsRestartForDGOMeanValue;       // restart once for the mean-value pass

  // Members in the order of construction (the destructor releases them in
  // reverse).
  int m_nDebug = 0;                     // 1  "Debug output level = %d"
  std::vector<double> m_vdRPRM;         // 2  RPRM(1..20) of the gradient optimizer
  std::vector<int> m_vnIPRM;            // 3  IPRM(1..20)
  std::valarray<double> m_valdWK;       // 4  the optimizer's real work array
  std::valarray<int> m_valnIWK;         // 5  its integer work array
  std::valarray<double> m_valdIDVar;    // 6  values of the independent variables
  std::valarray<double> m_valdLDVar;    // 7  linked
  std::valarray<double> m_valdSDVar;    // 8  synthetic
  std::valarray<double> m_valdCDVar;    // 9  constant
  std::valarray<double> m_valdLower;    // 10 working bounds of the independent variables
  std::valarray<double> m_valdUpper;    // 11
  std::valarray<double> m_valdScale;    // 12 their scale factors, as entered
  std::valarray<double> m_valdLinkLower; // 13 bounds of the linked variables
  std::valarray<double> m_valdLinkUpper; // 14
  std::valarray<double> m_valdSynLower; // 15 bounds of the synthetic variables
  std::valarray<double> m_valdSynUpper; // 16
  std::valarray<int> m_valnDVarSeq;     // 17 transfer order: index within the kind
  std::valarray<int> m_valnDVarType;    // 18 ... and the kind (kIndDVar .. kConstDVar)
  std::valarray<int> m_valnDVarLinkRef; // 19 per linked variable: its link's ID
  std::vector<std::vector<int>> m_mnDVarLinkSubj; // 20 its link's subject indices
  std::vector<std::vector<int>> m_mnDVarLinkType; // 21 ... and their subject types
  std::valarray<int> m_valnDVarSynRef;  // 22 per synthetic variable: its equation's ID
  std::vector<std::vector<int>> m_mnDVarSynSubj; // 23 argument indices
  std::vector<std::vector<int>> m_mnDVarSynType; // 24 argument subject types
  std::vector<std::vector<int>> m_mnDVarSynLen;  // 25 argument lengths
  std::valarray<int> m_valnDiscreteRef; // 26 0 continuous, < 0 integer, > 0 the set's ID
  std::valarray<int> m_valnDVarRBOIndices; // 27 random design variables
  std::valarray<int> m_valnDVarRBOParams;  // 28
  std::valarray<int> m_valnDVarRBODists;   // 29
  std::valarray<double> m_valdIResp;    // 30 values of the independent responses
  std::valarray<double> m_valdLResp;    // 31 linked
  std::valarray<double> m_valdSResp;    // 32 synthetic
  std::valarray<int> m_valnRespSeq;     // 33 transfer order of the responses
  std::valarray<int> m_valnRespType;    // 34 ... (kIndResp .. kSynResp)
  std::valarray<int> m_valnRespLinkRef; // 35
  std::vector<std::vector<int>> m_mnRespLinkSubj; // 36
  std::vector<std::vector<int>> m_mnRespLinkType; // 37
  std::valarray<int> m_valnRespSynRef;  // 38
  std::vector<std::vector<int>> m_mnRespSynSubj; // 39
  std::vector<std::vector<int>> m_mnRespSynType; // 40
  std::vector<std::vector<int>> m_mnRespSynLen;  // 41
  std::valarray<int> m_valnRespRBOIndices; // 42 random responses
  std::valarray<int> m_valnRespRBOParams;  // 43
  std::valarray<double> m_valdObjWorst;  // 44 per objective
  std::valarray<double> m_valdObjTarget; // 45
  std::valarray<double> m_valdObjWeight; // 46
  std::valarray<int> m_valnObjGoal;      // 47
  std::valarray<int> m_valnObjWorstDefined; // 48 the table's flag word
  std::valarray<int> m_valnObjSubj;      // 49
  std::valarray<int> m_valnObjSubjType;  // 50
  std::valarray<double> m_valdConsBound; // 51 per constraint
  std::valarray<double> m_valdConsScale; // 52
  std::valarray<int> m_valnConsMult;     // 53 1 upper, -1 lower
  std::valarray<double> m_valdConsValue; // 54 current values, written by the evaluation
  std::valarray<int> m_valnConsSubj;     // 55
  std::valarray<int> m_valnConsSubjType; // 56
  std::vector<int> m_vnLinkIDs;          // 57 the task's links
  std::vector<std::vector<double>> m_mdLinkCoef; // 58 their coefficients, constant first
  std::vector<int> m_vnEqnIDs;           // 59 the task's equations
  std::vector<std::string> m_vstrEqnName; // 60
  std::vector<std::string> m_vstrEqnArgs; // 61
  std::vector<std::string> m_vstrEqnExpr; // 62
  std::valarray<int> m_valnSetIDs;       // 63 the task's discrete sets
  std::vector<std::vector<double>> m_mdSets; // 64 their values
  std::vector<int> m_vnActIndResp;       // 65 active lists of a gradient request
  std::vector<int> m_vnActLinkDVar;      // 66
  std::vector<int> m_vnActLinkResp;      // 67
  std::vector<int> m_vnActSynDVar;       // 68
  std::vector<int> m_vnActSynResp;       // 69
  std::vector<double> m_vdTargetCoef;    // 70 objective coefficients of the gradient module
  std::valarray<bool> m_valbFailed;      // 71 per design of a request: its analysis failed
  CTask m_Task;                          // 72 the task record, method controls included

private:
  // The construction proper; the constructor wraps it for the exception trail.
  void Build(int taskId);
  // The optimizer's storage query and the work arrays it sizes.
  void SizeWorkArrays();
};

// The problem copy of the running task; null between runs. Its creator sets
// and deletes it; nobody else frees it.
extern CDB* pDB;

// The log object of a run, shared by Jobexec, the C interface and the method
// libraries; constructed when libRunStore is loaded.
extern CJournal journal;

// The version libRunStore answers with (major, minor, build).
void GetDBVersion(int* major, int* minor, int* build);
