package morv.morvbase;

/**
 * The study's synthetic functions, the copies of them that a task holds,
 * and an experiment task's approximation models shown as synthetic
 * functions.
 */
public class NtvSynthetic {
    public native void ntvInitGetIDs(Object model);
    public native void ntvInitPutIDs(Object model);
    public native int[] ntvGetAllSynthIDs();
    public native void ntvDeleteSynth(int id);
    public native void ntvGetSynth(int id, Object model);
    public native void ntvPutSynth(int id, Object model);
    public native void ntvGetTaskSynth(int task, int i, Object model);
    public native int ntvGetTaskNumSynths(int task);
    public native int ntvGetTaskNumApproxs(int task);
    public native void ntvGetTaskApprox(int task, int iteration, int response, Object model);
}
