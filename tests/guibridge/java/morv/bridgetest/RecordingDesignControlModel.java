package morv.bridgetest;

/** A design-control object that records its accessor calls. */
class RecordingDesignControlModel extends DesignControlLackingSetTimeOut {
    public void setTimeOut(int v) { set("setTimeOut", "TimeOut", v); }
    /** The accessors' stems in table order. */
    static final String[] ROWS = {"TaskTitle", "ExeName", "ExeCmdArgs", "UsrExeLinkFlag", "ApproxAnaFlag", "ApproxID", "ExeInFile", "ExeOutFile", "TaskType", "RmtRunFlag", "SSHConnectionFlag", "SSHConnect", "SCPCopyTo", "SCPCopyFrom", "RSHConnect", "RCPCopyTo", "RCPCopyFrom", "UserName", "HostName", "RemoteDir", "TimeOut"};
}
