package morv.bridgetest;

/** A gradient-optimization object that records its accessor calls. */
class RecordingGradientModel extends GradientLackingGetDELOBJ {
    public double getDELOBJ() { return d("getDELOBJ", "DELOBJ"); }
    /** The accessors' stems in table order. */
    static final String[] ROWS = {"PrintLevel", "MinFlag", "RelKEPSoftConv", "AbsKEPSoftConv", "ConsMethod", "UnConsMethod", "SkipIterCnt", "MultiPointFlag", "IGRAD", "ISCAL", "ITMAX", "ITRMOP", "NGMAX", "IGMAX", "JTMAX", "ITRMST", "JPRINT", "IPRNT1", "IPRNT2", "CT", "CTMIN", "DABOBJ", "DELOBJ", "DOBJ1", "DOBJ2", "DX1", "DX2", "FDCH", "FDCHM", "RMVLMZ", "DABSTR", "DELSTR", "PENALT", "PMULT", "PENLTD", "PMULTD", "GradExe", "UsrGradLinkFlag", "GradCmd", "GradIn", "GradOut", "FDSaveFlag", "RBOMethod", "RBONumPoints", "RBOSimSaveFlag", "RBOFixedSeedFlag"};
}
