package morv.bridgetest;

/** A link model; element calls recorded with their arguments. */
class RecordingLink extends Recorder {
    double[] coefficients;
    String[] args = {};

    public void setName(String v) { set("setName", "Name", v); }
    public void addData(String name, double v) { calls.add("addData(" + name + "," + v + ")"); }
    public void setDataAt(int i, String name, double v) { calls.add("setDataAt(" + i + "," + name + "," + v + ")"); }
    public void setIndex(int v) { set("setIndex", "Index", v); }
    public void setDB_ID(int v) { set("setDB_ID", "DB_ID", v); }
    public double[] getCoefficients() { calls.add("getCoefficients"); return coefficients; }
    public String getArgAt(int i) { calls.add("getArgAt(" + i + ")"); return args[i]; }
    public String getName() { return s("getName", "Name"); }
    public int getIndex() { return i("getIndex", "Index"); }
}
