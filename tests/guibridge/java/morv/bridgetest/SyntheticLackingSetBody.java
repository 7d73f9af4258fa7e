package morv.bridgetest;

/** A synthetic-function model without setBody. */
class SyntheticLackingSetBody extends Recorder {
    public void setName(String v) {}
    public void setArgsString(String v) {}
}
