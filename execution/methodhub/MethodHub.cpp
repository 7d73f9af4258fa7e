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
#include "methodhub/Module.h"
#include "morvkit/CMUtil.h"
#include "runstore/CDB.h"
#include "tasks/CTask.h"

namespace {

// The exchange files of parallel analysis, in the working directory.
const std::string kParDVarFile = "dvar_par.mef";
const std::string kParRespFile = "resp_par.mef";

// Spreadsheet analysis programs run on PC installations only. The analysis
// responses count here as the evaluation sees them: with random responses,
// one more than the independent ones less two per random response.
void RefuseSpreadsheet(const CTask& task) {
  int n = int(task.NumIndResp);
  if (task.NumRandomResp > 0)
    n = int(task.NumIndResp) + 1 - 2 * int(task.NumRandomResp);
  if (n <= 0 || !CMUtil::IsExcel(task.AnalysisProgram))
    return;
  LError(" Excel analysis is supported on PC only.\n");
  LPrint("       Your analysis program is an Excel file:\n");
  LPrint("       \"%s\"\n", task.AnalysisProgram.c_str());
  throw CWrongFileType(__FILE__, __LINE__);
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

    int code = kReqStart;
    bool restarted = false;
    for (;;) {
      // 1 only on the first call of a run (and of each branch-and-bound
      // sub-task) before the mean-value pass.
      int freshStart = code == kReqStart && !restarted ? 1 : 0;
      code = Module(code, taskId, designs, ids, objectives, constraints, constraintTable, flags,
                    responses, gradRequests, &freshStart);
      if (code == kReqFinished || code == kReqFatal)
        break;
      if (code == kReqEvalMatrix || (code == kReqEvalDesign && taskType == kDGOTask)) {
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
