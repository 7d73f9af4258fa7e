package morv.bridgetest;

/** A gradient-optimization object without getDELOBJ. */
class GradientLackingGetDELOBJ extends OptimizerSettingsModel {
    public void setSkipIterCnt(int v) { set("setSkipIterCnt", "SkipIterCnt", v); }
    public int getSkipIterCnt() { return i("getSkipIterCnt", "SkipIterCnt"); }
    public void setMultiPointFlag(int v) { set("setMultiPointFlag", "MultiPointFlag", v); }
    public int getMultiPointFlag() { return i("getMultiPointFlag", "MultiPointFlag"); }
    public void setIGRAD(int v) { set("setIGRAD", "IGRAD", v); }
    public int getIGRAD() { return i("getIGRAD", "IGRAD"); }
    public void setNGMAX(int v) { set("setNGMAX", "NGMAX", v); }
    public int getNGMAX() { return i("getNGMAX", "NGMAX"); }
    public void setIGMAX(int v) { set("setIGMAX", "IGMAX", v); }
    public int getIGMAX() { return i("getIGMAX", "IGMAX"); }
    public void setJPRINT(int v) { set("setJPRINT", "JPRINT", v); }
    public int getJPRINT() { return i("getJPRINT", "JPRINT"); }
    public void setIPRNT1(int v) { set("setIPRNT1", "IPRNT1", v); }
    public int getIPRNT1() { return i("getIPRNT1", "IPRNT1"); }
    public void setIPRNT2(int v) { set("setIPRNT2", "IPRNT2", v); }
    public int getIPRNT2() { return i("getIPRNT2", "IPRNT2"); }
    public void setCT(double v) { set("setCT", "CT", v); }
    public double getCT() { return d("getCT", "CT"); }
    public void setDELOBJ(double v) { set("setDELOBJ", "DELOBJ", v); }
    public void setDOBJ1(double v) { set("setDOBJ1", "DOBJ1", v); }
    public double getDOBJ1() { return d("getDOBJ1", "DOBJ1"); }
    public void setDOBJ2(double v) { set("setDOBJ2", "DOBJ2", v); }
    public double getDOBJ2() { return d("getDOBJ2", "DOBJ2"); }
    public void setDX1(double v) { set("setDX1", "DX1", v); }
    public double getDX1() { return d("getDX1", "DX1"); }
    public void setDX2(double v) { set("setDX2", "DX2", v); }
    public double getDX2() { return d("getDX2", "DX2"); }
    public void setFDCH(double v) { set("setFDCH", "FDCH", v); }
    public double getFDCH() { return d("getFDCH", "FDCH"); }
    public void setFDCHM(double v) { set("setFDCHM", "FDCHM", v); }
    public double getFDCHM() { return d("getFDCHM", "FDCHM"); }
    public void setRMVLMZ(double v) { set("setRMVLMZ", "RMVLMZ", v); }
    public double getRMVLMZ() { return d("getRMVLMZ", "RMVLMZ"); }
    public void setDABSTR(double v) { set("setDABSTR", "DABSTR", v); }
    public double getDABSTR() { return d("getDABSTR", "DABSTR"); }
    public void setDELSTR(double v) { set("setDELSTR", "DELSTR", v); }
    public double getDELSTR() { return d("getDELSTR", "DELSTR"); }
    public void setGradExe(String v) { set("setGradExe", "GradExe", v); }
    public String getGradExe() { return s("getGradExe", "GradExe"); }
    public void setUsrGradLinkFlag(int v) { set("setUsrGradLinkFlag", "UsrGradLinkFlag", v); }
    public int getUsrGradLinkFlag() { return i("getUsrGradLinkFlag", "UsrGradLinkFlag"); }
    public void setGradCmd(String v) { set("setGradCmd", "GradCmd", v); }
    public String getGradCmd() { return s("getGradCmd", "GradCmd"); }
    public void setGradIn(String v) { set("setGradIn", "GradIn", v); }
    public String getGradIn() { return s("getGradIn", "GradIn"); }
    public void setGradOut(String v) { set("setGradOut", "GradOut", v); }
    public String getGradOut() { return s("getGradOut", "GradOut"); }
    public void setFDSaveFlag(int v) { set("setFDSaveFlag", "FDSaveFlag", v); }
    public int getFDSaveFlag() { return i("getFDSaveFlag", "FDSaveFlag"); }
}
