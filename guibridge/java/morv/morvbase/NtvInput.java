package morv.morvbase;

/**
 * The study's analysis inputs: created, listed, read into and stored from
 * an input model object through its accessors, deleted and pruned.
 */
public class NtvInput {
    public native int ntvCreateInput();
    public native void ntvDeleteInput(int id);
    public native int[] ntvGetAllInputIDs();
    public native void ntvGetInput(int id, Object model);
    public native void ntvPutInput(int id, Object model);
    public native void ntvSyncInput(int[] ids);
    public native void ntvInitGetIDs(Object model);
    public native void ntvInitPutIDs(Object model);
}
