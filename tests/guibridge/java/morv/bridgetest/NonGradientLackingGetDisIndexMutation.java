package morv.bridgetest;

/** A non-gradient object without getDisIndexMutation. */
class NonGradientLackingGetDisIndexMutation extends RecordingProbabilisticModel {
    public void setMethod(int v) { set("setMethod", "Method", v); }
    public int getMethod() { return i("getMethod", "Method"); }
    public void setRandSize(int v) { set("setRandSize", "RandSize", v); }
    public int getRandSize() { return i("getRandSize", "RandSize"); }
    public void setMaxIter(int v) { set("setMaxIter", "MaxIter", v); }
    public int getMaxIter() { return i("getMaxIter", "MaxIter"); }
    public void setFixedSeedFlag(int v) { set("setFixedSeedFlag", "FixedSeedFlag", v); }
    public int getFixedSeedFlag() { return i("getFixedSeedFlag", "FixedSeedFlag"); }
    public void setRandSeed(int v) { set("setRandSeed", "RandSeed", v); }
    public int getRandSeed() { return i("getRandSeed", "RandSeed"); }
    public void setConvIter(int v) { set("setConvIter", "ConvIter", v); }
    public int getConvIter() { return i("getConvIter", "ConvIter"); }
    public void setMinIter(int v) { set("setMinIter", "MinIter", v); }
    public int getMinIter() { return i("getMinIter", "MinIter"); }
    public void setMinimizeFlag(int v) { set("setMinimizeFlag", "MinimizeFlag", v); }
    public int getMinimizeFlag() { return i("getMinimizeFlag", "MinimizeFlag"); }
    public void setVioConstTol(double v) { set("setVioConstTol", "VioConstTol", v); }
    public double getVioConstTol() { return d("getVioConstTol", "VioConstTol"); }
    public void setRandomSeed(double v) { set("setRandomSeed", "RandomSeed", v); }
    public double getRandomSeed() { return d("getRandomSeed", "RandomSeed"); }
    public void setAbsObjTol(double v) { set("setAbsObjTol", "AbsObjTol", v); }
    public double getAbsObjTol() { return d("getAbsObjTol", "AbsObjTol"); }
    public void setRelObjTol(double v) { set("setRelObjTol", "RelObjTol", v); }
    public double getRelObjTol() { return d("getRelObjTol", "RelObjTol"); }
    public void setAbsDVTol(double v) { set("setAbsDVTol", "AbsDVTol", v); }
    public double getAbsDVTol() { return d("getAbsDVTol", "AbsDVTol"); }
    public void setRelDVTol(double v) { set("setRelDVTol", "RelDVTol", v); }
    public double getRelDVTol() { return d("getRelDVTol", "RelDVTol"); }
    public void setInertiaWeight(double v) { set("setInertiaWeight", "InertiaWeight", v); }
    public double getInertiaWeight() { return d("getInertiaWeight", "InertiaWeight"); }
    public void setTrustParam1(double v) { set("setTrustParam1", "TrustParam1", v); }
    public double getTrustParam1() { return d("getTrustParam1", "TrustParam1"); }
    public void setTrustParam2(double v) { set("setTrustParam2", "TrustParam2", v); }
    public double getTrustParam2() { return d("getTrustParam2", "TrustParam2"); }
    public void setCrossOver(int v) { set("setCrossOver", "CrossOver", v); }
    public int getCrossOver() { return i("getCrossOver", "CrossOver"); }
    public void setProbCrossOver(double v) { set("setProbCrossOver", "ProbCrossOver", v); }
    public double getProbCrossOver() { return d("getProbCrossOver", "ProbCrossOver"); }
    public void setProbMutation(double v) { set("setProbMutation", "ProbMutation", v); }
    public double getProbMutation() { return d("getProbMutation", "ProbMutation"); }
    public void setNSGAProbCrossOver(double v) { set("setNSGAProbCrossOver", "NSGAProbCrossOver", v); }
    public double getNSGAProbCrossOver() { return d("getNSGAProbCrossOver", "NSGAProbCrossOver"); }
    public void setNSGAProbMutation(double v) { set("setNSGAProbMutation", "NSGAProbMutation", v); }
    public double getNSGAProbMutation() { return d("getNSGAProbMutation", "NSGAProbMutation"); }
    public void setDisIndexCrossOver(int v) { set("setDisIndexCrossOver", "DisIndexCrossOver", v); }
    public int getDisIndexCrossOver() { return i("getDisIndexCrossOver", "DisIndexCrossOver"); }
    public void setDisIndexMutation(int v) { set("setDisIndexMutation", "DisIndexMutation", v); }
    public void setInitialDOE(int v) { set("setInitialDOE", "InitialDOE", v); }
    public int getInitialDOE() { return i("getInitialDOE", "InitialDOE"); }
}
