package morv.bridgetest;

import java.util.ArrayList;
import java.util.List;
import morv.gpost.data.DvarData;

/** A design-variable model recording its calls in order and keeping what it is given. */
class RecordingDvarModel {
    final List<String> calls = new ArrayList<>();
    final List<DvarData> data = new ArrayList<>();

    public void createSelectedDvarMap() { calls.add("createSelectedDvarMap"); }
    public void createIndDvarMap() { calls.add("createIndDvarMap"); }
    public double[] getIndDvarLwrBndMvLmtValues() { return new double[0]; }
    public double[] getIndDvarValues() { return new double[0]; }
    public double[] getIndDvarUppBndMvLmtValues() { return new double[0]; }
    public boolean[] getIsFixedArray() { return new boolean[0]; }
    public void setNewDvarValues(double[] values) { calls.add("setNewDvarValues"); }

    public boolean add(Object o) {
        calls.add("add");
        return data.add((DvarData) o);
    }
}
