package morv.bridgetest;

/** What input and response models share: the accessors of both. */
abstract class EntryModel extends Recorder {
    public void setName(String v) { set("setName", "Name", v); }
    public String getName() { return s("getName", "Name"); }
    public void setDescription(String v) { set("setDescription", "Description", v); }
    public String getDescription() { return s("getDescription", "Description"); }
    public void setObjFlag(int v) { set("setObjFlag", "ObjFlag", v); }
    public int getObjFlag() { return i("getObjFlag", "ObjFlag"); }
    public void setIndex(int v) { set("setIndex", "Index", v); }
    public int getIndex() { return i("getIndex", "Index"); }
    public void setLength(int v) { set("setLength", "Length", v); }
    public int getLength() { return i("getLength", "Length"); }
    public void setType(int v) { set("setType", "Type", v); }
    public int getType() { return i("getType", "Type"); }
    public void setAuxDB_ID(int v) { set("setAuxDB_ID", "AuxDB_ID", v); }
    public int getAuxDB_ID() { return i("getAuxDB_ID", "AuxDB_ID"); }
    public void setDBArgs(int[] v) { set("setDBArgs", "DBArgs", v); }
    public int[] getDBArgs() { return ia("getDBArgs", "DBArgs"); }
    public void setIndices(int[] v) { set("setIndices", "Indices", v); }
    public int[] getIndices() { return ia("getIndices", "Indices"); }
    public void setLengths(int[] v) { set("setLengths", "Lengths", v); }
    public int[] getLengths() { return ia("getLengths", "Lengths"); }
    public void setGoal(int v) { set("setGoal", "Goal", v); }
    public int getGoal() { return i("getGoal", "Goal"); }
    public void setWorstFlag(int v) { set("setWorstFlag", "WorstFlag", v); }
    public int getWorstFlag() { return i("getWorstFlag", "WorstFlag"); }
    public void setWorst(double v) { set("setWorst", "Worst", v); }
    public double getWorst() { return d("getWorst", "Worst"); }
    public void setTarget(double v) { set("setTarget", "Target", v); }
    public double getTarget() { return d("getTarget", "Target"); }
    public void setWeight(double v) { set("setWeight", "Weight", v); }
    public double getWeight() { return d("getWeight", "Weight"); }
    public void setDB_ID(int v) { set("setDB_ID", "DB_ID", v); }
    public void setIsRandomFlag(int v) { set("setIsRandomFlag", "RandomFlag", v); }
    public int isRandomFlag() { return i("isRandomFlag", "RandomFlag"); }
    public void setRandParam(int v) { set("setRandParam", "RandParam", v); }
    public int getRandParam() { return i("getRandParam", "RandParam"); }
}
