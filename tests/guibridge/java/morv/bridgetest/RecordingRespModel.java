package morv.bridgetest;

import java.util.ArrayList;
import java.util.List;
import morv.gpost.data.RespData;

/** A response model recording its calls, with their values, in order. */
class RecordingRespModel {
    final List<String> calls = new ArrayList<>();
    final List<RespData> data = new ArrayList<>();

    public void createSelectedRespMap() { calls.add("createSelectedRespMap"); }
    public double[] getRespLowBounds() { return new double[0]; }
    public double[] getRespUppBounds() { return new double[0]; }
    public void setNewRespValues(double[] values) { calls.add("setNewRespValues"); }
    public void setOrigObjValue(double v) { calls.add("setOrigObjValue " + v); }
    public void setNewObjValue(double v) { calls.add("setNewObjValue " + v); }
    public void setOrigWorstConstr(double ctmin, double worst) { calls.add("setOrigWorstConstr " + ctmin + " " + worst); }
    public void setNewWorstConstr(double ctmin, double worst) { calls.add("setNewWorstConstr " + ctmin + " " + worst); }

    public boolean add(Object o) {
        calls.add("add");
        return data.add((RespData) o);
    }
}
