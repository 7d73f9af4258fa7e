package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvDesignControl;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** The design control moved both ways through its six model objects. */
class DesignControlNativesTest {
    private static Path dir;
    private static final NtvDatabase db = new NtvDatabase();
    private static final NtvDesignControl control = new NtvDesignControl();
    private static int fresh = 0;

    /** Remote strings, rows 12 to 20 of the design-control object. */
    private static final List<String> TEXTS = List.of(
        "TaskTitle", "ExeName", "ExeCmdArgs", "ExeInFile", "ExeOutFile", "SSHConnect", "SCPCopyTo",
        "SCPCopyFrom", "RSHConnect", "RCPCopyTo", "RCPCopyFrom", "UserName", "HostName", "RemoteDir",
        "GradExe", "GradCmd", "GradIn", "GradOut");
    private static final List<String> DOUBLES_DGO = List.of(
        "RelKEPSoftConv", "AbsKEPSoftConv", "CT", "CTMIN", "DABOBJ", "DELOBJ", "DOBJ1", "DOBJ2", "DX1",
        "DX2", "FDCH", "FDCHM", "RMVLMZ", "DABSTR", "DELSTR", "PENALT", "PMULT", "PENLTD", "PMULTD");
    private static final List<String> DOUBLES_RSA = List.of(
        "RelKEPSoftConv", "AbsKEPSoftConv", "CT", "CTMIN", "DABOBJ", "DELOBJ", "PENALT", "PMULT",
        "PENLTD", "PMULTD", "RelObjTolerance", "AbsObjTolerance", "RelDVarTolerance",
        "AbsDVarTolerance", "RelLinMoveLimit", "RelMixedMoveLimit", "RelQuadMoveLimit",
        "AbsLinMoveLimit", "AbsMixedMoveLimit", "AbsQuadMoveLimit", "PValueEnter", "PValueDrop");
    private static final List<String> DOUBLES_NGO = List.of(
        "VioConstTol", "RandomSeed", "AbsObjTol", "RelObjTol", "AbsDVTol", "RelDVTol", "InertiaWeight",
        "TrustParam1", "TrustParam2", "ProbCrossOver", "ProbMutation", "NSGAProbCrossOver",
        "NSGAProbMutation");
    private static final List<List<String>> DOUBLES = List.of(
        List.of(), DOUBLES_DGO, DOUBLES_RSA, List.of(), DOUBLES_NGO, List.of());
    private static final String[][] ROWS = {
        RecordingDesignControlModel.ROWS, RecordingGradientModel.ROWS,
        RecordingResponseSurfaceModel.ROWS, RecordingExperimentModel.ROWS,
        RecordingNonGradientModel.ROWS, RecordingProbabilisticModel.ROWS};

    @BeforeAll
    static void setUp() throws Exception {
        Bridge.load();
        dir = Bridge.tempDir();
    }

    @AfterAll
    static void tearDown() throws Exception {
        db.ntvCloseDatabase();
        Bridge.remove(dir);
    }

    @BeforeEach
    void freshDatabase() {
        db.ntvCloseDatabase();
        db.ntvOpenDatabase(dir.resolve("control" + (++fresh)).toString());
        Recorder[] m = models();
        control.ntvInitGetIDs(m[0], m[1], m[2], m[3], m[4], m[5]);
        control.ntvInitPutIDs(m[0], m[1], m[2], m[3], m[4], m[5]);
    }

    static Recorder[] models() {
        return new Recorder[] {new RecordingDesignControlModel(), new RecordingGradientModel(),
                               new RecordingResponseSurfaceModel(), new RecordingExperimentModel(),
                               new RecordingNonGradientModel(), new RecordingProbabilisticModel()};
    }

    /** Every accessor with a distinct value derived from its object and row. */
    static Recorder[] distinct() {
        Recorder[] m = models();
        for (int o = 0; o < 6; ++o) {
            for (int row = 0; row < ROWS[o].length; ++row) {
                String key = ROWS[o][row];
                if (key.equals("DesignOptions")) {
                    m[o].with(key, new int[] {71, 72, 73}).with("Selections", new int[] {81, 82});
                } else if (TEXTS.contains(key)) {
                    m[o].with(key, "text " + o + "." + row + " \u00e4\u2192");
                } else if (DOUBLES.get(o).contains(key)) {
                    m[o].with(key, o + row / 8.0 + 0.001);
                } else {
                    m[o].with(key, 1000 * o + row + 1);
                }
            }
        }
        return m;
    }

    static void put(Recorder[] m) {
        control.ntvPutDesignControl(m[0], m[1], m[2], m[3], m[4], m[5]);
    }

    static Recorder[] get() {
        Recorder[] m = models();
        control.ntvGetDesignControl(m[0], m[1], m[2], m[3], m[4], m[5]);
        return m;
    }

    /** The setter calls of a get, object by object, in the Parts' order. */
    static List<String> setterOrder(int o) {
        List<String> calls = new ArrayList<>();
        for (String key : ROWS[o]) {
            calls.add("set" + key);
        }
        return calls;
    }

    /** The getter calls of a put, with the two moved rows. */
    static List<String> getterOrder(int o) {
        List<String> calls = new ArrayList<>();
        for (String key : ROWS[o]) {
            calls.add("get" + key);
            if (key.equals("DesignOptions")) {
                calls.add("getSelections");
            }
        }
        if (o == 0) { // getExeCmdArgs after getApproxID
            calls.remove("getExeCmdArgs");
            calls.add(calls.indexOf("getApproxID") + 1, "getExeCmdArgs");
        }
        if (o == 1) { // getFDSaveFlag before getGradExe
            calls.remove("getFDSaveFlag");
            calls.add(calls.indexOf("getGradExe"), "getFDSaveFlag");
        }
        return calls;
    }

    @Test
    void everyAccessorCarriesItsValueBothWays() {
        Recorder[] before = get();
        int[] defaultOptions = (int[]) before[3].values.get("DesignOptions");
        int[] defaultIndices = (int[]) before[3].values.get("Selections");
        assertEquals(15, defaultOptions.length);
        assertEquals(15, defaultIndices.length);
        assertEquals(-0.03, before[1].values.get("CT"), "the gradient CT of a default control");

        Recorder[] put = distinct();
        put(put);
        Recorder[] got = get();
        for (int o = 0; o < 6; ++o) {
            assertEquals(getterOrder(o), put[o].calls, "getters of object " + (o + 1));
            assertEquals(setterOrder(o), got[o].calls, "setters of object " + (o + 1));
            for (String key : ROWS[o]) {
                Object sent = put[o].values.get(key);
                if (key.equals("DesignOptions")) {
                    int[] options = defaultOptions.clone();
                    System.arraycopy((int[]) sent, 0, options, 0, 3);
                    int[] indices = defaultIndices.clone();
                    System.arraycopy((int[]) put[o].values.get("Selections"), 0, indices, 0, 2);
                    assertArrayEquals(options, (int[]) got[o].values.get(key), "options past the array keep their defaults");
                    assertArrayEquals(indices, (int[]) got[o].values.get("Selections"));
                } else {
                    assertEquals(sent, got[o].values.get(key), "object " + (o + 1) + " " + key);
                }
            }
        }
    }

    @Test
    void emptyAndNullTexts() {
        Recorder[] put = distinct();
        put[0].with("ExeCmdArgs", "").with("SSHConnect", null).with("TaskTitle", null);
        put[1].with("GradCmd", "");
        put(put);
        Recorder[] got = models();
        got[0].with("ExeCmdArgs", "kept");
        control.ntvGetDesignControl(got[0], got[1], got[2], got[3], got[4], got[5]);
        for (String absent : List.of("setExeCmdArgs", "setSSHConnect", "setTaskTitle")) {
            assertFalse(got[0].calls.contains(absent), absent);
        }
        assertFalse(got[1].calls.contains("setGradCmd"));
        assertEquals("kept", got[0].values.get("ExeCmdArgs"), "a skipped setter leaves the model's text");
        assertTrue(got[0].calls.contains("setSCPCopyTo"));
    }

    /** A put refused part-way: the stored control stays as it was. */
    record Refusal(String what, Consumer<Recorder[]> spoil, String message) {}

    @Test
    void refusedPutsStoreNothing() {
        Recorder[] first = distinct();
        put(first);
        for (Refusal r : List.of(
                 new Refusal("options longer than the list", m -> m[3].with("DesignOptions", new int[16]),
                             "PutDesignControl could not create the desing options array"),
                 new Refusal("null options", m -> m[3].with("DesignOptions", null),
                             "PutDesignControl could not create the desing options array"),
                 new Refusal("indices longer than the list", m -> m[3].with("Selections", new int[20]),
                             "PutDesignControl could not create the design options index array"),
                 new Refusal("null indices", m -> m[3].with("Selections", null),
                             "PutDesignControl could not create the design options index array"),
                 new Refusal("a getter throws midway", m -> m[2].throwAt = "getModelOrder", null))) {
            Recorder[] m = distinct();
            for (Recorder x : m) {
                x.values.replaceAll((k, v) -> v instanceof Integer i ? i + 7 : v);
            }
            r.spoil().accept(m);
            if (r.message() == null) {
                assertThrows(IllegalStateException.class, () -> put(m));
                assertFalse(m[3].calls.contains("getDesign"), "no getter after the throw");
            } else {
                Bridge.expectNtv(r.message(), () -> put(m));
            }
            Recorder[] after = get();
            assertEquals(first[0].values.get("TaskType"), after[0].values.get("TaskType"), r.what());
            assertEquals(first[4].values.get("Method"), after[4].values.get("Method"), r.what());
        }
        // Empty lists leave both at their defaults.
        Recorder[] empty = distinct();
        empty[3].with("DesignOptions", new int[] {}).with("Selections", new int[] {});
        put(empty);
        freshDefaults();
    }

    private void freshDefaults() {
        Recorder[] after = get();
        db.ntvCloseDatabase();
        db.ntvOpenDatabase(dir.resolve("control" + (++fresh)).toString());
        Recorder[] defaults = get();
        assertArrayEquals((int[]) defaults[3].values.get("DesignOptions"), (int[]) after[3].values.get("DesignOptions"));
        assertArrayEquals((int[]) defaults[3].values.get("Selections"), (int[]) after[3].values.get("Selections"));
    }

    /** A class lacking one accessor, where it stands and the text. */
    record Lookup(int object, Recorder lacking, boolean setters, String message) {}

    @Test
    void lookupsOfMissingAccessors() {
        for (Lookup l : List.of(
                 new Lookup(0, new DesignControlLackingSetTimeOut(), true, "GetDesignControl could not load the setTimeOut method"),
                 new Lookup(2, new ResponseSurfaceLackingSetCT(), true, "GetDesignControl could not load the setCT method"),
                 new Lookup(1, new GradientLackingGetDELOBJ(), false, "PuttDesignControl could not load the getDELOBJ method"),
                 new Lookup(4, new NonGradientLackingGetDisIndexMutation(), false,
                            "PutDesignControl could not load the getDisInexMutation method"))) {
            Recorder[] m = models();
            m[l.object()] = l.lacking();
            if (l.setters()) {
                Bridge.expectNtv(l.message(), () -> control.ntvInitGetIDs(m[0], m[1], m[2], m[3], m[4], m[5]));
                Recorder[] g = models();
                Bridge.expectNtv(l.message(), () -> control.ntvGetDesignControl(g[0], g[1], g[2], g[3], g[4], g[5]));
                for (Recorder x : g) {
                    assertEquals(List.of(), x.calls, "nothing called with a cache left empty");
                }
            } else {
                Bridge.expectNtv(l.message(), () -> control.ntvInitPutIDs(m[0], m[1], m[2], m[3], m[4], m[5]));
                Recorder[] p = distinct();
                Bridge.expectNtv(l.message(), () -> put(p));
                for (Recorder x : p) {
                    assertEquals(List.of(), x.calls, "nothing called with a cache left empty");
                }
            }
            freshDatabase();
        }
        // Objects of other classes than those the caches came from.
        Recorder[] m = models();
        Bridge.expectNtv("GetDesignControl failed",
                         () -> control.ntvGetDesignControl(m[0], m[2], m[1], m[3], m[4], m[5]));
        Bridge.expectNtv("PutDesignControl failed", () -> control.ntvPutDesignControl(m[0], m[1], m[2], m[3], m[4], null));
        Bridge.expectNtv("GetDesignControl failed", () -> control.ntvInitGetIDs(m[0], m[1], null, m[3], m[4], m[5]));
        assertTrue(Arrays.stream(m).allMatch(x -> x.calls.isEmpty()));
    }

    @Test
    void fieldsNoAccessorCarriesReturnToTheirDefaults() throws Exception {
        db.ntvCloseDatabase();
        String name = dir.resolve("uncarried" + (++fresh)).toString();
        db.ntvOpenDatabase(name);
        db.ntvCloseDatabase();
        String defaults = Bridge.fixture(dir, "uncarried", name, "print");
        Bridge.fixture(dir, "uncarried", name, "set");
        String[] set = Bridge.fixture(dir, "uncarried", name, "print").trim().split(" ");
        assertEquals(List.of("1", "0.125", "2", "2", "3", "4", "40"), Arrays.asList(set).subList(0, 7),
                     "another way in set them");
        db.ntvOpenDatabase(name);
        Recorder[] m = get();
        m[4].with("RandSize", 40);
        put(m);
        db.ntvCloseDatabase();
        String after = Bridge.fixture(dir, "uncarried", name, "print").trim();
        String[] d = defaults.trim().split(" ");
        d[7] = "40"; // the second population word is carried: getRandSize
        assertEquals(String.join(" ", d), after);
        db.ntvOpenDatabase(name);
    }

    @Test
    void withoutOpenDatabase() {
        db.ntvCloseDatabase();
        Recorder[] m = distinct();
        Bridge.expectNtv(Bridge.NO_DB, () -> put(m));
        Bridge.expectNtv(Bridge.NO_DB, () -> control.ntvGetDesignControl(m[0], m[1], m[2], m[3], m[4], m[5]));
        for (Recorder x : m) {
            assertEquals(List.of(), x.calls);
        }
    }
}
