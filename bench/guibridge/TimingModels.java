/** Plain field-backed models of the six design-control objects and of an input, for the timing. */
final class TimingModels {
    private TimingModels() {}

    /** The probabilistic block every control object ends with. */
    static class Block {
        int rBOMethod;
        public void setRBOMethod(int v) { rBOMethod = v; }
        public int getRBOMethod() { return rBOMethod; }
        int rBONumPoints;
        public void setRBONumPoints(int v) { rBONumPoints = v; }
        public int getRBONumPoints() { return rBONumPoints; }
        int rBOSimSaveFlag;
        public void setRBOSimSaveFlag(int v) { rBOSimSaveFlag = v; }
        public int getRBOSimSaveFlag() { return rBOSimSaveFlag; }
        int rBOFixedSeedFlag;
        public void setRBOFixedSeedFlag(int v) { rBOFixedSeedFlag = v; }
        public int getRBOFixedSeedFlag() { return rBOFixedSeedFlag; }
    }

    /** What the gradient and response-surface objects share. */
    static class Optimizer extends Block {
        int printLevel;
        public void setPrintLevel(int v) { printLevel = v; }
        public int getPrintLevel() { return printLevel; }
        int minFlag;
        public void setMinFlag(int v) { minFlag = v; }
        public int getMinFlag() { return minFlag; }
        double relKEPSoftConv;
        public void setRelKEPSoftConv(double v) { relKEPSoftConv = v; }
        public double getRelKEPSoftConv() { return relKEPSoftConv; }
        double absKEPSoftConv;
        public void setAbsKEPSoftConv(double v) { absKEPSoftConv = v; }
        public double getAbsKEPSoftConv() { return absKEPSoftConv; }
        int consMethod;
        public void setConsMethod(int v) { consMethod = v; }
        public int getConsMethod() { return consMethod; }
        int unConsMethod;
        public void setUnConsMethod(int v) { unConsMethod = v; }
        public int getUnConsMethod() { return unConsMethod; }
        int iSCAL;
        public void setISCAL(int v) { iSCAL = v; }
        public int getISCAL() { return iSCAL; }
        int iTMAX;
        public void setITMAX(int v) { iTMAX = v; }
        public int getITMAX() { return iTMAX; }
        int iTRMOP;
        public void setITRMOP(int v) { iTRMOP = v; }
        public int getITRMOP() { return iTRMOP; }
        int jTMAX;
        public void setJTMAX(int v) { jTMAX = v; }
        public int getJTMAX() { return jTMAX; }
        int iTRMST;
        public void setITRMST(int v) { iTRMST = v; }
        public int getITRMST() { return iTRMST; }
        double cT;
        public void setCT(double v) { cT = v; }
        public double getCT() { return cT; }
        double cTMIN;
        public void setCTMIN(double v) { cTMIN = v; }
        public double getCTMIN() { return cTMIN; }
        double dABOBJ;
        public void setDABOBJ(double v) { dABOBJ = v; }
        public double getDABOBJ() { return dABOBJ; }
        double dELOBJ;
        public void setDELOBJ(double v) { dELOBJ = v; }
        public double getDELOBJ() { return dELOBJ; }
        double pENALT;
        public void setPENALT(double v) { pENALT = v; }
        public double getPENALT() { return pENALT; }
        double pMULT;
        public void setPMULT(double v) { pMULT = v; }
        public double getPMULT() { return pMULT; }
        double pENLTD;
        public void setPENLTD(double v) { pENLTD = v; }
        public double getPENLTD() { return pENLTD; }
        double pMULTD;
        public void setPMULTD(double v) { pMULTD = v; }
        public double getPMULTD() { return pMULTD; }
    }

    static final class DesignControl {
        String taskTitle = "text";
        public void setTaskTitle(String v) { taskTitle = v; }
        public String getTaskTitle() { return taskTitle; }
        String exeName = "text";
        public void setExeName(String v) { exeName = v; }
        public String getExeName() { return exeName; }
        String exeCmdArgs = "text";
        public void setExeCmdArgs(String v) { exeCmdArgs = v; }
        public String getExeCmdArgs() { return exeCmdArgs; }
        int usrExeLinkFlag;
        public void setUsrExeLinkFlag(int v) { usrExeLinkFlag = v; }
        public int getUsrExeLinkFlag() { return usrExeLinkFlag; }
        int approxAnaFlag;
        public void setApproxAnaFlag(int v) { approxAnaFlag = v; }
        public int getApproxAnaFlag() { return approxAnaFlag; }
        int approxID;
        public void setApproxID(int v) { approxID = v; }
        public int getApproxID() { return approxID; }
        String exeInFile = "text";
        public void setExeInFile(String v) { exeInFile = v; }
        public String getExeInFile() { return exeInFile; }
        String exeOutFile = "text";
        public void setExeOutFile(String v) { exeOutFile = v; }
        public String getExeOutFile() { return exeOutFile; }
        int taskType;
        public void setTaskType(int v) { taskType = v; }
        public int getTaskType() { return taskType; }
        int rmtRunFlag;
        public void setRmtRunFlag(int v) { rmtRunFlag = v; }
        public int getRmtRunFlag() { return rmtRunFlag; }
        int sSHConnectionFlag;
        public void setSSHConnectionFlag(int v) { sSHConnectionFlag = v; }
        public int getSSHConnectionFlag() { return sSHConnectionFlag; }
        String sSHConnect = "text";
        public void setSSHConnect(String v) { sSHConnect = v; }
        public String getSSHConnect() { return sSHConnect; }
        String sCPCopyTo = "text";
        public void setSCPCopyTo(String v) { sCPCopyTo = v; }
        public String getSCPCopyTo() { return sCPCopyTo; }
        String sCPCopyFrom = "text";
        public void setSCPCopyFrom(String v) { sCPCopyFrom = v; }
        public String getSCPCopyFrom() { return sCPCopyFrom; }
        String rSHConnect = "text";
        public void setRSHConnect(String v) { rSHConnect = v; }
        public String getRSHConnect() { return rSHConnect; }
        String rCPCopyTo = "text";
        public void setRCPCopyTo(String v) { rCPCopyTo = v; }
        public String getRCPCopyTo() { return rCPCopyTo; }
        String rCPCopyFrom = "text";
        public void setRCPCopyFrom(String v) { rCPCopyFrom = v; }
        public String getRCPCopyFrom() { return rCPCopyFrom; }
        String userName = "text";
        public void setUserName(String v) { userName = v; }
        public String getUserName() { return userName; }
        String hostName = "text";
        public void setHostName(String v) { hostName = v; }
        public String getHostName() { return hostName; }
        String remoteDir = "text";
        public void setRemoteDir(String v) { remoteDir = v; }
        public String getRemoteDir() { return remoteDir; }
        int timeOut;
        public void setTimeOut(int v) { timeOut = v; }
        public int getTimeOut() { return timeOut; }
    }

    static final class Gradient extends Optimizer {
        int skipIterCnt;
        public void setSkipIterCnt(int v) { skipIterCnt = v; }
        public int getSkipIterCnt() { return skipIterCnt; }
        int multiPointFlag;
        public void setMultiPointFlag(int v) { multiPointFlag = v; }
        public int getMultiPointFlag() { return multiPointFlag; }
        int iGRAD;
        public void setIGRAD(int v) { iGRAD = v; }
        public int getIGRAD() { return iGRAD; }
        int nGMAX;
        public void setNGMAX(int v) { nGMAX = v; }
        public int getNGMAX() { return nGMAX; }
        int iGMAX;
        public void setIGMAX(int v) { iGMAX = v; }
        public int getIGMAX() { return iGMAX; }
        int jPRINT;
        public void setJPRINT(int v) { jPRINT = v; }
        public int getJPRINT() { return jPRINT; }
        int iPRNT1;
        public void setIPRNT1(int v) { iPRNT1 = v; }
        public int getIPRNT1() { return iPRNT1; }
        int iPRNT2;
        public void setIPRNT2(int v) { iPRNT2 = v; }
        public int getIPRNT2() { return iPRNT2; }
        double dOBJ1;
        public void setDOBJ1(double v) { dOBJ1 = v; }
        public double getDOBJ1() { return dOBJ1; }
        double dOBJ2;
        public void setDOBJ2(double v) { dOBJ2 = v; }
        public double getDOBJ2() { return dOBJ2; }
        double dX1;
        public void setDX1(double v) { dX1 = v; }
        public double getDX1() { return dX1; }
        double dX2;
        public void setDX2(double v) { dX2 = v; }
        public double getDX2() { return dX2; }
        double fDCH;
        public void setFDCH(double v) { fDCH = v; }
        public double getFDCH() { return fDCH; }
        double fDCHM;
        public void setFDCHM(double v) { fDCHM = v; }
        public double getFDCHM() { return fDCHM; }
        double rMVLMZ;
        public void setRMVLMZ(double v) { rMVLMZ = v; }
        public double getRMVLMZ() { return rMVLMZ; }
        double dABSTR;
        public void setDABSTR(double v) { dABSTR = v; }
        public double getDABSTR() { return dABSTR; }
        double dELSTR;
        public void setDELSTR(double v) { dELSTR = v; }
        public double getDELSTR() { return dELSTR; }
        String gradExe = "text";
        public void setGradExe(String v) { gradExe = v; }
        public String getGradExe() { return gradExe; }
        int usrGradLinkFlag;
        public void setUsrGradLinkFlag(int v) { usrGradLinkFlag = v; }
        public int getUsrGradLinkFlag() { return usrGradLinkFlag; }
        String gradCmd = "text";
        public void setGradCmd(String v) { gradCmd = v; }
        public String getGradCmd() { return gradCmd; }
        String gradIn = "text";
        public void setGradIn(String v) { gradIn = v; }
        public String getGradIn() { return gradIn; }
        String gradOut = "text";
        public void setGradOut(String v) { gradOut = v; }
        public String getGradOut() { return gradOut; }
        int fDSaveFlag;
        public void setFDSaveFlag(int v) { fDSaveFlag = v; }
        public int getFDSaveFlag() { return fDSaveFlag; }
    }

    static final class ResponseSurface extends Optimizer {
        int initialDOE;
        public void setInitialDOE(int v) { initialDOE = v; }
        public int getInitialDOE() { return initialDOE; }
        int modelOrder;
        public void setModelOrder(int v) { modelOrder = v; }
        public int getModelOrder() { return modelOrder; }
        int minNumPointsFlag;
        public void setMinNumPointsFlag(int v) { minNumPointsFlag = v; }
        public int getMinNumPointsFlag() { return minNumPointsFlag; }
        int minNumPoints;
        public void setMinNumPoints(int v) { minNumPoints = v; }
        public int getMinNumPoints() { return minNumPoints; }
        int maxNumPointsFlag;
        public void setMaxNumPointsFlag(int v) { maxNumPointsFlag = v; }
        public int getMaxNumPointsFlag() { return maxNumPointsFlag; }
        int maxNumPoints;
        public void setMaxNumPoints(int v) { maxNumPoints = v; }
        public int getMaxNumPoints() { return maxNumPoints; }
        int numApproxIterConv;
        public void setNumApproxIterConv(int v) { numApproxIterConv = v; }
        public int getNumApproxIterConv() { return numApproxIterConv; }
        double relObjTolerance;
        public void setRelObjTolerance(double v) { relObjTolerance = v; }
        public double getRelObjTolerance() { return relObjTolerance; }
        double absObjTolerance;
        public void setAbsObjTolerance(double v) { absObjTolerance = v; }
        public double getAbsObjTolerance() { return absObjTolerance; }
        double relDVarTolerance;
        public void setRelDVarTolerance(double v) { relDVarTolerance = v; }
        public double getRelDVarTolerance() { return relDVarTolerance; }
        double absDVarTolerance;
        public void setAbsDVarTolerance(double v) { absDVarTolerance = v; }
        public double getAbsDVarTolerance() { return absDVarTolerance; }
        double relLinMoveLimit;
        public void setRelLinMoveLimit(double v) { relLinMoveLimit = v; }
        public double getRelLinMoveLimit() { return relLinMoveLimit; }
        double relMixedMoveLimit;
        public void setRelMixedMoveLimit(double v) { relMixedMoveLimit = v; }
        public double getRelMixedMoveLimit() { return relMixedMoveLimit; }
        double relQuadMoveLimit;
        public void setRelQuadMoveLimit(double v) { relQuadMoveLimit = v; }
        public double getRelQuadMoveLimit() { return relQuadMoveLimit; }
        double absLinMoveLimit;
        public void setAbsLinMoveLimit(double v) { absLinMoveLimit = v; }
        public double getAbsLinMoveLimit() { return absLinMoveLimit; }
        double absMixedMoveLimit;
        public void setAbsMixedMoveLimit(double v) { absMixedMoveLimit = v; }
        public double getAbsMixedMoveLimit() { return absMixedMoveLimit; }
        double absQuadMoveLimit;
        public void setAbsQuadMoveLimit(double v) { absQuadMoveLimit = v; }
        public double getAbsQuadMoveLimit() { return absQuadMoveLimit; }
        double pValueEnter;
        public void setPValueEnter(double v) { pValueEnter = v; }
        public double getPValueEnter() { return pValueEnter; }
        double pValueDrop;
        public void setPValueDrop(double v) { pValueDrop = v; }
        public double getPValueDrop() { return pValueDrop; }
    }

    static final class Experiment extends Block {
        int design;
        public void setDesign(int v) { design = v; }
        public int getDesign() { return design; }
        int model;
        public void setModel(int v) { model = v; }
        public int getModel() { return model; }
        int action;
        public void setAction(int v) { action = v; }
        public int getAction() { return action; }
        int dOptimalFlag;
        public void setDOptimalFlag(int v) { dOptimalFlag = v; }
        public int getDOptimalFlag() { return dOptimalFlag; }
        int dOptPoints;
        public void setDOptPoints(int v) { dOptPoints = v; }
        public int getDOptPoints() { return dOptPoints; }
        int dvarConstraintFlag;
        public void setDvarConstraintFlag(int v) { dvarConstraintFlag = v; }
        public int getDvarConstraintFlag() { return dvarConstraintFlag; }
        int[] options = new int[3];
        int[] indices = new int[2];
        public void setDesignOptions(int[] o, int[] i) { options = o.clone(); indices = i.clone(); }
        public int[] getDesignOptions() { return options; }
        public int[] getSelections() { return indices; }
    }

    static final class NonGradient extends Block {
        int method;
        public void setMethod(int v) { method = v; }
        public int getMethod() { return method; }
        int randSize;
        public void setRandSize(int v) { randSize = v; }
        public int getRandSize() { return randSize; }
        int maxIter;
        public void setMaxIter(int v) { maxIter = v; }
        public int getMaxIter() { return maxIter; }
        int fixedSeedFlag;
        public void setFixedSeedFlag(int v) { fixedSeedFlag = v; }
        public int getFixedSeedFlag() { return fixedSeedFlag; }
        int randSeed;
        public void setRandSeed(int v) { randSeed = v; }
        public int getRandSeed() { return randSeed; }
        int convIter;
        public void setConvIter(int v) { convIter = v; }
        public int getConvIter() { return convIter; }
        int minIter;
        public void setMinIter(int v) { minIter = v; }
        public int getMinIter() { return minIter; }
        int minimizeFlag;
        public void setMinimizeFlag(int v) { minimizeFlag = v; }
        public int getMinimizeFlag() { return minimizeFlag; }
        double vioConstTol;
        public void setVioConstTol(double v) { vioConstTol = v; }
        public double getVioConstTol() { return vioConstTol; }
        double randomSeed;
        public void setRandomSeed(double v) { randomSeed = v; }
        public double getRandomSeed() { return randomSeed; }
        double absObjTol;
        public void setAbsObjTol(double v) { absObjTol = v; }
        public double getAbsObjTol() { return absObjTol; }
        double relObjTol;
        public void setRelObjTol(double v) { relObjTol = v; }
        public double getRelObjTol() { return relObjTol; }
        double absDVTol;
        public void setAbsDVTol(double v) { absDVTol = v; }
        public double getAbsDVTol() { return absDVTol; }
        double relDVTol;
        public void setRelDVTol(double v) { relDVTol = v; }
        public double getRelDVTol() { return relDVTol; }
        double inertiaWeight;
        public void setInertiaWeight(double v) { inertiaWeight = v; }
        public double getInertiaWeight() { return inertiaWeight; }
        double trustParam1;
        public void setTrustParam1(double v) { trustParam1 = v; }
        public double getTrustParam1() { return trustParam1; }
        double trustParam2;
        public void setTrustParam2(double v) { trustParam2 = v; }
        public double getTrustParam2() { return trustParam2; }
        int crossOver;
        public void setCrossOver(int v) { crossOver = v; }
        public int getCrossOver() { return crossOver; }
        double probCrossOver;
        public void setProbCrossOver(double v) { probCrossOver = v; }
        public double getProbCrossOver() { return probCrossOver; }
        double probMutation;
        public void setProbMutation(double v) { probMutation = v; }
        public double getProbMutation() { return probMutation; }
        double nSGAProbCrossOver;
        public void setNSGAProbCrossOver(double v) { nSGAProbCrossOver = v; }
        public double getNSGAProbCrossOver() { return nSGAProbCrossOver; }
        double nSGAProbMutation;
        public void setNSGAProbMutation(double v) { nSGAProbMutation = v; }
        public double getNSGAProbMutation() { return nSGAProbMutation; }
        int disIndexCrossOver;
        public void setDisIndexCrossOver(int v) { disIndexCrossOver = v; }
        public int getDisIndexCrossOver() { return disIndexCrossOver; }
        int disIndexMutation;
        public void setDisIndexMutation(int v) { disIndexMutation = v; }
        public int getDisIndexMutation() { return disIndexMutation; }
        int initialDOE;
        public void setInitialDOE(int v) { initialDOE = v; }
        public int getInitialDOE() { return initialDOE; }
    }

    static final class Probabilistic extends Block {
    }

    /** An input model. */
    static final class Input {
        String vName = "x";
        public void setName(String v) { vName = v; }
        public String getName() { return vName; }
        String vDescription = "x";
        public void setDescription(String v) { vDescription = v; }
        public String getDescription() { return vDescription; }
        int vObjFlag;
        public void setObjFlag(int v) { vObjFlag = v; }
        public int getObjFlag() { return vObjFlag; }
        int vIndex;
        public void setIndex(int v) { vIndex = v; }
        public int getIndex() { return vIndex; }
        int vLength;
        public void setLength(int v) { vLength = v; }
        public int getLength() { return vLength; }
        int vType;
        public void setType(int v) { vType = v; }
        public int getType() { return vType; }
        int vAuxDB_ID;
        public void setAuxDB_ID(int v) { vAuxDB_ID = v; }
        public int getAuxDB_ID() { return vAuxDB_ID; }
        int[] vDBArgs;
        public void setDBArgs(int[] v) { vDBArgs = v; }
        public int[] getDBArgs() { return vDBArgs; }
        int[] vIndices;
        public void setIndices(int[] v) { vIndices = v; }
        public int[] getIndices() { return vIndices; }
        int[] vLengths;
        public void setLengths(int[] v) { vLengths = v; }
        public int[] getLengths() { return vLengths; }
        double vInitialValue;
        public void setInitialValue(double v) { vInitialValue = v; }
        public double getInitialValue() { return vInitialValue; }
        double vScaleFactor;
        public void setScaleFactor(double v) { vScaleFactor = v; }
        public double getScaleFactor() { return vScaleFactor; }
        int vScaleFlag;
        public void setScaleFlag(int v) { vScaleFlag = v; }
        public int getScaleFlag() { return vScaleFlag; }
        double vLowerBound;
        public void setLowerBound(double v) { vLowerBound = v; }
        public double getLowerBound() { return vLowerBound; }
        double vUpperBound;
        public void setUpperBound(double v) { vUpperBound = v; }
        public double getUpperBound() { return vUpperBound; }
        int vGoal;
        public void setGoal(int v) { vGoal = v; }
        public int getGoal() { return vGoal; }
        int vWorstFlag;
        public void setWorstFlag(int v) { vWorstFlag = v; }
        public int getWorstFlag() { return vWorstFlag; }
        double vWorst;
        public void setWorst(double v) { vWorst = v; }
        public double getWorst() { return vWorst; }
        double vTarget;
        public void setTarget(double v) { vTarget = v; }
        public double getTarget() { return vTarget; }
        double vWeight;
        public void setWeight(double v) { vWeight = v; }
        public double getWeight() { return vWeight; }
        int vRandDist;
        public void setRandDist(int v) { vRandDist = v; }
        public int getRandDist() { return vRandDist; }
        int vRandParam;
        public void setRandParam(int v) { vRandParam = v; }
        public int getRandParam() { return vRandParam; }
        int id;
        int random;
        public void setDB_ID(int v) { id = v; }
        public void setIsRandomFlag(int v) { random = v; }
        public int isRandomFlag() { return random; }
    }
}
