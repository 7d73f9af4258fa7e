package morv.bridgetest;

/** An input model of the front end that records its accessor calls. */
class RecordingInput extends InputLackingScaleFlag {
    public void setScaleFlag(int v) { set("setScaleFlag", "ScaleFlag", v); }
    public int getScaleFlag() { return i("getScaleFlag", "ScaleFlag"); }
}
