package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvDesignControl;
import morv.morvbase.NtvDiscrete;
import morv.morvbase.NtvGPoint;
import morv.morvbase.NtvInput;
import morv.morvbase.NtvLink;
import morv.morvbase.NtvResponse;
import morv.morvbase.NtvSynthetic;
import org.junit.jupiter.api.Test;

/**
 * A study defined through the natives alone, its task made, run by Jobexec
 * and its best design loaded into the inputs; and studies crossing between
 * the natives and the C interface both ways.
 */
class StudyThroughNativesTest {
    private static final NtvDatabase db = new NtvDatabase();
    private static final NtvInput inputs = new NtvInput();
    private static final NtvResponse resps = new NtvResponse();
    private static final NtvDesignControl control = new NtvDesignControl();

    /** An input or response: created, read back with its defaults, changed and stored. */
    static int entry(StudyEntryNativesTest.Kind k, Object... keysAndValues) {
        int id = k.create().get();
        Recorder m = k.model().get();
        k.initGet().accept(m);
        k.initPut().accept(m);
        k.get().call(id, m);
        m.values.putIfAbsent("Description", ""); // an empty one was not set
        for (int i = 0; i < keysAndValues.length; i += 2) {
            m.with((String) keysAndValues[i], keysAndValues[i + 1]);
        }
        k.put().call(id, m);
        return id;
    }

    @Test
    void quadraticStudyMadeRunAndLoaded() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("natives").toString();
        RecordingTask tasks = new RecordingTask();
        try {
            db.ntvOpenDatabase(name);
            // min (x1 - 1)^2 + (x2 - 2)^2 subject to x1 + x2 <= 2.
            for (int i = 1; i <= 2; ++i) {
                entry(StudyEntryNativesTest.INPUT, "Name", "x" + i, "Index", i, "InitialValue", 0.0,
                      "LowerBound", -5.0, "UpperBound", 5.0);
            }
            entry(StudyEntryNativesTest.RESP, "Name", "f", "Index", 1, "ConsFlag", 0, "ObjFlag", 1);
            entry(StudyEntryNativesTest.RESP, "Name", "g", "Index", 2, "ConsFlag", 1, "UpperBoundFlag", 1,
                  "UpperBound", 2.0);

            Recorder[] m = DesignControlNativesTest.models();
            control.ntvInitGetIDs(m[0], m[1], m[2], m[3], m[4], m[5]);
            control.ntvInitPutIDs(m[0], m[1], m[2], m[3], m[4], m[5]);
            control.ntvGetDesignControl(m[0], m[1], m[2], m[3], m[4], m[5]);
            m[0].with("TaskType", 0).with("TaskTitle", "circle").with("ExeName", System.getProperty("morv.fixture"))
                .with("ExeCmdArgs", "analyse").with("ExeInFile", "dvar.mef").with("ExeOutFile", "resp.mef");
            m[1].with("ConsMethod", 0).with("CT", -0.03).with("CTMIN", 0.0001).with("DABOBJ", 1e-6)
                .with("DELOBJ", 1e-4);
            control.ntvPutDesignControl(m[0], m[1], m[2], m[3], m[4], m[5]);

            int task = tasks.ntvMakeTask(true);
            assertTrue(task >= 1, "the task was made: " + task);
            Bridge.run(dir, 0, System.getProperty("morv.jobexec"), "-d", name, "-t", Integer.toString(task));
            assertEquals(2, tasks.ntvGetRunStatus(task));
            assertEquals(0, tasks.ntvLoadInputs(task, -1));
            double[] expected = {0.5, 1.5};
            int[] ids = inputs.ntvGetAllInputIDs();
            assertEquals(2, ids.length);
            for (int id : ids) {
                Recorder in = StudyEntryNativesTest.INPUT.model().get();
                inputs.ntvGetInput(id, in);
                int i = in.values.get("Name").equals("x1") ? 0 : 1;
                assertEquals(expected[i], (Double) in.values.get("InitialValue"), 1e-3, (String) in.values.get("Name"));
            }
        } finally {
            db.ntvCloseDatabase();
            Bridge.remove(dir);
        }
    }

    @Test
    void aStudyWrittenThroughTheCInterfaceReadsBackThroughTheNatives() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("edited").toString();
        try {
            Bridge.fixture(dir, "edited", name);
            db.ntvOpenDatabase(name);
            Recorder in = StudyEntryNativesTest.INPUT.model().get();
            inputs.ntvInitGetIDs(in);
            int first = java.util.Arrays.stream(inputs.ntvGetAllInputIDs()).min().getAsInt();
            inputs.ntvGetInput(first, in);
            assertEquals("l\u00e4nge \u2192 x", in.values.get("Name"), "a non-ASCII name byte for byte");
            assertEquals("written through the C interface", in.values.get("Description"));
            assertEquals(0.5, in.values.get("InitialValue"));
            assertEquals(-2.0, in.values.get("LowerBound"));

            Recorder resp = StudyEntryNativesTest.RESP.model().get();
            resps.ntvInitGetIDs(resp);
            resps.ntvGetResp(resps.ntvGetAllRespIDs()[0], resp);
            assertEquals("g\u00fc", resp.values.get("Name"));
            assertEquals(List.of(-4.0, 4.5, 2.0, 3.0), List.of(resp.values.get("LowerBound"), resp.values.get("UpperBound"),
                                                              resp.values.get("LowerBoundScale"), resp.values.get("UpperBoundScale")));

            NtvLink links = new NtvLink();
            RecordingLink link = new RecordingLink();
            links.ntvInitGetIDs(link);
            links.ntvGetLink(links.ntvGetAllLinkIDs()[0], link);
            assertEquals(List.of("setName", "addData(Constant,1.0)", "addData(first,-2.0)", "addData(coef_2,0.5)",
                                 "setIndex", "setDB_ID"), link.calls);

            NtvDiscrete sets = new NtvDiscrete();
            RecordingDiscrete set = new RecordingDiscrete();
            sets.ntvInitGetIDs(set);
            sets.ntvGetDiscr(sets.ntvGetAllDiscrIDs()[0], set);
            assertEquals(List.of("setName", "setSetElements[1.0, 2.5, 4.0]", "setIndex", "setDB_ID"), set.calls);
            assertEquals("sizes", set.values.get("Name"));

            NtvSynthetic synths = new NtvSynthetic();
            RecordingSynthetic eq = new RecordingSynthetic();
            synths.ntvInitGetIDs(eq);
            synths.ntvGetSynth(synths.ntvGetAllSynthIDs()[0], eq);
            assertEquals(List.of("area", "a, b", "a*b"),
                         List.of(eq.values.get("Name"), eq.values.get("Args"), eq.values.get("Body")));

            NtvGPoint points = new NtvGPoint();
            RecordingPoints p = new RecordingPoints();
            points.ntvInitGetIDs(p);
            points.ntvGetDesignPoints(p);
            assertEquals(List.of("setUsedAt(0,0)", "setUsedAt(1,1)", "setDvarDataAt(0)", "setDvarDataAt(1)",
                                 "setRespDataAt(0)", "setRespDataAt(1)", "setAnalyzeAt(0,1)", "setAnalyzeAt(1,0)",
                                 "setLockedAt(0,0)", "setLockedAt(1,0)"), p.calls);
            assertEquals(List.of(1.0, 2.0, 3.0, 4.0, 5.0, 6.0),
                         List.of(p.dvarGot.get(0)[0], p.dvarGot.get(0)[1], p.dvarGot.get(1)[0], p.dvarGot.get(1)[1],
                                 p.respGot.get(0)[0], p.respGot.get(1)[0]));
        } finally {
            db.ntvCloseDatabase();
            Bridge.remove(dir);
        }
    }

    @Test
    void whatTheNativesPutReadsBackThroughTheCInterface() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("put").toString();
        try {
            db.ntvOpenDatabase(name);
            int x = entry(StudyEntryNativesTest.INPUT, "Name", "\u00fcber \u2192 x", "Description", "d\u00e9",
                          "Index", 1, "InitialValue", 0.75, "LowerBound", -1.5, "UpperBound", 2.5);
            int g = entry(StudyEntryNativesTest.RESP, "Name", "r\u00e9", "Index", 1, "ConsFlag", 1,
                          "LowerBoundFlag", 1, "LowerBound", -3.0, "UpperBoundFlag", 1, "UpperBound", 3.5,
                          "LowerBoundScaleFlag", 1, "LowerBoundScale", 2.0, "UpperBoundScaleFlag", 1,
                          "UpperBoundScale", 4.0);
            NtvLink links = new NtvLink();
            RecordingLink link = new RecordingLink();
            link.with("Name", "lnk");
            link.coefficients = new double[] {1.0, 2.0};
            link.args = new String[] {"Constant", "x"};
            links.ntvInitPutIDs(link);
            links.ntvPutLink(0, link);
            NtvDiscrete sets = new NtvDiscrete();
            RecordingDiscrete set = new RecordingDiscrete();
            set.with("Name", "s").with("Set", new double[] {3.0, 1.0});
            sets.ntvInitPutIDs(set);
            sets.ntvPutDiscr(0, set);
            NtvSynthetic synths = new NtvSynthetic();
            RecordingSynthetic eq = new RecordingSynthetic();
            eq.with("Name", "e").with("Args", "x").with("Body", "x*2");
            synths.ntvInitPutIDs(eq);
            synths.ntvPutSynth(0, eq);
            NtvGPoint points = new NtvGPoint();
            RecordingPoints p = PointAndAuxiliaryNativesTest.pointModel(2, new double[][] {{1.5}, {2.5}},
                                                                        new double[][] {{7.0}, {8.0}});
            p.usedArray = new int[] {1, 0};
            p.analyzeArray = new int[] {0, 1};
            p.lockedArray = new int[] {0, 0};
            points.ntvInitPutIDs(p);
            points.ntvPutDesignPoints(p);
            NtvDesignControl control = new NtvDesignControl();
            Recorder[] dc = DesignControlNativesTest.models();
            control.ntvInitGetIDs(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5]);
            control.ntvInitPutIDs(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5]);
            control.ntvGetDesignControl(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5]);
            dc[0].with("ExeName", "prog \u00e9").with("ExeCmdArgs", "-a 1").with("ExeInFile", "in.txt")
                 .with("ExeOutFile", "out.txt");
            dc[1].with("ConsMethod", 2).with("UnConsMethod", 1).with("ITRMOP", 4).with("ITMAX", 77).with("IGRAD", 1)
                 .with("CT", -0.07).with("CTMIN", 0.004);
            dc[4].with("Method", 1).with("RandSize", 40).with("MaxIter", 55);
            dc[5].with("RBOMethod", 1).with("RBONumPoints", 321).with("RBOSimSaveFlag", 1);
            control.ntvPutDesignControl(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5]);
            db.ntvCloseDatabase();

            List<String> all = Bridge.fixture(dir, "readback", name).lines().toList();
            Map<String, String> byKind = new HashMap<>();
            for (String line : all) {
                byKind.put(line.substring(0, line.indexOf(' ')), line);
            }
            assertEquals("exe prog \u00e9|-a 1|in.txt|out.txt", byKind.get("exe"));
            // The C interface's order: methods, ITRMOP, ITMAX, IGRAD ... | CT, CTMIN ...
            assertTrue(byKind.get("dgo").startsWith("dgo 2 1 4 77 1 "), byKind.get("dgo"));
            assertTrue(byKind.get("dgo").contains("| -0.070000000000000007 0.0040000000000000001 "), byKind.get("dgo"));
            // The C interface's population size is the first population word,
            // which no accessor carries: its default, 0 (getRandSize fills the second).
            assertTrue(byKind.get("ngo").startsWith("ngo 1 0 55 "), byKind.get("ngo"));
            assertEquals("anl 1 321 1 |", byKind.get("anl"));
            List<String> lines = all.subList(0, 6);
            assertEquals(List.of(
                "input " + x + " \u00fcber \u2192 x|d\u00e9 0.75 -1.5 2.5 0 0",
                "resp " + g + " r\u00e9| -3 3.5 2 4 0 0 1",
                "link " + link.values.get("DB_ID") + " lnk 1 2 | Constant| x|",
                "set " + set.values.get("DB_ID") + " s 1 3",
                "eq " + eq.values.get("DB_ID") + " e|x|x*2",
                "points 1 2 1 | 1.5 2.5 | 0 1 | 1 0 | 7 8"), lines);
        } finally {
            db.ntvCloseDatabase();
            Bridge.remove(dir);
        }
    }
}
