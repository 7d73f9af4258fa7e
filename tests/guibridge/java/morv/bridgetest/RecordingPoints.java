package morv.bridgetest;

import java.util.ArrayList;
import java.util.List;

/** A design-point model: rows and flags by point index; calls recorded with their arguments. */
class RecordingPoints extends Recorder {
    int size;
    int[] usedArray = {};
    int[] analyzeArray = {};
    int[] lockedArray = {};
    double[][] dvarRows = {};
    double[][] respRows = {};
    final List<double[]> dvarGot = new ArrayList<>();
    final List<double[]> respGot = new ArrayList<>();

    public void setUsedAt(int i, int v) { calls.add("setUsedAt(" + i + "," + v + ")"); }
    public void setDvarDataAt(int i, double[] row) {
        calls.add("setDvarDataAt(" + i + ")");
        dvarGot.add(row.clone()); // the bridge reuses one array for every row
    }
    public void setRespDataAt(int i, double[] row) {
        calls.add("setRespDataAt(" + i + ")");
        respGot.add(row.clone());
    }
    public void setAnalyzeAt(int i, int v) { calls.add("setAnalyzeAt(" + i + "," + v + ")"); }
    public void setLockedAt(int i, int v) { calls.add("setLockedAt(" + i + "," + v + ")"); }
    public int getSize() { calls.add("getSize"); return size; }
    public int[] getUsedArray() { calls.add("getUsedArray"); return usedArray; }
    public double[] getDvarDataAtRow(int i) { calls.add("getDvarDataAtRow(" + i + ")"); return dvarRows[i]; }
    public double[] getRespDataAtRow(int i) { calls.add("getRespDataAtRow(" + i + ")"); return respRows[i]; }
    public int[] getAnalyzeArray() { calls.add("getAnalyzeArray"); return analyzeArray; }
    public int[] getLockedArray() { calls.add("getLockedArray"); return lockedArray; }
}
