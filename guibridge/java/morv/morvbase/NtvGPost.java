package morv.morvbase;

/**
 * Post-processing of a finished task: the method IDs of the design-variable
 * and response models and of their data objects, and the process-wide
 * context that loading a task builds (its problem copy, final
 * approximation, discrete tables and engines) and clearing ends.
 */
public class NtvGPost {
    public native void ntvInitDvarModelIDs(Object dvarModel, Object dvarData);
    public native void ntvInitRespModelIDs(Object respModel, Object respData);
    public native void ntvLoadStaticDBData(int taskId, Object dvarModel, Object respModel);
    public native void ntvClearStaticDBData();
}
