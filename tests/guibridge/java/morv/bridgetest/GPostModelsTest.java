package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.List;
import morv.gpost.data.DvarData;
import morv.gpost.data.RespData;
import morv.morvbase.NtvGPost;
import org.junit.jupiter.api.Test;

/**
 * The method-ID lookups of the two models and what a load refuses before
 * it touches the database: an empty cache, a model of another class.
 */
class GPostModelsTest {
    /** A design-variable model without getIsFixedArray. */
    static class NoFixedArray {
        public void createSelectedDvarMap() {}
        public void createIndDvarMap() {}
        public double[] getIndDvarLwrBndMvLmtValues() { return null; }
        public double[] getIndDvarValues() { return null; }
        public double[] getIndDvarUppBndMvLmtValues() { return null; }
        public boolean[] getIsFixedArray(int unused) { return null; }
    }

    /** A response model whose worst-constraint setter takes one value only. */
    static class OneValueWorst {
        public void createSelectedRespMap() {}
        public double[] getRespLowBounds() { return null; }
        public double[] getRespUppBounds() { return null; }
        public void setNewRespValues(double[] v) {}
        public void setOrigObjValue(double v) {}
        public void setNewObjValue(double v) {}
        public void setOrigWorstConstr(double v) {}
    }

    @Test
    void lookupTextsAndRefusals() {
        Bridge.load();
        NtvGPost post = new NtvGPost();
        RecordingDvarModel dm = new RecordingDvarModel();
        RecordingRespModel rm = new RecordingRespModel();
        record Init(String what, Runnable call, String message) {}
        for (Init c : List.of(
                 new Init("dvar constructor", () -> post.ntvInitDvarModelIDs(dm, new RespData(0, 0, 0)),
                          "Could not load the DvarData constructor method"),
                 new Init("dvar setter", () -> post.ntvInitDvarModelIDs(dm, new Object()),
                          "Could not load the DvarData setName method"),
                 new Init("dvar model", () -> post.ntvInitDvarModelIDs(new NoFixedArray(), new DvarData()),
                          "Could not load the DvarModel getIsFixedArray method"),
                 new Init("resp constructor", () -> post.ntvInitRespModelIDs(rm, new DvarData()),
                          "Could not load the RespData constructor method"),
                 new Init("resp model", () -> post.ntvInitRespModelIDs(new OneValueWorst(), new RespData(0, 0, 0)),
                          "Could not load the RespModel setOrigWorstConstr method"),
                 new Init("null model", () -> post.ntvInitRespModelIDs(null, new RespData(0, 0, 0)),
                          "InitRespModelIDs failed"))) {
            Bridge.expectNtv(c.message(), c.call()::run);
        }
        // Each failed lookup emptied its cache and the later lookups of
        // the same call kept theirs: a load names the first empty one and
        // calls nothing.
        Bridge.expectNtv("Could not load the DvarModel getIsFixedArray method",
                         () -> post.ntvLoadStaticDBData(1, dm, rm));
        post.ntvInitDvarModelIDs(dm, new DvarData());
        Bridge.expectNtv("Could not load the RespModel setOrigWorstConstr method",
                         () -> post.ntvLoadStaticDBData(1, dm, rm));
        post.ntvInitRespModelIDs(rm, new RespData(0, 0, 0));
        // Models of classes other than those the caches came from.
        Bridge.expectNtv("LoadStaticData failed", () -> post.ntvLoadStaticDBData(1, new Object(), rm));
        Bridge.expectNtv("LoadStaticData failed", () -> post.ntvLoadStaticDBData(1, dm, null));
        // Everything fits: the next step is the database.
        Bridge.expectNtv(Bridge.NO_DB, () -> post.ntvLoadStaticDBData(1, dm, rm));
        assertEquals(List.of(), dm.calls);
        assertEquals(List.of(), rm.calls);
        post.ntvClearStaticDBData();
    }
}
