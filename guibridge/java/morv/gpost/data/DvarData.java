package morv.gpost.data;

/** One design variable of a post-processed task, as the bridge fills it. */
public class DvarData extends EntryData {
    private boolean fixed;
    private double unscaledValue;
    private double unscaledLowBnd;
    private double unscaledUppBnd;

    public DvarData() {}

    public void setFixed(boolean f) { fixed = f; }
    public void setUnscaledValue(double v) { unscaledValue = v; }
    public void setUnscaledLowBnd(double v) { unscaledLowBnd = v; }
    public void setUnscaledUppBnd(double v) { unscaledUppBnd = v; }

    public boolean isFixed() { return fixed; }
    public double getUnscaledValue() { return unscaledValue; }
    public double getUnscaledLowBnd() { return unscaledLowBnd; }
    public double getUnscaledUppBnd() { return unscaledUppBnd; }
}
