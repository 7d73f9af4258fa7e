package morv.bridgetest;

/** A design-point model without setLockedAt, and without getters. */
class PointsLackingSetLockedAt extends Recorder {
    public void setUsedAt(int i, int v) {}
    public void setDvarDataAt(int i, double[] row) {}
    public void setRespDataAt(int i, double[] row) {}
    public void setAnalyzeAt(int i, int v) {}
}
