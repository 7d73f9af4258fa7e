package morv.bridgetest;

/** An input model without setScaleFlag and getScaleFlag. */
class InputLackingScaleFlag extends EntryModel {
    public void setInitialValue(double v) { set("setInitialValue", "InitialValue", v); }
    public double getInitialValue() { return d("getInitialValue", "InitialValue"); }
    public void setScaleFactor(double v) { set("setScaleFactor", "ScaleFactor", v); }
    public double getScaleFactor() { return d("getScaleFactor", "ScaleFactor"); }
    public void setLowerBound(double v) { set("setLowerBound", "LowerBound", v); }
    public double getLowerBound() { return d("getLowerBound", "LowerBound"); }
    public void setUpperBound(double v) { set("setUpperBound", "UpperBound", v); }
    public double getUpperBound() { return d("getUpperBound", "UpperBound"); }
    public void setRandDist(int v) { set("setRandDist", "RandDist", v); }
    public int getRandDist() { return i("getRandDist", "RandDist"); }
}
