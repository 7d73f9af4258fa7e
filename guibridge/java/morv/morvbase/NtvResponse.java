package morv.morvbase;

/**
 * The study's analysis responses: created, listed, read into and stored
 * from a response model object through its accessors, deleted and pruned.
 */
public class NtvResponse {
    public native int ntvCreateResp();
    public native void ntvDeleteResp(int id);
    public native int[] ntvGetAllRespIDs();
    public native void ntvGetResp(int id, Object model);
    public native void ntvPutResp(int id, Object model);
    public native void ntvSyncResp(int[] ids);
    public native void ntvInitGetIDs(Object model);
    public native void ntvInitPutIDs(Object model);
}
