package morv.bridgetest;

/** The gradient-optimizer settings that the gradient and response-surface objects share. */
abstract class OptimizerSettingsModel extends RecordingProbabilisticModel {
    public void setPrintLevel(int v) { set("setPrintLevel", "PrintLevel", v); }
    public int getPrintLevel() { return i("getPrintLevel", "PrintLevel"); }
    public void setMinFlag(int v) { set("setMinFlag", "MinFlag", v); }
    public int getMinFlag() { return i("getMinFlag", "MinFlag"); }
    public void setRelKEPSoftConv(double v) { set("setRelKEPSoftConv", "RelKEPSoftConv", v); }
    public double getRelKEPSoftConv() { return d("getRelKEPSoftConv", "RelKEPSoftConv"); }
    public void setAbsKEPSoftConv(double v) { set("setAbsKEPSoftConv", "AbsKEPSoftConv", v); }
    public double getAbsKEPSoftConv() { return d("getAbsKEPSoftConv", "AbsKEPSoftConv"); }
    public void setConsMethod(int v) { set("setConsMethod", "ConsMethod", v); }
    public int getConsMethod() { return i("getConsMethod", "ConsMethod"); }
    public void setUnConsMethod(int v) { set("setUnConsMethod", "UnConsMethod", v); }
    public int getUnConsMethod() { return i("getUnConsMethod", "UnConsMethod"); }
    public void setISCAL(int v) { set("setISCAL", "ISCAL", v); }
    public int getISCAL() { return i("getISCAL", "ISCAL"); }
    public void setITMAX(int v) { set("setITMAX", "ITMAX", v); }
    public int getITMAX() { return i("getITMAX", "ITMAX"); }
    public void setITRMOP(int v) { set("setITRMOP", "ITRMOP", v); }
    public int getITRMOP() { return i("getITRMOP", "ITRMOP"); }
    public void setJTMAX(int v) { set("setJTMAX", "JTMAX", v); }
    public int getJTMAX() { return i("getJTMAX", "JTMAX"); }
    public void setITRMST(int v) { set("setITRMST", "ITRMST", v); }
    public int getITRMST() { return i("getITRMST", "ITRMST"); }
    public void setCTMIN(double v) { set("setCTMIN", "CTMIN", v); }
    public double getCTMIN() { return d("getCTMIN", "CTMIN"); }
    public void setDABOBJ(double v) { set("setDABOBJ", "DABOBJ", v); }
    public double getDABOBJ() { return d("getDABOBJ", "DABOBJ"); }
    public void setPENALT(double v) { set("setPENALT", "PENALT", v); }
    public double getPENALT() { return d("getPENALT", "PENALT"); }
    public void setPMULT(double v) { set("setPMULT", "PMULT", v); }
    public double getPMULT() { return d("getPMULT", "PMULT"); }
    public void setPENLTD(double v) { set("setPENLTD", "PENLTD", v); }
    public double getPENLTD() { return d("getPENLTD", "PENLTD"); }
    public void setPMULTD(double v) { set("setPMULTD", "PMULTD", v); }
    public double getPMULTD() { return d("getPMULTD", "PMULTD"); }
}
