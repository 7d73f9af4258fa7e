package morv.bridgetest;

/** A response model of the front end that records its accessor calls. */
class RecordingResponse extends ResponseLackingConsFlag {
    public void setConsFlag(int v) { set("setConsFlag", "ConsFlag", v); }
    public int getConsFlag() { return i("getConsFlag", "ConsFlag"); }
}
