package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Path;
import java.util.List;
import morv.gpost.data.DvarData;
import morv.gpost.data.RespData;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvGPost;
import org.junit.jupiter.api.Test;

/**
 * A task with a synthetic function (the objective hf = h(f)) run by
 * Jobexec, then loaded for post-processing: the task's functions go to
 * Python, so a body that Python's guard refuses fails the load, after both
 * models are filled.
 */
class PostSyntheticTest {
    @Test
    void syntheticFunctionsGoToPython() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("synthetic").toString();
        NtvDatabase db = new NtvDatabase();
        NtvGPost post = new NtvGPost();
        try {
            Results.fixture(dir, "synthetic", name);
            int task = Results.makeAndRun(dir, name, db);
            RecordingDvarModel dm = new RecordingDvarModel();
            RecordingRespModel rm = new RecordingRespModel();
            post.ntvInitDvarModelIDs(dm, new DvarData());
            post.ntvInitRespModelIDs(rm, new RespData(0, 0, 0));
            post.ntvLoadStaticDBData(task, dm, rm);
            assertEquals(List.of("f", "g", "hf"), rm.data.stream().map(RespData::getName).toList());
            assertEquals(List.of(24, 24, 26), rm.data.stream().map(RespData::getType).toList());
            assertEquals(rm.data.get(0).getOrigValue(), rm.data.get(2).getOrigValue(), 1e-12);

            Results.fixture(dir, "badsynth", name, Integer.toString(task));
            RecordingDvarModel dm2 = new RecordingDvarModel();
            RecordingRespModel rm2 = new RecordingRespModel();
            Bridge.expectNtv("LoadStaticDBData could not load the Python engine",
                             () -> post.ntvLoadStaticDBData(task, dm2, rm2));
            assertEquals(dm.calls, dm2.calls);
            assertEquals(rm.calls, rm2.calls);
        } finally {
            post.ntvClearStaticDBData();
            db.ntvCloseDatabase();
            Bridge.remove(dir);
        }
    }
}
