package morv.bridgetest;

/** A non-gradient object that records its accessor calls. */
class RecordingNonGradientModel extends NonGradientLackingGetDisIndexMutation {
    public int getDisIndexMutation() { return i("getDisIndexMutation", "DisIndexMutation"); }
    /** The accessors' stems in table order. */
    static final String[] ROWS = {"Method", "RandSize", "MaxIter", "FixedSeedFlag", "RandSeed", "ConvIter", "MinIter", "MinimizeFlag", "VioConstTol", "RandomSeed", "AbsObjTol", "RelObjTol", "AbsDVTol", "RelDVTol", "InertiaWeight", "TrustParam1", "TrustParam2", "CrossOver", "ProbCrossOver", "ProbMutation", "NSGAProbCrossOver", "NSGAProbMutation", "DisIndexCrossOver", "DisIndexMutation", "RBOMethod", "RBONumPoints", "RBOSimSaveFlag", "RBOFixedSeedFlag", "InitialDOE"};
}
