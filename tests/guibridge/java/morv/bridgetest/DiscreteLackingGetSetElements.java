package morv.bridgetest;

/** A discrete-set model without getSetElements. */
class DiscreteLackingGetSetElements extends Recorder {
    public String getName() { return null; }
}
