package morv.morvbase;

/** The study's discrete value sets and the copies of them that a task holds. */
public class NtvDiscrete {
    public native void ntvInitGetIDs(Object model);
    public native void ntvInitPutIDs(Object model);
    public native int[] ntvGetAllDiscrIDs();
    public native void ntvDeleteDiscr(int id);
    public native void ntvGetDiscr(int id, Object model);
    public native void ntvPutDiscr(int id, Object model);
    public native void ntvGetTaskDiscr(int task, int i, Object model);
    public native int ntvGetTaskNumDiscrs(int task);
}
