package morv.bridgetest;

/** A link model without setDataAt. */
class LinkLackingSetDataAt extends Recorder {
    public void setName(String v) {}
    public void addData(String name, double v) {}
}
