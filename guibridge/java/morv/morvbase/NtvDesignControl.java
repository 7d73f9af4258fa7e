package morv.morvbase;

/**
 * The current design control moved between the database and six model
 * objects: the design control, the gradient, response-surface, experiment
 * and non-gradient controls and the probabilistic-analysis control.
 */
public class NtvDesignControl {
    public native void ntvInitGetIDs(Object designControl, Object dgo, Object rsa, Object doe,
                                     Object ngo, Object anl);
    public native void ntvInitPutIDs(Object designControl, Object dgo, Object rsa, Object doe,
                                     Object ngo, Object anl);
    public native void ntvGetDesignControl(Object designControl, Object dgo, Object rsa,
                                           Object doe, Object ngo, Object anl);
    public native void ntvPutDesignControl(Object designControl, Object dgo, Object rsa,
                                           Object doe, Object ngo, Object anl);
}
