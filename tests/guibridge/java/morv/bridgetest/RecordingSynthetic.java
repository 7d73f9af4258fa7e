package morv.bridgetest;

/** A synthetic-function model. */
class RecordingSynthetic extends Recorder {
    public void setName(String v) { set("setName", "Name", v); }
    public void setArgsString(String v) { set("setArgsString", "Args", v); }
    public void setBody(String v) { set("setBody", "Body", v); }
    public void setIndex(int v) { set("setIndex", "Index", v); }
    public void setDB_ID(int v) { set("setDB_ID", "DB_ID", v); }
    public String getName() { return s("getName", "Name"); }
    public String getArgsString() { return s("getArgsString", "Args"); }
    public String getBody() { return s("getBody", "Body"); }
    public int getIndex() { return i("getIndex", "Index"); }
}
