package morv.morvbase;

/**
 * The stored tasks: lists, run states, properties, making, restarting,
 * loading and deleting, and a task's design matrices, which
 * ntvGetDesignMatrices hands to the receiver methods below.
 */
public class NtvTask {
    private boolean[] used;
    private boolean[] analyze;
    private double[][] dvarMatrix;
    private double[][] respMatrix;

    public native int[] ntvGetAllTasks();
    public native int[] ntvGetRunnableTasks();
    public native int[] ntvGetGPostTasks();
    public native int[] ntvGetJobexecs(int kind);
    public native int ntvGetRunStatus(int task);
    public native void ntvSetRunStatus(int task, int status);
    public native int ntvGetStopCode(int task);
    public native String ntvGetStringMesg(int task);
    public native int ntvGetDOEStatus(int task);
    public native int ntvGetNumIter(int task);
    public native int ntvGetNumWarn(int task);
    public native int ntvGetNumErr(int task);
    public native int ntvGetNumExcp(int task);
    public native String ntvGetName(int task);
    public native int ntvGetType(int task);
    public native int ntvGetDOETaskType(int task);
    public native int ntvGetNGOTaskType(int task);
    public native int ntvGetRSAModelOrder(int task);
    public native int ntvGetNumDvar(int task);
    public native int ntvGetNumResp(int task);
    public native double ntvGetCTMin(int task);
    public native int ntvMakeTask(boolean flag);
    public native int ntvMakeTaskRestart(int task, int point, String title);
    public native void ntvLoadTask(int task);
    public native int ntvLoadInputs(int task, int point);
    public native void ntvDeleteTask(int task);
    public native void ntvGetDesignMatrices(int task);

    public void setUsed(boolean[] flags) {
        used = flags;
    }

    public void setAnalyze(boolean[] flags) {
        analyze = flags;
    }

    public void setDvarMatrix(double[][] rows) {
        dvarMatrix = rows;
    }

    public void setRespMatrix(double[][] rows) {
        respMatrix = rows;
    }

    public boolean[] getUsed() {
        return used;
    }

    public boolean[] getAnalyze() {
        return analyze;
    }

    public double[][] getDvarMatrix() {
        return dvarMatrix;
    }

    public double[][] getRespMatrix() {
        return respMatrix;
    }
}
