package morv.bridgetest;

import java.util.Arrays;

/** A discrete-set model; the values it receives are recorded with the call. */
class RecordingDiscrete extends Recorder {
    public void setName(String v) { set("setName", "Name", v); }
    public void setSetElements(double[] v) { calls.add("setSetElements" + Arrays.toString(v)); values.put("Set", v); }
    public void setIndex(int v) { set("setIndex", "Index", v); }
    public void setDB_ID(int v) { set("setDB_ID", "DB_ID", v); }
    public double[] getSetElements() { return da("getSetElements", "Set"); }
    public String getName() { return s("getName", "Name"); }
    public int getIndex() { return i("getIndex", "Index"); }
}
