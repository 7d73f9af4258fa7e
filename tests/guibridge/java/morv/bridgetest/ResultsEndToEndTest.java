package morv.bridgetest;

import static morv.bridgetest.Results.INF;
import static morv.bridgetest.Results.ints;
import static morv.bridgetest.Results.row;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import morv.gpost.data.DvarData;
import morv.gpost.data.RespData;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvGPost;
import morv.morvbase.NtvResults;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * The quadratic study min (x1 - 1)^2 + (x2 - 2)^2 subject to x1 + x2 <= 2
 * (responses f and g, g bounded above by 2 with scale 2), its gradient task
 * made from Java and run by Jobexec once for the suite: the result views
 * read against the design matrices, then the task loaded for
 * post-processing.
 */
class ResultsEndToEndTest {
    private static final double CTMIN = 0.0001;
    private static Path dir;
    private static String name;
    private static int task;
    private static final NtvDatabase db = new NtvDatabase();
    private static final NtvResults r = new NtvResults();
    private static final RecordingTask tasks = new RecordingTask();

    @BeforeAll
    static void run() throws Exception {
        Bridge.load();
        dir = Bridge.tempDir();
        name = dir.resolve("quadratic").toString();
        Bridge.fixture(dir, "study", name);
        task = Results.makeAndRun(dir, name, db);
        assertEquals(2, tasks.ntvGetRunStatus(task));
        tasks.ntvGetDesignMatrices(task);
    }

    @AfterAll
    static void tearDown() throws Exception {
        new NtvGPost().ntvClearStaticDBData();
        db.ntvCloseDatabase();
        Bridge.remove(dir);
    }

    @Test
    void namesAndBounds() {
        record Case(String what, java.util.function.Consumer<RecordingNameInfo> call, List<String> calls) {}
        for (Case c : List.of(
                 new Case("dvar", o -> r.ntvGetDvarNameInfo(task, 0, o),
                          List.of("setIndex [0, 1]", "setType [20, 20]", "setNames [x1, x2]")),
                 new Case("dvar, mode 1", o -> r.ntvGetDvarNameInfo(task, 1, o),
                          List.of("setIndex [0, 1]", "setType [20, 20]", "setType [20, 20]", "setIndex [0, 1]",
                                  "setNames [x1, x2]")),
                 new Case("resp", o -> r.ntvGetRespNameInfo(task, 0, o),
                          List.of("setIndex [0, 1]", "setType [24, 24]", "setNames [f, g]")),
                 new Case("resp, mode 1", o -> r.ntvGetRespNameInfo(task, 1, o),
                          List.of("setIndex [0, 1]", "setType [24, 24]", "setType [24, 24]", "setIndex [0, 1]",
                                  "setNames [f, g]")),
                 new Case("both", o -> r.ntvGetDvarRespNameInfo(task, o),
                          List.of("setIndex [0, 1, 0, 1]", "setType [20, 20, 24, 24]", "setNames [x1, x2, f, g]")),
                 new Case("objectives", o -> r.ntvGetObjNameInfo(task, o),
                          List.of("setIndex [0]", "setType [24]", "setNames [f]")))) {
            RecordingNameInfo info = new RecordingNameInfo();
            c.call().accept(info);
            assertEquals(c.calls(), info.calls, c.what());
        }
        assertArrayEquals(new String[] {"x1", "x2"}, r.ntvGetIndDvarName(task));
        // The working bounds are the study's.
        assertArrayEquals(new double[][] {row(-5, 5), row(-5, 5)}, r.ntvGetDvarBoundInfo(task, ints(1, 0), ints(20, 20)));
        assertArrayEquals(new double[][] {row(-INF, 2), row(-INF, INF)},
                          r.ntvGetRespBoundInfo(task, ints(1, 0), ints(24, 24)));
    }

    @Test
    void historiesAndPoints() {
        double[][] obj = r.ntvGetObjHistInfo(task);
        int last = obj.length - 1;
        assertEquals(tasks.ntvGetNumIter(task), last);
        assertEquals(0.5, obj[last][0], 1e-3);
        assertTrue(obj[last][1] <= CTMIN, "worst constraint " + obj[last][1]);
        assertEquals(0.0, obj[last][2]);

        double[][] x = r.ntvGetDvarHistInfo(task, ints(0, 1), ints(20, 20));
        assertEquals(last + 2, x[0].length);
        assertEquals(0.5, x[0][last], 1e-3);
        assertEquals(1.5, x[1][last], 1e-3);
        assertArrayEquals(row(0, 0), new double[] {x[0][last + 1], x[1][last + 1]});

        double[][] dm = tasks.getDvarMatrix();
        double[][] rm = tasks.getRespMatrix();
        double[][] every = r.ntvGetDvarRespHistInfo(task, ints(0, 1, 0, 1), ints(20, 20, 24, 24));
        assertEquals(dm.length, r.ntvGetNumPoints(task));
        for (int k = 0; k < dm.length; ++k) {
            double[] column = {every[0][k], every[1][k], every[2][k], every[3][k]};
            assertArrayEquals(new double[] {dm[k][0], dm[k][1], rm[k][0], rm[k][1]}, column, "point " + k);
        }

        int best = r.ntvGetBestPointNumber(task);
        String text = r.ntvGetPointAsString(task, -1);
        assertEquals(r.ntvGetPointAsString(task, best), text);
        String[] lines = text.split("\n", -1);
        assertEquals(List.of("DESIGN VARIABLES:", "-----------------"), List.of(lines[0], lines[1]));
        assertEquals(List.of("RESPONSES:", "----------"), List.of(lines[4], lines[5]));
        assertEquals("", lines[lines.length - 1]); // the text ends with its last line's end
        Pattern block = Pattern.compile(" {0,13}(\\S{1,14})   ( *)(\\S+)");
        List<String> names = new ArrayList<>();
        List<Double> values = new ArrayList<>();
        for (int i : new int[] {2, 3, 6, 7}) {
            assertEquals(31, lines[i].length(), lines[i]);
            Matcher m = block.matcher(lines[i]);
            assertTrue(m.matches(), lines[i]);
            assertEquals(14, m.group(2).length() + m.group(3).length(), lines[i]);
            names.add(m.group(1));
            values.add(Double.parseDouble(m.group(3)));
        }
        assertEquals(List.of("x1", "x2", "f", "g"), names);
        double[] want = {dm[best][0], dm[best][1], rm[best][0], rm[best][1]};
        for (int i = 0; i < 4; ++i) {
            assertEquals(want[i], values.get(i), 1e-6 * Math.max(1.0, Math.abs(want[i])), names.get(i));
        }
        // A gradient run stores only the iterations' own records (i, 0);
        // the summary walk reads (0, 0) and the steps (i, 1), (i, 2)... of
        // later iterations, so only the starting design's row is filled.
        double[][] summary = r.ntvGetPointSummary(task);
        assertArrayEquals(row(obj[0][0], obj[0][1]), summary[0]);
    }

    private static List<String> describe(RecordingDvarModel m) {
        List<String> out = new ArrayList<>(m.calls);
        for (DvarData d : m.data) {
            out.add(d.getName() + " " + d.getTransferIndex() + " " + d.getType() + " " + d.isSelected() + " "
                    + d.isFixed() + " " + d.getUnscaledLowBnd() + " " + d.isLowBoundSet() + " " + d.getUnscaledUppBnd()
                    + " " + d.isUppBoundSet() + " " + (d.getOrigValue() == d.getUnscaledValue()));
        }
        return out;
    }

    private static List<String> describe(RecordingRespModel m) {
        List<String> out = new ArrayList<>(m.calls);
        for (RespData d : m.data) {
            out.add(d.getName() + " " + d.getTransferIndex() + " " + d.getType() + " " + d.getCtmin() + " "
                    + d.getLowScale() + " " + d.getUppScale() + " " + d.getOrigLowBound() + " " + d.isLowBoundSet()
                    + " " + d.getOrigUppBound() + " " + d.isUppBoundSet() + " " + d.getUnscaledLowBnd() + " "
                    + d.getUnscaledUppBnd() + " " + (d.getOrigValue() == d.getUnscaledRespValue()));
        }
        return out;
    }

    @Test
    void postProcessingContext() throws Exception {
        NtvGPost post = new NtvGPost();
        RecordingDvarModel dm = new RecordingDvarModel();
        RecordingRespModel rm = new RecordingRespModel();
        post.ntvInitDvarModelIDs(dm, new DvarData());
        post.ntvInitRespModelIDs(rm, new RespData(0, 0, 0));
        post.ntvLoadStaticDBData(task, dm, rm);

        double[][] obj = r.ntvGetObjHistInfo(task);
        double bestObjective = obj[obj.length - 1][0];
        double worst = obj[obj.length - 1][1];
        assertEquals(List.of("add", "add", "createSelectedDvarMap", "createIndDvarMap",
                             "x1 0 20 false false -5.0 true 5.0 true true",
                             "x2 1 20 false false -5.0 true 5.0 true true"),
                     describe(dm));
        assertEquals(0.5, dm.data.get(0).getOrigValue(), 1e-3);
        assertEquals(1.5, dm.data.get(1).getOrigValue(), 1e-3);
        assertEquals(List.of("setOrigObjValue " + bestObjective, "setNewObjValue " + bestObjective,
                             "setOrigWorstConstr " + CTMIN + " " + worst, "setNewWorstConstr " + CTMIN + " " + worst,
                             "add", "add", "createSelectedRespMap",
                             // The study constrains both sides of every response
                             // (scales 1, g's upper 2), the free sides at 1e30.
                             "f 0 24 " + CTMIN + " 1.0 1.0 -1.0E30 false 1.0E30 false -1.0E30 1.0E30 true",
                             "g 1 24 " + CTMIN + " 1.0 2.0 -1.0E30 false 2.0 true -1.0E30 2.0 true"),
                     describe(rm));
        assertEquals(bestObjective, rm.data.get(0).getOrigValue(), 1e-9);
        assertEquals(2.0, rm.data.get(1).getOrigValue(), 1e-3);
        assertEquals(0, Engines.octaveChildren(), "no MATLAB engine for an analysis program");

        post.ntvClearStaticDBData();
        post.ntvClearStaticDBData();
        RecordingDvarModel dm2 = new RecordingDvarModel();
        RecordingRespModel rm2 = new RecordingRespModel();
        post.ntvLoadStaticDBData(task, dm2, rm2);
        assertEquals(describe(dm), describe(dm2));
        assertEquals(describe(rm), describe(rm2));

        // A MATLAB function as analysis program: the engine is started,
        // once, however often the task is loaded.
        Results.fixture(dir, "matlab", name, Integer.toString(task));
        post.ntvLoadStaticDBData(task, new RecordingDvarModel(), new RecordingRespModel());
        post.ntvLoadStaticDBData(task, new RecordingDvarModel(), new RecordingRespModel());
        assertEquals(1, Engines.octaveChildren());

        // Without a final approximation the load fails after both models
        // are filled.
        Results.fixture(dir, "noapprox", name, Integer.toString(task));
        RecordingDvarModel dm3 = new RecordingDvarModel();
        RecordingRespModel rm3 = new RecordingRespModel();
        Bridge.expectNtv("LoadStaticDBData could not load the CRApproxMod object",
                         () -> post.ntvLoadStaticDBData(task, dm3, rm3));
        assertEquals(describe(dm), describe(dm3));
        assertEquals(describe(rm), describe(rm3));
        post.ntvClearStaticDBData();
    }
}
