package morv.bridgetest;

/** An experiment object that records its accessor calls; its two lists travel in one setter. */
class RecordingExperimentModel extends RecordingProbabilisticModel {
    public void setDesign(int v) { set("setDesign", "Design", v); }
    public int getDesign() { return i("getDesign", "Design"); }
    public void setModel(int v) { set("setModel", "Model", v); }
    public int getModel() { return i("getModel", "Model"); }
    public void setAction(int v) { set("setAction", "Action", v); }
    public int getAction() { return i("getAction", "Action"); }
    public void setDOptimalFlag(int v) { set("setDOptimalFlag", "DOptimalFlag", v); }
    public int getDOptimalFlag() { return i("getDOptimalFlag", "DOptimalFlag"); }
    public void setDOptPoints(int v) { set("setDOptPoints", "DOptPoints", v); }
    public int getDOptPoints() { return i("getDOptPoints", "DOptPoints"); }
    public void setDvarConstraintFlag(int v) { set("setDvarConstraintFlag", "DvarConstraintFlag", v); }
    public int getDvarConstraintFlag() { return i("getDvarConstraintFlag", "DvarConstraintFlag"); }
    public void setDesignOptions(int[] options, int[] indices) {
        set("setDesignOptions", "DesignOptions", options);
        values.put("Selections", indices);
    }
    public int[] getDesignOptions() { return ia("getDesignOptions", "DesignOptions"); }
    public int[] getSelections() { return ia("getSelections", "Selections"); }
    /** The accessors' stems in table order. */
    static final String[] ROWS = {"Design", "Model", "Action", "DOptimalFlag", "DOptPoints", "DvarConstraintFlag", "DesignOptions", "RBOMethod", "RBONumPoints", "RBOSimSaveFlag", "RBOFixedSeedFlag"};
}
