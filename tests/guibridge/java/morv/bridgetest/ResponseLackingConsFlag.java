package morv.bridgetest;

/** A response model without setConsFlag and getConsFlag. */
class ResponseLackingConsFlag extends EntryModel {
    public void setLowerBoundFlag(int v) { set("setLowerBoundFlag", "LowerBoundFlag", v); }
    public int getLowerBoundFlag() { return i("getLowerBoundFlag", "LowerBoundFlag"); }
    public void setLowerBound(double v) { set("setLowerBound", "LowerBound", v); }
    public double getLowerBound() { return d("getLowerBound", "LowerBound"); }
    public void setLowerBoundScaleFlag(int v) { set("setLowerBoundScaleFlag", "LowerBoundScaleFlag", v); }
    public int getLowerBoundScaleFlag() { return i("getLowerBoundScaleFlag", "LowerBoundScaleFlag"); }
    public void setLowerBoundScale(double v) { set("setLowerBoundScale", "LowerBoundScale", v); }
    public double getLowerBoundScale() { return d("getLowerBoundScale", "LowerBoundScale"); }
    public void setUpperBoundFlag(int v) { set("setUpperBoundFlag", "UpperBoundFlag", v); }
    public int getUpperBoundFlag() { return i("getUpperBoundFlag", "UpperBoundFlag"); }
    public void setUpperBound(double v) { set("setUpperBound", "UpperBound", v); }
    public double getUpperBound() { return d("getUpperBound", "UpperBound"); }
    public void setUpperBoundScaleFlag(int v) { set("setUpperBoundScaleFlag", "UpperBoundScaleFlag", v); }
    public int getUpperBoundScaleFlag() { return i("getUpperBoundScaleFlag", "UpperBoundScaleFlag"); }
    public void setUpperBoundScale(double v) { set("setUpperBoundScale", "UpperBoundScale", v); }
    public double getUpperBoundScale() { return d("getUpperBoundScale", "UpperBoundScale"); }
}
