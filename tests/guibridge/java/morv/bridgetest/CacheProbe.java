package morv.bridgetest;

/**
 * Natives of a test library that fill and check three method-ID caches
 * (setA, setB, setC, each "(I)V") with the bridge's own functions, as a
 * class's initialisation natives and its get- and put-natives will.
 */
final class CacheProbe {
    static {
        Bridge.load();
        System.load(System.getProperty("morv.probe"));
    }

    private CacheProbe() {}

    /** Fills the caches from the model's class; operation "GetProbe". */
    static native boolean fill(Object model);

    /** "A", "B", "C" for each cache that holds an ID, "-" for a null one. */
    static native String filled();

    /** The model fits the filled caches; operation "PutProbe". */
    static native boolean fits(Object model);

    /** Every cache null and the kept class released. */
    static native void clear();
}
