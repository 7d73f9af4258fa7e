package morv.bridgetest;

/** A response-surface object that records its accessor calls. */
class RecordingResponseSurfaceModel extends ResponseSurfaceLackingSetCT {
    public void setCT(double v) { set("setCT", "CT", v); }
    /** The accessors' stems in table order. */
    static final String[] ROWS = {"PrintLevel", "MinFlag", "RelKEPSoftConv", "AbsKEPSoftConv", "ConsMethod", "UnConsMethod", "ISCAL", "ITMAX", "ITRMOP", "JTMAX", "ITRMST", "CT", "CTMIN", "DABOBJ", "DELOBJ", "PENALT", "PMULT", "PENLTD", "PMULTD", "InitialDOE", "ModelOrder", "MinNumPointsFlag", "MinNumPoints", "MaxNumPointsFlag", "MaxNumPoints", "NumApproxIterConv", "RelObjTolerance", "AbsObjTolerance", "RelDVarTolerance", "AbsDVarTolerance", "RelLinMoveLimit", "RelMixedMoveLimit", "RelQuadMoveLimit", "AbsLinMoveLimit", "AbsMixedMoveLimit", "AbsQuadMoveLimit", "PValueEnter", "PValueDrop", "RBOMethod", "RBONumPoints", "RBOSimSaveFlag", "RBOFixedSeedFlag"};
}
