package morv.morvbase;

/**
 * A task's results as the front end's result views read them: names, kinds
 * and bounds of its entries, iteration histories, point counts, the point
 * summary, the best point and the text of one point. The name views fill a
 * name-info object through its setIndex([I)V, setType([I)V and
 * setNames([Ljava/lang/String;)V methods.
 */
public class NtvResults {
    public native void ntvGetDvarNameInfo(int task, int mode, Object info);
    public native String[] ntvGetIndDvarName(int task);
    public native double[][] ntvGetDvarBoundInfo(int task, int[] indices, int[] types);
    public native void ntvGetRespNameInfo(int task, int mode, Object info);
    public native void ntvGetDvarRespNameInfo(int task, Object info);
    public native void ntvGetObjNameInfo(int task, Object info);
    public native double[][] ntvGetRespBoundInfo(int task, int[] indices, int[] types);
    public native double[][] ntvGetObjHistInfo(int task);
    public native double[][] ntvGetDvarHistInfo(int task, int[] indices, int[] types);
    public native double[][] ntvGetRespHistInfo(int task, int[] indices, int[] types);
    public native double[][] ntvGetDvarRespHistInfo(int task, int[] indices, int[] types);
    public native int ntvGetNumPoints(int task);
    public native int ntvGetDOEPointCnt(int task);
    public native double[][] ntvGetPointSummary(int task);
    public native int ntvGetBestPointNumber(int task);
    public native String ntvGetPointAsString(int task, int point);
}
