package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/** Filling method-ID caches and refusing models that do not fit them. */
class CacheFillingTest {
    static class Full {
        public void setA(int v) {}
        public void setB(int v) {}
        public void setC(int v) {}
    }

    /** Another class with the same methods. */
    static class OtherFull {
        public void setA(int v) {}
        public void setB(int v) {}
        public void setC(int v) {}
    }

    static class MissingB {
        public void setA(int v) {}
        public void setC(int v) {}
    }

    @Test
    void fillStopsAtTheFirstMissingMethod() {
        CacheProbe.clear();
        // Nothing filled: the first missing cache's lookup text, nothing called.
        Bridge.expectNtv("GetProbe could not load the setA method", () -> CacheProbe.fits(new Full()));

        assertTrue(CacheProbe.fill(new Full()));
        assertEquals("ABC", CacheProbe.filled());
        assertTrue(CacheProbe.fits(new Full()));
        Bridge.expectNtv("PutProbe failed", () -> CacheProbe.fits(new OtherFull()));
        Bridge.expectNtv("PutProbe failed", () -> CacheProbe.fits(null));

        // setA is filled again, setB stored as null, setC keeps its ID.
        Bridge.expectNtv("GetProbe could not load the setB method", () -> CacheProbe.fill(new MissingB()));
        assertEquals("A-C", CacheProbe.filled());
        Bridge.expectNtv("GetProbe could not load the setB method", () -> CacheProbe.fits(new Full()));

        assertTrue(CacheProbe.fill(new OtherFull()));
        assertTrue(CacheProbe.fits(new OtherFull()));
        Bridge.expectNtv("PutProbe failed", () -> CacheProbe.fits(new Full()));
        CacheProbe.clear();
    }
}
