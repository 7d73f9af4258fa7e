package morv.morvbase;

/** The user design points: read into and stored from a design-point model. */
public class NtvGPoint {
    public native void ntvInitGetIDs(Object model);
    public native void ntvInitPutIDs(Object model);
    public native void ntvGetDesignPoints(Object model);
    public native void ntvPutDesignPoints(Object model);
}
