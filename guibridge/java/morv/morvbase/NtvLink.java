package morv.morvbase;

/** The study's links and the copies of them that a task holds. */
public class NtvLink {
    public native void ntvInitGetIDs(Object model);
    public native void ntvInitPutIDs(Object model);
    public native int[] ntvGetAllLinkIDs();
    public native void ntvDeleteLink(int id);
    public native void ntvGetLink(int id, Object model);
    public native void ntvPutLink(int id, Object model);
    public native void ntvGetTaskLink(int task, int i, Object model);
    public native int ntvGetTaskNumLinks(int task);
}
