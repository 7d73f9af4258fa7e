package morv.bridgetest;

/** A probabilistic-analysis object that records its accessor calls; every control object ends with its four accessors. */
class RecordingProbabilisticModel extends Recorder {
    public void setRBOMethod(int v) { set("setRBOMethod", "RBOMethod", v); }
    public int getRBOMethod() { return i("getRBOMethod", "RBOMethod"); }
    public void setRBONumPoints(int v) { set("setRBONumPoints", "RBONumPoints", v); }
    public int getRBONumPoints() { return i("getRBONumPoints", "RBONumPoints"); }
    public void setRBOSimSaveFlag(int v) { set("setRBOSimSaveFlag", "RBOSimSaveFlag", v); }
    public int getRBOSimSaveFlag() { return i("getRBOSimSaveFlag", "RBOSimSaveFlag"); }
    public void setRBOFixedSeedFlag(int v) { set("setRBOFixedSeedFlag", "RBOFixedSeedFlag", v); }
    public int getRBOFixedSeedFlag() { return i("getRBOFixedSeedFlag", "RBOFixedSeedFlag"); }
    /** The accessors' stems in table order. */
    static final String[] ROWS = {"RBOMethod", "RBONumPoints", "RBOSimSaveFlag", "RBOFixedSeedFlag"};
}
