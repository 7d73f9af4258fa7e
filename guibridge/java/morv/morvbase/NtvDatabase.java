package morv.morvbase;

/** The process's design database, the bridge's log and the maintenance tools. */
public class NtvDatabase {
    public native void ntvInitialize();
    public native void ntvOpenDatabase(String name);
    public native void ntvCloseDatabase();
    public native boolean ntvIsOpen();
    public native String ntvGetDBVersion();
    public native void ntvOpenJournal(String name);
    public native void ntvCloseJournal();
    public native String ntvGetLogname(String root);
    public native void ntvDBIntegrity(String name);
    public native void ntvDBRecover(String name);
    public native void ntvDBStatistics(String name);
    public native void ntvDBUnlock(String name);
    public native void ntvDBForceUnlock();
}
