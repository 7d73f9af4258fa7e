// The stored definition of one task: its type, how the analysis program runs
// (locally or on a remote host), the five method-control blocks, the flags of
// its user-supplied design points, the sizes of the model it was made from
// and its place among related tasks (parent, combination parent, children).
//
// Record body (after the object header), as Write produces it (version 22):
//
//   version         int32 22
//   TaskID          int32, the key ("%11d"), positive
//   TaskType        int32
//   Title, AnalysisProgram                        strings
//   LinkToUserRoutine, UseApproximations, ApproxFromTask   int32   (v11, v19)
//   ProgramArguments, DVTransferFile, RespTransferFile     strings
//   RunRemoteFlag   int32, then six remote strings                  (v12)
//   RemoteTimeout   int32                                           (v13)
//   the five blocks: gradient, response surface, experiment design,
//                   non-gradient, probabilistic analysis (each its own fields,
//                   gated by the task version)
//   AnalyzeFlags, LockedFlags                     int32 lists
//   NumIndDV .. NumUserPoints                     13 uint32
//   NumRandomDV, NumRandomResp                    2 uint32          (v10)
//   CreateTime      string (ctime text without its newline)
//   ParentTask      int32
//   CombParentTask  int32                                           (v20)
//   ChildTasks      int32 list
//   CombChildTasks  int32 list                                      (v21)
//
// (vN: present in records of version N and later.) Records of versions 1 to 8
// hold a layout of their own after TaskType, whose items depend on the task
// type (ReadLegacy), and then the 13 counts, CreateTime, ParentTask and
// ChildTasks.
#pragma once

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <valarray>
#include <vector>

#include "tasks/CANLControl.h"
#include "tasks/CDGOControl.h"
#include "tasks/CDOEControl.h"
#include "tasks/CNGOControl.h"
#include "tasks/CRSAControl.h"
#include "store/vbRecord.h"

class CTask : public vbRecord<CTask> {
public:
  static constexpr const vbRecordClass& kClass = registry::CTask;
  static constexpr int m_nTASK_ID = kClass.id;
  static constexpr int m_nTASK_INDX = kClass.slot;
  static constexpr int m_nTASK_VER = kClass.version;
  static inline const std::string m_strCLASS_NAME = kClass.name;

  vbINT32 TaskID;
  vbINT32 TaskType; // kDGOTask, kRSATask, kDOETask, kNGOTask or kANLTask
  std::string Title;
  std::string AnalysisProgram;
  vbINT32 LinkToUserRoutine; // non-zero: a linked user routine instead of a program
  vbINT32 UseApproximations; // non-zero: evaluate on approximation models
  vbINT32 ApproxFromTask;    // task whose approximation models are used
  std::string ProgramArguments;
  std::string DVTransferFile;
  std::string RespTransferFile;
  vbINT32 RunRemoteFlag;
  std::string ConnectTemplate;
  std::string CopyToTemplate;
  std::string CopyFromTemplate;
  std::string RemoteUser;
  std::string RemoteHost;
  std::string RemoteDir;
  vbINT32 RemoteTimeout; // -1: none
  CDGOControl m_DGOControl;
  CRSAControl m_RSAControl;
  CDOEControl m_DOEControl;
  CNGOControl m_NGOControl;
  CANLControl m_ANLControl;
  vbUINT32 NumIndDV{0u};
  vbUINT32 NumLinkDV{0u};
  vbUINT32 NumSynDV{0u};
  vbUINT32 NumConstDV{0u};
  vbUINT32 NumIndResp{0u};
  vbUINT32 NumLinkResp{0u};
  vbUINT32 NumSynResp{0u};
  vbUINT32 NumConstraints{0u};
  vbUINT32 NumObjectives{0u};
  vbUINT32 NumLinkSpecs{0u};
  vbUINT32 NumSynSpecs{0u};
  vbUINT32 NumDiscreteSets{0u};
  vbUINT32 NumUserPoints{0u};
  vbUINT32 NumRandomDV{0u};
  vbUINT32 NumRandomResp{0u};
  std::string CreateTime;
  vbINT32 ParentTask;     // > 0: this is a child task of that task
  vbINT32 CombParentTask; // the task this one was restarted from as a combination child

  // A task bound to no database: a working copy, filled with Copy and never
  // stored.
  CTask() : CTask(static_cast<POD*>(nullptr)) {}
  explicit CTask(POD* pod);
  explicit CTask(const POD* pod) : CTask(const_cast<POD*>(pod)) {}

  // The defaults of every scalar and string; the blocks and the four lists
  // stay as they are.
  void SetDefaultAttributes();
  // CreateTime = the ctime text of now, without its newline.
  void SetCreateTime();

  void GetAnalyzeFlags(std::valarray<int>& flags) const;
  void SetAnalyzeFlags(const std::valarray<int>& flags);
  void SetAnalyzeFlags(const std::vector<int>& flags);
  void GetLockedFlags(std::valarray<int>& flags) const;
  void SetLockedFlags(const std::vector<int>& flags);
  void GetChildTasks(std::vector<int>& ids) const;
  void GetCombChildTasks(std::vector<int>& ids) const;
  void AddChildTask(int id);
  // Empties the child list in memory (a copy made into a new task).
  void ClearChildTasks() { ChildTasks.clear(); }

  // ---- Making a task from the study: transfer vectors and table set-ups ----
  // Counts are element counts of the study (an object of Length n counts n
  // times), as Make Task gathers them. Every operation holds the lock (owner 0)
  // and logs a passing exception once more; the set-ups write under this
  // task's TaskID and throw CNoDatabaseOpen when the task has no database.

  // The transfer vector of the stored inputs (responses): nElements slots,
  // each object's DB_ID in slot Index - 1, -1 elsewhere. False, with an
  // "(Make Task) : " error line for each, when an object's elements
  // Index .. Index + Length - 1 leave 1 .. nElements or two objects claim one
  // slot; such a vector must not be handed to the set-ups.
  static bool InputTransferVector(POD* pod, int nElements, std::vector<int>& ids);
  static bool RespTransferVector(POD* pod, int nElements, std::vector<int>& ids);

  // The design-variable table (CDVar) and the initial design point (point 0)
  // from the inputs of the transfer vector; nConst includes the
  // combinatorial inputs. A discrete input whose bounds enclose no member of
  // its set, a random-group member not as long as its parent and objects
  // that give more entries than counted are refused: error line, CMakeTask.
  void SetupDVar(int nInd, int nLink, int nSyn, int nConst, int nRandomDV,
                 const std::vector<int>& inputIDs);
  // Translates the arguments whose object has type inputType (an input for a
  // negative ID, a response for a positive one) and subject type subjectType:
  // element j of subjects, subjectTypes and lengthsOut becomes the argument's
  // position in kindIDs plus its start, subjectType, and its length (0 when
  // lengths is empty). Other arguments, and pass/fail responses in every
  // lookup, are left alone. CIndexError when a range passes the argument's
  // end or the argument is not in kindIDs.
  void ID2Index(int ownerType, std::string ownerName, std::vector<int>& kindIDs, int inputType,
                int subjectType, std::vector<int>& args, std::vector<int>& starts,
                std::vector<int>& lengths, std::vector<int>& subjects,
                std::vector<int>& subjectTypes, std::vector<int>& lengthsOut);
  // The response table (CDResp); needs this task's CDVar (CObjectNotFound).
  void SetupDResp(int nInd, int nLink, int nSyn, int nRandom, const std::vector<int>& respIDs);
  // The constraint table (CDCons): the bounds of linked and synthetic inputs,
  // then the active sides of constrained responses.
  void SetupDCons(int nCons, const std::vector<int>& inputIDs, const std::vector<int>& respIDs);
  // The objective table (CDObj); with a single objective it also sets
  // Minimize of this task's method control (in memory only).
  void SetupDObj(int nObj, const std::vector<int>& inputIDs, const std::vector<int>& respIDs);

  // ---- Make Task (CTaskDefine.cpp) ----
  // Turns the current study (inputs, responses, auxiliaries, the design
  // control and the user point matrix) into a new stored task. The flags go
  // to CDesignControl::CheckDesignControl only. The outcome is TaskID: the
  // new task's ID, or 0 when nothing was made. A refusal writes nothing; any
  // failure after the ID was taken removes every record stored under it and
  // resets TaskID to 0, so a half-made task is never left for a runner to
  // find. Exceptions other than those of the table set-ups that the refusal
  // covers are logged once more and passed on.
  void DefineTask(bool warnOnly, bool skipProgramChecks);
  // Element counts of the study, added to (never reset by) the out-parameters:
  // independent (discrete and integer included), linked, synthetic, constant,
  // combinatorial, discrete design variables, constraints (the real bounds
  // of linked and synthetic inputs), objectives and random design variables
  // (random inputs that open a variable). CInvalidType for an unknown type.
  void CountInputs(int* nInd, int* nLink, int* nSyn, int* nConst, int* nComb, int* nDiscrete,
                   int* nCons, int* nObj, int* nRandomDV);
  // Independent (pass/fail included), linked and synthetic responses, the
  // active constraint sides, objectives and random responses (mean, first
  // parameter and the two system probabilities of failure).
  void CountResps(int* nInd, int* nLink, int* nSyn, int* nCons, int* nObj, int* nRandomResp);
  // Used rows of the user point matrix, and of them those to analyze and
  // those locked. CGetObject without the matrix.
  void CountGPoints(int* nUsed, int* nAnalyze, int* nLocked);
  // The DB IDs of every stored link, equation and discrete set (combinatorial
  // sets included), whether or not the study refers to them.
  void AssociateAux(std::set<int>& links, std::set<int>& equations, std::set<int>& discreteSets);
  // Copies the design control into this record (in memory): type, program,
  // remote settings and the five method controls, with the settings that
  // depend on the study's counts. Only nCons and nDiscrete are read.
  void SetupTask(int nInd, int nCons, int nDiscrete, int nRandomDV, int nRandomResp);

  // ---- Random-variable checks (CTaskRandomChecks.cpp) ----
  // Checks the random entries of this task's stored design-variable and
  // response tables; every fault is logged, false when any was found. Both
  // counts 0: true without reading anything.
  bool CheckRandDVarResp(POD* pod, int nRandomDV, int nRandomResp);
  // The probabilistic-analysis settings of the task's own type (the analysis
  // control for an analysis task, the tail of the other four controls);
  // CInvalidType for a task type outside 0..4.
  const CANLControl& RBOSettings() const;
  // The lower bounds of the parameters of one random design variable (mean
  // form: mean and standard deviation; else its first to third parameter).
  // name and entry only name the variable in the messages. CInvalidType for
  // a distribution outside normal .. Weibull.
  static bool CheckRandDVarLB(bool meanForm, std::string& name, int entry, int dist,
                              double bound1, double bound2, double bound3);
  // The lowest value the design-variable entry (subject type, index within
  // its kind) of this task can take: the user lower bound of an independent
  // variable, the lower bound of a linked or synthetic one, a constant's
  // value at point 0; 0.0 for any other type.
  double GetDVLowerBnd(POD* pod, int subjectType, int index);
  // Whether the constraint table of the task holds an entry on this subject.
  // Takes no lock of its own.
  static bool IsRespConstrained(POD* pod, int taskID, int index, int subjectType);

  // ---- Auxiliary copies (CTaskSetupAux.cpp) ----
  // Each copies into this task's table the members of its candidate set that
  // the task's tables reference, in ascending ID order, stores the table
  // (also empty) and sets NumLinkSpecs, NumSynSpecs or NumDiscreteSets.
  void SetupDLink(std::set<int>& links);
  void SetupDEqn(std::set<int>& equations);
  void SetupDSet(std::set<int>& discreteSets);
  // id occurs in first, or else in second.
  bool IsAuxRef(const int id, std::vector<int>& first, std::vector<int>& second);

  // ---- Design points (CTaskSetupDPoints.cpp, CTaskCombinations.cpp) ----
  // The used rows of the user point matrix as design points of this task:
  // from point 1 for gradient and response-surface tasks (point 0 is the
  // start design), else from point 0. Sets the flag lists, NumUserPoints and
  // the result's point counts.
  void SetupDPoints(const int nIndDV, const int nLinkDV, const int nSynDV, const int nConstDV,
                    const int nIndResp, const int nLinkResp, const int nSynResp);
  // Drops from an experiment task's constraint table what cannot be
  // evaluated from design-variable values alone.
  void SetupDOEDCons();
  // The number of combinations of the combinatorial constants' values (0:
  // none); with createPoints, points 1 .. N, copies of point 0 carrying one
  // combination each, the first combinatorial constant varying fastest.
  static int SetupDPointsCombin(POD* pod, int taskID, bool createPoints);
  // Stores point fromPoint as point toPoint, with constant constIndex set to
  // value when modify; both result point counts become toPoint + 1.
  static void CopyPointModifyConst(POD* pod, int taskID, int fromPoint, int toPoint,
                                   int constIndex, double value, bool modify);

  // ---- Task loading (CTaskLoad.cpp) ----
  // Makes stored task taskID the current study: design control, inputs (at
  // the values of point 0), responses, auxiliaries and, unless it is an
  // experiment task, objectives. CGetObject, with the study unchanged, when
  // the task, one of its tables or its point 0 is missing.
  static void LoadTask(POD* pod, int taskID);

  std::array<vbINT32*, 3> KeyFields() { return {&TaskID, nullptr, nullptr}; }

  template <class V> void Fields(V& v) {
    v(TaskID); v(TaskType);
    if (v.Since(9)) {
      v(Title); v(AnalysisProgram);
      if (v.Since(11)) v(LinkToUserRoutine);
      if (v.Since(19)) { v(UseApproximations); v(ApproxFromTask); }
      v(ProgramArguments); v(DVTransferFile); v(RespTransferFile);
      if (v.Since(12)) {
        v(RunRemoteFlag);
        v(ConnectTemplate); v(CopyToTemplate); v(CopyFromTemplate);
        v(RemoteUser); v(RemoteHost); v(RemoteDir);
      }
      if (v.Since(13)) v(RemoteTimeout);
      v.UseVersionAsTask();
      v.Block(m_DGOControl);
      v.Block(m_RSAControl);
      v.Block(m_DOEControl);
      v.Block(m_NGOControl);
      v.Block(m_ANLControl);
      v(AnalyzeFlags); v(LockedFlags);
      ModelCounts(v);
      if (v.Since(10)) { v(NumRandomDV); v(NumRandomResp); }
      v(CreateTime); v(ParentTask);
      if (v.Since(20)) v(CombParentTask);
      v(ChildTasks);
      if (v.Since(21)) v(CombChildTasks);
    } else if constexpr (V::kReading) {
      ReadLegacy(v);
    }
  }

private:
  template <class V> void ModelCounts(V& v) {
    v(NumIndDV); v(NumLinkDV); v(NumSynDV); v(NumConstDV);
    v(NumIndResp); v(NumLinkResp); v(NumSynResp);
    v(NumConstraints); v(NumObjectives);
    v(NumLinkSpecs); v(NumSynSpecs); v(NumDiscreteSets); v(NumUserPoints);
  }
  // Everything after TaskType of a record of versions 1 to 8.
  void ReadLegacy(vbFieldReader& r);

  std::vector<vbINT32> AnalyzeFlags;   // per user design point: analyse it
  std::vector<vbINT32> LockedFlags;    // per user design point: keep it in a D-optimal selection
  std::vector<vbINT32> ChildTasks;     // branch-and-bound children
  std::vector<vbINT32> CombChildTasks; // combination children restarted from this task

  // ---- Lists, removal, report, restart and what-if (CTaskList.cpp,
  // CTaskReport.cpp, CTaskRestart.cpp, CTaskWhatIf.cpp) ----
public:
  // The IDs of every top-level task (ParentTask 0 or less), ascending. The
  // task-ID allocator walks every stored task itself and must not use this.
  static void GetAllTasks(POD* pod, std::vector<int>& ids);
  // The top-level tasks with ParentTask exactly 0 that have not been run
  // (notRun true; kind ignored), or that have been run and match kind
  // (kListAllRun .. kListRSA); ascending. CFindResult for a top-level task
  // without a result record.
  static void GetTasks(POD* pod, std::vector<int>& ids, int kind, bool notRun);
  // Removes every record keyed by taskID, of every task-keyed class, and
  // takes the ID out of the child list of its parent and of its combination
  // source, so that a later task given the same ID is nobody's child.
  // CInvalidArgument for an ID of 0 or less; an ID that owns nothing is no
  // error. The task's own children stay.
  static void RemoveSpecifiedTask(POD* pod, int taskID);
  // Removes the tasks of this object's ChildTasks (one level deep), then the
  // task of its TaskID, as the object holds them in memory.
  void RemoveTask();
  // Removes the tasks of this object's ChildTasks and stores the object with
  // an empty child list.
  void RemoveChildTasks();

  // The "DESIGN TASK CONTROL INFORMATION" report of one stored task; nothing
  // when it is not stored.
  static void Dump(POD* pod, FILE* out, int taskID);

  // A new unrun task made from stored task taskID, starting from its design
  // point `point` (kBestDesignPoint: the best design of its run); returns
  // the new ID. Of this object only its database is used. On any failure
  // after the new ID is taken, everything stored under it is removed again.
  int RestartTask(int taskID, int point, std::string title, bool combChild, bool singleStart);
  // A new unrun task made from the stored task of this object's TaskID, with
  // the independent variables flagged in isFixed turned into constants at
  // dvarValues, the others starting at dvarValues, and the bounds of the
  // response constraints replaced by respLower / respUpper (one per design
  // response in transfer order). Arrays of the wrong length throw
  // CInvalidArgument before anything is stored; any later failure removes
  // everything stored under the new ID again.
  void CreateModifiedGPostTask(std::string title, const std::valarray<bool>& isFixed,
                               const std::valarray<double>& dvarValues,
                               const std::valarray<double>& respLower,
                               const std::valarray<double>& respUpper);

private:
  // Make Task's counts of the study and the work between them (CTaskDefine.cpp).
  struct StudyCounts;
  bool MakeFromStudy(POD* pod, bool warnOnly, bool skipProgramChecks);
  bool StoreTables(POD* pod, const StudyCounts& n, std::set<int>& links,
                   std::set<int>& equations, std::set<int>& discreteSets,
                   const std::vector<int>& inputIDs, const std::vector<int>& respIDs);
  bool StartsFromUserPoints() const;

  // Removes the tasks of ids, in list order, with one scan of the data file.
  static void RemoveTaskSet(POD* pod, const std::vector<int>& ids);
  // The record of a new task copied from source: the new ID and title, no
  // child tasks, created now. Not stored.
  static CTask NewTaskFrom(const CTask& source, int id, const std::string& title);
};
