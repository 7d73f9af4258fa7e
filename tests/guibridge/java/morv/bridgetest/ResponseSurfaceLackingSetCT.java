package morv.bridgetest;

/** A response-surface object without setCT. */
class ResponseSurfaceLackingSetCT extends OptimizerSettingsModel {
    public double getCT() { return d("getCT", "CT"); }
    public void setDELOBJ(double v) { set("setDELOBJ", "DELOBJ", v); }
    public double getDELOBJ() { return d("getDELOBJ", "DELOBJ"); }
    public void setInitialDOE(int v) { set("setInitialDOE", "InitialDOE", v); }
    public int getInitialDOE() { return i("getInitialDOE", "InitialDOE"); }
    public void setModelOrder(int v) { set("setModelOrder", "ModelOrder", v); }
    public int getModelOrder() { return i("getModelOrder", "ModelOrder"); }
    public void setMinNumPointsFlag(int v) { set("setMinNumPointsFlag", "MinNumPointsFlag", v); }
    public int getMinNumPointsFlag() { return i("getMinNumPointsFlag", "MinNumPointsFlag"); }
    public void setMinNumPoints(int v) { set("setMinNumPoints", "MinNumPoints", v); }
    public int getMinNumPoints() { return i("getMinNumPoints", "MinNumPoints"); }
    public void setMaxNumPointsFlag(int v) { set("setMaxNumPointsFlag", "MaxNumPointsFlag", v); }
    public int getMaxNumPointsFlag() { return i("getMaxNumPointsFlag", "MaxNumPointsFlag"); }
    public void setMaxNumPoints(int v) { set("setMaxNumPoints", "MaxNumPoints", v); }
    public int getMaxNumPoints() { return i("getMaxNumPoints", "MaxNumPoints"); }
    public void setNumApproxIterConv(int v) { set("setNumApproxIterConv", "NumApproxIterConv", v); }
    public int getNumApproxIterConv() { return i("getNumApproxIterConv", "NumApproxIterConv"); }
    public void setRelObjTolerance(double v) { set("setRelObjTolerance", "RelObjTolerance", v); }
    public double getRelObjTolerance() { return d("getRelObjTolerance", "RelObjTolerance"); }
    public void setAbsObjTolerance(double v) { set("setAbsObjTolerance", "AbsObjTolerance", v); }
    public double getAbsObjTolerance() { return d("getAbsObjTolerance", "AbsObjTolerance"); }
    public void setRelDVarTolerance(double v) { set("setRelDVarTolerance", "RelDVarTolerance", v); }
    public double getRelDVarTolerance() { return d("getRelDVarTolerance", "RelDVarTolerance"); }
    public void setAbsDVarTolerance(double v) { set("setAbsDVarTolerance", "AbsDVarTolerance", v); }
    public double getAbsDVarTolerance() { return d("getAbsDVarTolerance", "AbsDVarTolerance"); }
    public void setRelLinMoveLimit(double v) { set("setRelLinMoveLimit", "RelLinMoveLimit", v); }
    public double getRelLinMoveLimit() { return d("getRelLinMoveLimit", "RelLinMoveLimit"); }
    public void setRelMixedMoveLimit(double v) { set("setRelMixedMoveLimit", "RelMixedMoveLimit", v); }
    public double getRelMixedMoveLimit() { return d("getRelMixedMoveLimit", "RelMixedMoveLimit"); }
    public void setRelQuadMoveLimit(double v) { set("setRelQuadMoveLimit", "RelQuadMoveLimit", v); }
    public double getRelQuadMoveLimit() { return d("getRelQuadMoveLimit", "RelQuadMoveLimit"); }
    public void setAbsLinMoveLimit(double v) { set("setAbsLinMoveLimit", "AbsLinMoveLimit", v); }
    public double getAbsLinMoveLimit() { return d("getAbsLinMoveLimit", "AbsLinMoveLimit"); }
    public void setAbsMixedMoveLimit(double v) { set("setAbsMixedMoveLimit", "AbsMixedMoveLimit", v); }
    public double getAbsMixedMoveLimit() { return d("getAbsMixedMoveLimit", "AbsMixedMoveLimit"); }
    public void setAbsQuadMoveLimit(double v) { set("setAbsQuadMoveLimit", "AbsQuadMoveLimit", v); }
    public double getAbsQuadMoveLimit() { return d("getAbsQuadMoveLimit", "AbsQuadMoveLimit"); }
    public void setPValueEnter(double v) { set("setPValueEnter", "PValueEnter", v); }
    public double getPValueEnter() { return d("getPValueEnter", "PValueEnter"); }
    public void setPValueDrop(double v) { set("setPValueDrop", "PValueDrop", v); }
    public double getPValueDrop() { return d("getPValueDrop", "PValueDrop"); }
}
