#include "methodhub/MethodHub.h"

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
#include "methodhub/ModuleCodes.h"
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

} // namespace

int MethodHub(CTask& task, int taskId, int taskType, int debugLevel, bool parallel,
              bool allAtOnce, int processes, bool keepWorkFiles, std::string& excludedFiles) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CMatrix<double> designs, responses;
    std::valarray<int> ids, flags, gradRequests;
    std::valarray<double> objectives, constraints, constraintTable;
    const std::string dvFile = task.DVTransferFile, respFile = task.RespTransferFile;

    RefuseSpreadsheet(task);
    std::string gradExe, gradArgs, gradDVFile, gradRespFile;
    if (taskType == kDGOTask) {
      gradExe = task.m_DGOControl.GradExe;
      gradArgs = task.m_DGOControl.GradCmd;
      gradDVFile = task.m_DGOControl.GradIn;
      gradRespFile = task.m_DGOControl.GradOut;
    }

    int code = kCodeInit;
    bool restarted = false;
    for (;;) {
      // 1 only on the first call of a run (and of each branch-and-bound
      // sub-task) before the mean-value pass.
      int freshStart = code == kCodeInit && !restarted ? 1 : 0;
      code = Module(code, taskId, designs, ids, objectives, constraints, constraintTable, flags,
                    responses, gradRequests, &freshStart);
      if (code == kCodeDone || code == kCodeFatal)
        break;
      if (code == kCodeResp || (code == kCodeFDResp && taskType == kDGOTask)) {
        if (nNumAnalyses < 1)
          InitLocalTypeOrder();
        AnalysisGeneral(designs, parallel, allAtOnce, processes, debugLevel, kParDVarFile,
                        kParRespFile, flags, ids, objectives, constraints, constraintTable,
                        responses, freshStart, keepWorkFiles, excludedFiles);
        if (CDB::m_bIsRestartForDGOMeanValue && !restarted) {
          restarted = true;
          code = kCodeInit;
        }
      } else if (code == kCodeGrad && taskType == kDGOTask && gradRequests.size() > 0) {
        Gradients(designs, responses, gradRequests, gradDVFile, gradRespFile, gradExe, gradArgs);
      }
      // Any other code goes back to the dispatcher unchanged.
    }

    if (taskType != kDOETask && taskType != kANLTask)
      WriteBestPoint(taskId, dvFile, respFile);

    if (code != kCodeFatal && debugLevel < 1) {
      std::vector<std::string> files = {dvFile, respFile};
      if (taskType == kDGOTask)
        files.insert(files.end(), {gradDVFile, gradRespFile});
      if (parallel)
        files.insert(files.end(), {kParDVarFile, kParRespFile});
      for (const std::string& f : files)
        if (!f.empty())
          std::remove(f.c_str());
    }
    return code;
  });
}
