package morv.bridgetest;

/** A design-control object without setTimeOut. */
class DesignControlLackingSetTimeOut extends Recorder {
    public void setTaskTitle(String v) { set("setTaskTitle", "TaskTitle", v); }
    public String getTaskTitle() { return s("getTaskTitle", "TaskTitle"); }
    public void setExeName(String v) { set("setExeName", "ExeName", v); }
    public String getExeName() { return s("getExeName", "ExeName"); }
    public void setExeCmdArgs(String v) { set("setExeCmdArgs", "ExeCmdArgs", v); }
    public String getExeCmdArgs() { return s("getExeCmdArgs", "ExeCmdArgs"); }
    public void setUsrExeLinkFlag(int v) { set("setUsrExeLinkFlag", "UsrExeLinkFlag", v); }
    public int getUsrExeLinkFlag() { return i("getUsrExeLinkFlag", "UsrExeLinkFlag"); }
    public void setApproxAnaFlag(int v) { set("setApproxAnaFlag", "ApproxAnaFlag", v); }
    public int getApproxAnaFlag() { return i("getApproxAnaFlag", "ApproxAnaFlag"); }
    public void setApproxID(int v) { set("setApproxID", "ApproxID", v); }
    public int getApproxID() { return i("getApproxID", "ApproxID"); }
    public void setExeInFile(String v) { set("setExeInFile", "ExeInFile", v); }
    public String getExeInFile() { return s("getExeInFile", "ExeInFile"); }
    public void setExeOutFile(String v) { set("setExeOutFile", "ExeOutFile", v); }
    public String getExeOutFile() { return s("getExeOutFile", "ExeOutFile"); }
    public void setTaskType(int v) { set("setTaskType", "TaskType", v); }
    public int getTaskType() { return i("getTaskType", "TaskType"); }
    public void setRmtRunFlag(int v) { set("setRmtRunFlag", "RmtRunFlag", v); }
    public int getRmtRunFlag() { return i("getRmtRunFlag", "RmtRunFlag"); }
    public void setSSHConnectionFlag(int v) { set("setSSHConnectionFlag", "SSHConnectionFlag", v); }
    public int getSSHConnectionFlag() { return i("getSSHConnectionFlag", "SSHConnectionFlag"); }
    public void setSSHConnect(String v) { set("setSSHConnect", "SSHConnect", v); }
    public String getSSHConnect() { return s("getSSHConnect", "SSHConnect"); }
    public void setSCPCopyTo(String v) { set("setSCPCopyTo", "SCPCopyTo", v); }
    public String getSCPCopyTo() { return s("getSCPCopyTo", "SCPCopyTo"); }
    public void setSCPCopyFrom(String v) { set("setSCPCopyFrom", "SCPCopyFrom", v); }
    public String getSCPCopyFrom() { return s("getSCPCopyFrom", "SCPCopyFrom"); }
    public void setRSHConnect(String v) { set("setRSHConnect", "RSHConnect", v); }
    public String getRSHConnect() { return s("getRSHConnect", "RSHConnect"); }
    public void setRCPCopyTo(String v) { set("setRCPCopyTo", "RCPCopyTo", v); }
    public String getRCPCopyTo() { return s("getRCPCopyTo", "RCPCopyTo"); }
    public void setRCPCopyFrom(String v) { set("setRCPCopyFrom", "RCPCopyFrom", v); }
    public String getRCPCopyFrom() { return s("getRCPCopyFrom", "RCPCopyFrom"); }
    public void setUserName(String v) { set("setUserName", "UserName", v); }
    public String getUserName() { return s("getUserName", "UserName"); }
    public void setHostName(String v) { set("setHostName", "HostName", v); }
    public String getHostName() { return s("getHostName", "HostName"); }
    public void setRemoteDir(String v) { set("setRemoteDir", "RemoteDir", v); }
    public String getRemoteDir() { return s("getRemoteDir", "RemoteDir"); }
    public int getTimeOut() { return i("getTimeOut", "TimeOut"); }
}
