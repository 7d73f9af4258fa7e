#include "methodhub/MethodHub.h"

#include <algorithm>
#include <cstdio>
#include <valarray>
#include <vector>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "evalkit/Analysis.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "methodhub/AnalysisGeneral.h"
#include "methodhub/DesignScope.h"
#include "methodhub/Module.h"
#include "morvkit/CMUtil.h"
#include "morvkit/CTransferFile.h"
#include "runstore/CDB.h"
#include "session/OpenDatabase.h"
#include "session/StudyFiles.h"
#include "tasks/CTask.h"

namespace {

// The exchange files of parallel analysis, in the working directory.
const std::string kParDVarFile = "dvar_par.mef";
const std::string kParRespFile = "resp_par.mef";

// The analysis responses as the evaluation sees them: with random
// responses, one more than the independent ones less two per random
// response.
int AnalysisResponses(const CTask& task) {
  if (task.NumRandomResp > 0)
    return int(task.NumIndResp) + 1 - 2 * int(task.NumRandomResp);
  return int(task.NumIndResp);
}

// Spreadsheet analysis programs run on PC installations only.
void RefuseSpreadsheet(const CTask& task) {
  if (AnalysisResponses(task) <= 0 || !CMUtil::IsExcel(task.AnalysisProgram))
    return;
  LError(" Excel analysis is supported on PC only.\n");
  LPrint("       Your analysis program is an Excel file:\n");
  LPrint("       \"%s\"\n", task.AnalysisProgram.c_str());
  throw CWrongFileType(__FILE__, __LINE__);
}

// A transfer file of the run is written and removed before every design and
// removed again at the end of the run: refused before anything runs when
// no run could take the name as it stands, or when it would reach one of the
// study's own files (session/StudyFiles.h). An empty name is left to the
// analysis, which refuses it when it needs it.
void RefuseTransferName(const std::string& name) {
  if (name.empty())
    return;
  if (const char* fault = CTransferFile::NameFault(name, ENameRule::kInWorkDir))
    throw CTransferNameErr(__FILE__, __LINE__, name, fault);
  if (const std::string fault = StudyFileFault(GetPOD(), name); !fault.empty())
    throw CTransferNameErr(__FILE__, __LINE__, name, fault.c_str());
}

// The programs the run will start here, checked before the first design is
// analysed so that a missing one ends the run with its name rather than
// failing every design. Not checked: a task that never runs its analysis
// program (no independent responses, analysed on approximations, experiment
// points only), a MATLAB function (the engine's) and a remote run (the
// host's).
void RefuseMissingPrograms(const CTask& task, int taskType) {
  if (long(task.RunRemoteFlag) != 0)
    return;
  const bool analysed = AnalysisResponses(task) > 0 && long(task.UseApproximations) != 1 &&
                        !(taskType == kDOETask && long(task.m_DOEControl.Action) == kDOEPointsOnly);
  if (analysed && !CMUtil::IsMATLAB(task.AnalysisProgram))
    CheckProgramExists(task.AnalysisProgram, false);
  if (taskType == kDGOTask && long(task.m_DGOControl.IGRAD) == kGradUser &&
      !CMUtil::IsMATLAB(task.m_DGOControl.GradExe))
    CheckProgramExists(task.m_DGOControl.GradExe, true);
}

// The user's gradient program answers the gradient requests of a direct
// gradient task that asks for user gradients; no other run touches its
// files.
bool UsesGradientProgram(const CTask& task, int taskType) {
  return taskType == kDGOTask && task.m_DGOControl.IGRAD == kGradUser;
}

} // namespace

std::vector<std::string> RunTransferFiles(const CTask& task, int taskType, bool parallel) {
  std::vector<std::string> files = {task.DVTransferFile, task.RespTransferFile};
  if (UsesGradientProgram(task, taskType))
    files.insert(files.end(), {task.m_DGOControl.GradIn, task.m_DGOControl.GradOut});
  if (parallel)
    files.insert(files.end(), {kParDVarFile, kParRespFile});
  files.erase(std::remove(files.begin(), files.end(), std::string()), files.end());
  return files;
}

int MethodHub(CTask& task, int taskId, int taskType, int debugLevel, bool parallel,
              bool allAtOnce, int processes, bool keepWorkFiles, std::string& excludedFiles) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CMatrix<double> designs, responses;
    std::valarray<int> ids, flags, gradRequests;
    std::valarray<double> objectives, constraints, constraintTable;
    const std::string dvFile = task.DVTransferFile, respFile = task.RespTransferFile;

    RefuseSpreadsheet(task);
    std::string gradExe, gradArgs, gradDVFile, gradRespFile;
    if (UsesGradientProgram(task, taskType)) {
      gradExe = task.m_DGOControl.GradExe;
      gradArgs = task.m_DGOControl.GradCmd;
      gradDVFile = task.m_DGOControl.GradIn;
      gradRespFile = task.m_DGOControl.GradOut;
    }
    for (const std::string& name : {dvFile, respFile, gradDVFile, gradRespFile})
      RefuseTransferName(name);

    // Each design's records are committed in one lock scope, which ends
    // before the next analysis starts (DesignScope.h).
    DesignScope::Run designScopes;
    int code = kReqStart;
    bool restarted = false, programsChecked = false;
    for (;;) {
      // 1 only on the first call of a run (and of each branch-and-bound
      // sub-task) before the mean-value pass.
      int freshStart = code == kReqStart && !restarted ? 1 : 0;
      code = Module(code, taskId, designs, ids, objectives, constraints, constraintTable, flags,
                    responses, gradRequests, &freshStart);
      const bool evaluate =
          code == kReqEvalMatrix || (code == kReqEvalDesign && taskType == kDGOTask);
      // The evaluation reads the task's pass/fail flags in the scope still
      // and ends it before its first analysis.
      if (!evaluate)
        DesignScope::End();
      if (code == kReqFinished || code == kReqFatal)
        break;
      if (evaluate) {
        // Once the module asks for its first designs (so a task it cannot
        // run is refused as such first).
        if (!programsChecked) {
          RefuseMissingPrograms(task, taskType);
          programsChecked = true;
        }
        if (nNumAnalyses < 1)
          InitLocalTypeOrder();
        AnalysisGeneral(designs, parallel, allAtOnce, processes, debugLevel, kParDVarFile,
                        kParRespFile, flags, ids, objectives, constraints, constraintTable,
                        responses, freshStart, keepWorkFiles, excludedFiles);
        if (CDB::m_bIsRestartForDGOMeanValue && !restarted) {
          restarted = true;
          code = kReqStart;
        }
      } else if (code == kReqGradients && taskType == kDGOTask && gradRequests.size() > 0) {
        Gradients(designs, responses, gradRequests, gradDVFile, gradRespFile, gradExe, gradArgs);
      }
      // Any other code goes back to the dispatcher unchanged.
    }

    if (taskType != kDOETask && taskType != kANLTask)
      WriteBestPoint(taskId, dvFile, respFile);

    if (code != kReqFatal && debugLevel < 1)
      for (const std::string& f : RunTransferFiles(task, taskType, parallel))
        std::remove(f.c_str());
    return code;
  });
}
