package morv.gpost.data;

/**
 * One response of a post-processed task, as the bridge fills it; made with
 * the constraint tolerance and the response's lower and upper constraint
 * scales.
 */
public class RespData extends EntryData {
    private final double ctmin;
    private final double lowScale;
    private final double uppScale;
    private double origLowBound;
    private double origUppBound;
    private double unscaledLowBnd;
    private double unscaledUppBnd;
    private double unscaledRespValue;

    public RespData(double ctmin, double lowScale, double uppScale) {
        this.ctmin = ctmin;
        this.lowScale = lowScale;
        this.uppScale = uppScale;
    }

    public void setOrigLowBound(double v) { origLowBound = v; }
    public void setOrigUppBound(double v) { origUppBound = v; }
    public void setUnScaledLowBndValue(double v) { unscaledLowBnd = v; }
    public void setUnScaledUppBndValue(double v) { unscaledUppBnd = v; }
    public void setUnScaledRespValue(double v) { unscaledRespValue = v; }

    public double getCtmin() { return ctmin; }
    public double getLowScale() { return lowScale; }
    public double getUppScale() { return uppScale; }
    public double getOrigLowBound() { return origLowBound; }
    public double getOrigUppBound() { return origUppBound; }
    public double getUnscaledLowBnd() { return unscaledLowBnd; }
    public double getUnscaledUppBnd() { return unscaledUppBnd; }
    public double getUnscaledRespValue() { return unscaledRespValue; }
}
