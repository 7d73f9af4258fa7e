package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvDiscrete;
import morv.morvbase.NtvGPoint;
import morv.morvbase.NtvLink;
import morv.morvbase.NtvSynthetic;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * The user design points, links, discrete sets and synthetic functions:
 * each case on a fresh database that also holds the fixture program's
 * experiment task 4 ("auxtask").
 */
class PointAndAuxiliaryNativesTest {
    private static Path dir;
    private static final NtvDatabase db = new NtvDatabase();
    private static final NtvGPoint points = new NtvGPoint();
    private static final NtvLink links = new NtvLink();
    private static final NtvDiscrete sets = new NtvDiscrete();
    private static final NtvSynthetic synths = new NtvSynthetic();
    private static int fresh = 0;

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
    void freshDatabase() throws Exception {
        db.ntvCloseDatabase();
        String name = dir.resolve("aux" + (++fresh)).toString();
        Bridge.fixture(dir, "auxtask", name);
        db.ntvOpenDatabase(name);
        points.ntvInitGetIDs(new RecordingPoints());
        points.ntvInitPutIDs(new RecordingPoints());
        links.ntvInitGetIDs(new RecordingLink());
        links.ntvInitPutIDs(new RecordingLink());
        sets.ntvInitGetIDs(new RecordingDiscrete());
        sets.ntvInitPutIDs(new RecordingDiscrete());
        synths.ntvInitGetIDs(new RecordingSynthetic());
        synths.ntvInitPutIDs(new RecordingSynthetic());
    }

    static RecordingPoints pointModel(int size, double[][] dv, double[][] resp) {
        RecordingPoints m = new RecordingPoints();
        m.size = size;
        m.usedArray = new int[] {1, 0, 1, 1};
        m.analyzeArray = new int[] {0, 1};
        m.lockedArray = new int[] {1, 1, 0};
        m.dvarRows = dv;
        m.respRows = resp;
        return m;
    }

    static RecordingPoints readPoints() {
        RecordingPoints got = new RecordingPoints();
        points.ntvGetDesignPoints(got);
        return got;
    }

    /** A put and what a later get shows of it. */
    record PointCase(String what, RecordingPoints put, int dvRows, int respRows) {}

    @Test
    void userPointsByGroups() {
        double[][] three = {{1, 2}, {3, 4}, {5, 6}};
        double[][] resp = {{7}, {8}, {9}};
        for (PointCase c : List.of(
                 new PointCase("every row", pointModel(3, three, resp), 3, 3),
                 new PointCase("third design-variable row empty", pointModel(3, new double[][] {{1, 2}, {3, 4}, {}}, resp), 0, 3),
                 new PointCase("no design variables", pointModel(3, new double[][] {{}, {}, {}}, resp), 0, 3),
                 new PointCase("no points", pointModel(0, three, resp), 0, 0))) {
            points.ntvPutDesignPoints(c.put());
            RecordingPoints got = readPoints();
            List<String> expected = new ArrayList<>();
            int n = c.put().size;
            for (int i = 0; i < n; ++i) {
                expected.add("setUsedAt(" + i + "," + c.put().usedArray[i] + ")");
            }
            for (int i = 0; i < c.dvRows(); ++i) {
                expected.add("setDvarDataAt(" + i + ")");
            }
            for (int i = 0; i < c.respRows(); ++i) {
                expected.add("setRespDataAt(" + i + ")");
            }
            for (int i = 0; i < 2; ++i) {
                expected.add("setAnalyzeAt(" + i + "," + c.put().analyzeArray[i] + ")");
            }
            for (int i = 0; i < 3; ++i) {
                expected.add("setLockedAt(" + i + "," + c.put().lockedArray[i] + ")");
            }
            assertEquals(expected, got.calls, c.what());
            for (int i = 0; i < c.dvRows(); ++i) {
                assertArrayEquals(three[i], got.dvarGot.get(i), c.what());
            }
            for (int i = 0; i < c.respRows(); ++i) {
                assertArrayEquals(resp[i], got.respGot.get(i), c.what());
            }
        }
    }

    @Test
    void rowsOfAnotherWidthAreReadNoFurtherThanTheyReach() throws Exception {
        db.ntvCloseDatabase();
        String name = dir.resolve("ragged" + (++fresh)).toString();
        Bridge.fixture(dir, "ragged", name);
        db.ntvOpenDatabase(name);
        RecordingPoints got = readPoints();
        // The first row's width for every row: a shorter row ends in zeros,
        // a longer one gives what fits.
        assertArrayEquals(new double[] {1, 2}, got.dvarGot.get(0));
        assertArrayEquals(new double[] {3, 0}, got.dvarGot.get(1));
        assertArrayEquals(new double[] {4, 5}, got.dvarGot.get(2));
    }

    /** A refused put: how the model is spoilt and the text. */
    record PointRefusal(String message, Consumer<RecordingPoints> spoil) {}

    @Test
    void refusedPointPutsStoreNothing() {
        double[][] dv = {{1, 2}, {3, 4}};
        double[][] resp = {{7}, {8}};
        points.ntvPutDesignPoints(pointModel(2, dv, resp));
        List<String> before = readPoints().calls;
        for (PointRefusal r : List.of(
                 new PointRefusal("PutDesignPoints could not create the used array", m -> m.usedArray = new int[] {1}),
                 new PointRefusal("PutDesignPoints could not create the used array", m -> m.usedArray = null),
                 new PointRefusal("PutDesignPoints could not create the dvar array", m -> m.dvarRows = new double[][] {{1, 2}, {3}}),
                 new PointRefusal("PutDesignPoints could not create the dvar array", m -> m.dvarRows = new double[][] {{1, 2}, null}),
                 new PointRefusal("PutDesignPoints could not create the analyze array", m -> m.analyzeArray = null),
                 new PointRefusal("PutDesignPoints could not create the locked array", m -> m.lockedArray = null),
                 new PointRefusal("PutDesignPoints could not create the resp array", m -> m.respRows = new double[][] {{7}, {8, 9}}))) {
            RecordingPoints m = pointModel(2, new double[][] {{10, 20}, {30, 40}}, new double[][] {{70}, {80}});
            r.spoil().accept(m);
            Bridge.expectNtv(r.message(), () -> points.ntvPutDesignPoints(m));
            RecordingPoints after = readPoints();
            assertEquals(before, after.calls, r.message());
            assertArrayEquals(dv[1], after.dvarGot.get(1), r.message());
        }
        // A getter that throws stops the native: nothing stored.
        RecordingPoints throwing = new RecordingPoints() {
            @Override
            public int[] getLockedArray() {
                throw new IllegalStateException("locked");
            }
        };
        throwing.size = 0;
        throwing.usedArray = new int[] {};
        points.ntvInitPutIDs(throwing);
        assertThrows(IllegalStateException.class, () -> points.ntvPutDesignPoints(throwing));
        assertEquals(before, readPoints().calls);
    }

    @Test
    void linksStoredReadAndShownFromTheTask() {
        assertArrayEquals(new int[] {}, links.ntvGetAllLinkIDs(), "none stored is an empty array");
        RecordingLink link = new RecordingLink();
        link.with("Name", "lnk \u00fc").with("Index", 3);
        link.coefficients = new double[] {1.0, -2.0, 0.5};
        link.args = new String[] {"Constant", "x1", "x2"};
        links.ntvPutLink(0, link);
        assertEquals(List.of("getName", "getCoefficients", "getArgAt(0)", "getArgAt(1)", "getArgAt(2)",
                             "getIndex", "setDB_ID"), link.calls);
        int id = (Integer) link.values.get("DB_ID");
        RecordingLink got = new RecordingLink();
        links.ntvGetLink(id, got);
        assertEquals(List.of("setName", "addData(Constant,1.0)", "addData(x1,-2.0)", "addData(x2,0.5)",
                             "setIndex", "setDB_ID"), got.calls);
        assertEquals("lnk \u00fc", got.values.get("Name"));
        assertEquals(3, got.values.get("Index"));
        assertEquals(id, got.values.get("DB_ID"));
        assertArrayEquals(new int[] {id}, links.ntvGetAllLinkIDs());

        // The task's copy: element names made, not stored.
        RecordingLink task = new RecordingLink();
        links.ntvGetTaskLink(4, 0, task);
        assertEquals(List.of("setName", "setDataAt(0,Constant,2.0)", "addData(Arg_1,3.0)"), task.calls);
        assertEquals(1, links.ntvGetTaskNumLinks(4));
        Bridge.expectNtv("Could not load the task object", () -> links.ntvGetTaskNumLinks(9));
        Bridge.expectNtv("GetTaskLink could not load the link object", () -> links.ntvGetTaskLink(4, 1, new RecordingLink()));
        Bridge.expectNtv("GetTaskLink could not load the link object", () -> links.ntvGetTaskLink(9, 0, new RecordingLink()));

        // Refusals store nothing and take no ID.
        RecordingLink noName = new RecordingLink();
        noName.coefficients = new double[] {1};
        noName.args = new String[] {"c"};
        Bridge.expectNtv("PutLink could not get the link name", () -> links.ntvPutLink(0, noName));
        RecordingLink noCoef = new RecordingLink();
        noCoef.with("Name", "n");
        Bridge.expectNtv("PutLink could not create the link coefficients array", () -> links.ntvPutLink(0, noCoef));
        RecordingLink noArg = new RecordingLink();
        noArg.with("Name", "n");
        noArg.coefficients = new double[] {1, 2};
        noArg.args = new String[] {"c", null};
        Bridge.expectNtv("PutLink could not create the link description array", () -> links.ntvPutLink(id, noArg));
        assertArrayEquals(new int[] {id}, links.ntvGetAllLinkIDs());
        RecordingLink unchanged = new RecordingLink();
        links.ntvGetLink(id, unchanged);
        assertEquals(got.calls, unchanged.calls);
        Bridge.expectNtv("GetLink could not load the link object", () -> links.ntvGetLink(id + 1, new RecordingLink()));
    }

    @Test
    void fewerDescriptionsThanCoefficientsGiveEmptyElementNames() {
        // A link written through the C interface with three coefficients
        // and element names only where the interface gives them.
        RecordingLink link = new RecordingLink();
        link.with("Name", "l");
        link.coefficients = new double[] {4, 5, 6};
        link.args = new String[] {"a", "", ""};
        links.ntvPutLink(0, link);
        RecordingLink got = new RecordingLink();
        links.ntvGetLink((Integer) link.values.get("DB_ID"), got);
        assertEquals(List.of("setName", "addData(a,4.0)", "addData(,5.0)", "addData(,6.0)", "setIndex", "setDB_ID"),
                     got.calls);
    }

    @Test
    void idsAcrossTheThreeKinds() {
        RecordingLink link = new RecordingLink();
        link.with("Name", "l");
        link.coefficients = new double[] {1};
        link.args = new String[] {"c"};
        links.ntvPutLink(0, link);
        int first = (Integer) link.values.get("DB_ID");
        // An explicit ID is kept and replaces whatever kind stood there; a
        // new ID skips it.
        RecordingDiscrete set = new RecordingDiscrete();
        set.with("Name", "s").with("Set", new double[] {3, 1, 2});
        sets.ntvPutDiscr(first, set);
        assertEquals(first, set.values.get("DB_ID"));
        assertArrayEquals(new int[] {}, links.ntvGetAllLinkIDs(), "the link became a set");
        assertArrayEquals(new int[] {first}, sets.ntvGetAllDiscrIDs());
        RecordingSynthetic eq = new RecordingSynthetic();
        eq.with("Name", "e").with("Body", "1");
        synths.ntvPutSynth(first + 1, eq);
        RecordingSynthetic next = new RecordingSynthetic();
        next.with("Name", "n");
        synths.ntvPutSynth(-1, next);
        assertEquals(first + 2, next.values.get("DB_ID"), "a new ID skips the one stored explicitly");
        // A delete takes whatever kind the ID has.
        links.ntvDeleteLink(first);
        assertArrayEquals(new int[] {}, sets.ntvGetAllDiscrIDs());
        Bridge.expectNtv("Link object not deleted", () -> links.ntvDeleteLink(first));
        Bridge.expectNtv("Discrete object not deleted", () -> sets.ntvDeleteDiscr(first));
        Bridge.expectNtv("Synthetic object not deleted", () -> synths.ntvDeleteSynth(0));
    }

    @Test
    void discreteSets() {
        assertArrayEquals(new int[] {}, sets.ntvGetAllDiscrIDs());
        RecordingDiscrete set = new RecordingDiscrete();
        set.with("Name", "sizes").with("Index", 2).with("Set", new double[] {4, 1, 2.5});
        sets.ntvPutDiscr(0, set);
        assertEquals(List.of("getName", "getIndex", "getSetElements", "setDB_ID"), set.calls);
        int id = (Integer) set.values.get("DB_ID");
        RecordingDiscrete got = new RecordingDiscrete();
        sets.ntvGetDiscr(id, got);
        // Stored ascending.
        assertEquals(List.of("setName", "setSetElements[1.0, 2.5, 4.0]", "setIndex", "setDB_ID"), got.calls);
        RecordingDiscrete task = new RecordingDiscrete();
        sets.ntvGetTaskDiscr(4, 0, task);
        assertEquals(List.of("setName", "setSetElements[1.0, 2.0, 5.0]"), task.calls);
        assertEquals(1, sets.ntvGetTaskNumDiscrs(4));
        Bridge.expectNtv("GetTaskDiscr could not load the discr object", () -> sets.ntvGetTaskDiscr(4, 1, new RecordingDiscrete()));
        Bridge.expectNtv("GetTaskDiscr could not load the discr object", () -> sets.ntvGetTaskDiscr(4, -1, new RecordingDiscrete()));
        Bridge.expectNtv("Could not load the task object", () -> sets.ntvGetTaskNumDiscrs(0));
        RecordingDiscrete noName = new RecordingDiscrete();
        noName.with("Set", new double[] {1});
        Bridge.expectNtv("PutDiscr could not get the descrete set name", () -> sets.ntvPutDiscr(id, noName));
        RecordingDiscrete noValues = new RecordingDiscrete();
        noValues.with("Name", "x");
        Bridge.expectNtv("PutDiscr could not create the descrete set values array", () -> sets.ntvPutDiscr(id, noValues));
        RecordingDiscrete unchanged = new RecordingDiscrete();
        sets.ntvGetDiscr(id, unchanged);
        assertEquals(got.calls, unchanged.calls);
        Bridge.expectNtv("GetDiscr could not load the discrete object", () -> sets.ntvGetDiscr(id + 5, new RecordingDiscrete()));
    }

    /** A stored function and the setters a get calls. */
    record SynthCase(String name, String args, String body, List<String> calls) {}

    @Test
    void syntheticFunctions() {
        assertArrayEquals(new int[] {}, synths.ntvGetAllSynthIDs(), "none stored is an empty array");
        for (SynthCase c : List.of(
                 new SynthCase("f", "a, b", "a*b", List.of("setName", "setArgsString", "setBody", "setIndex", "setDB_ID")),
                 new SynthCase("f", "", "3", List.of("setName", "setBody", "setIndex", "setDB_ID")),
                 new SynthCase(null, null, null, List.of("setIndex", "setDB_ID")))) {
            RecordingSynthetic put = new RecordingSynthetic();
            put.with("Name", c.name()).with("Args", c.args()).with("Body", c.body());
            synths.ntvPutSynth(0, put);
            assertEquals(List.of("getName", "getArgsString", "getBody", "getIndex", "setDB_ID"), put.calls);
            RecordingSynthetic got = new RecordingSynthetic();
            synths.ntvGetSynth((Integer) put.values.get("DB_ID"), got);
            assertEquals(c.calls(), got.calls, String.valueOf(c.body()));
            assertEquals(c.args() == null || c.args().isEmpty() ? null : c.args(), got.values.get("Args"));
        }
        RecordingSynthetic task = new RecordingSynthetic();
        synths.ntvGetTaskSynth(4, 0, task);
        assertEquals(List.of("setName", "setArgsString", "setBody"), task.calls);
        assertEquals("x1*x2", task.values.get("Body"));
        RecordingSynthetic bare = new RecordingSynthetic();
        synths.ntvGetTaskSynth(4, 1, bare);
        assertEquals(List.of("setName", "setBody"), bare.calls);
        RecordingSynthetic none = new RecordingSynthetic();
        synths.ntvGetTaskSynth(4, 7, none); // no entry 7: nothing to set
        assertEquals(List.of(), none.calls);
        Bridge.expectNtv("GetTaskSynth could not load the synth object", () -> synths.ntvGetTaskSynth(9, 0, new RecordingSynthetic()));
        assertEquals(2, synths.ntvGetTaskNumSynths(4));
        Bridge.expectNtv("GetTaskNumSynths failed", () -> synths.ntvGetTaskNumSynths(9));
    }

    @Test
    void approximationModelsAsSyntheticFunctions() {
        assertEquals(2, synths.ntvGetTaskNumApproxs(4));
        Bridge.expectNtv("GetTaskNumApproxs failed", () -> synths.ntvGetTaskNumApproxs(5));
        RecordingSynthetic m = new RecordingSynthetic();
        synths.ntvGetTaskApprox(4, 0, 0, m);
        assertEquals(List.of("setName", "setArgsString", "setBody"), m.calls);
        assertEquals("approx_t4_r1", m.values.get("Name"));
        assertEquals("x1, x2", m.values.get("Args"));
        assertEquals("+1.5-2*x1+0.25*x2**2", m.values.get("Body"));
        RecordingSynthetic untouched = new RecordingSynthetic();
        Bridge.expectNtv("GetTaskApprox could setup the approximation", () -> synths.ntvGetTaskApprox(4, 0, 1, untouched));
        Bridge.expectNtv("GetTaskApprox could not load the approx object", () -> synths.ntvGetTaskApprox(4, 0, 2, untouched));
        assertEquals(List.of(), untouched.calls);
    }

    /** A class lacking one accessor: the lookup text, and no call after it. */
    record Lookup(String message, Runnable init) {}

    @Test
    void lookupsOfMissingAccessors() {
        for (Lookup l : List.of(
                 new Lookup("GetDesignPoints could not load the setLockedAt method", () -> points.ntvInitGetIDs(new PointsLackingSetLockedAt())),
                 new Lookup("PutDesignPoints could not load the getSize method", () -> points.ntvInitPutIDs(new PointsLackingSetLockedAt())),
                 new Lookup("GetLink could not load the setDataAt method", () -> links.ntvInitGetIDs(new LinkLackingSetDataAt())),
                 new Lookup("PutDiscr could not load the getSetElements method", () -> sets.ntvInitPutIDs(new DiscreteLackingGetSetElements())),
                 new Lookup("GetSynth could not load the setBody method", () -> synths.ntvInitGetIDs(new SyntheticLackingSetBody())))) {
            Bridge.expectNtv(l.message(), l.init()::run);
        }
        // The natives whose caches are left empty raise the same texts and call nothing.
        RecordingPoints p = new RecordingPoints();
        Bridge.expectNtv("GetDesignPoints could not load the setLockedAt method", () -> points.ntvGetDesignPoints(p));
        RecordingSynthetic s = new RecordingSynthetic();
        Bridge.expectNtv("GetSynth could not load the setBody method", () -> synths.ntvGetTaskApprox(4, 0, 0, s));
        assertEquals(List.of(), p.calls);
        assertEquals(List.of(), s.calls);
    }
}
