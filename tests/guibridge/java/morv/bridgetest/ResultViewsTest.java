package morv.bridgetest;

import static morv.bridgetest.Results.INF;
import static morv.bridgetest.Results.ints;
import static morv.bridgetest.Results.line;
import static morv.bridgetest.Results.row;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.List;
import java.util.function.Consumer;
import java.util.function.Function;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvResults;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * The result views on the record tasks of the results fixture ("views"):
 * what each native delivers, its edge cases, every failure text and the
 * refusals of requests it cannot answer.
 */
class ResultViewsTest {
    private static Path dir;
    private static final NtvDatabase db = new NtvDatabase();
    private static final NtvResults r = new NtvResults();

    @BeforeAll
    static void setUp() throws Exception {
        Bridge.load();
        dir = Bridge.tempDir();
        String name = dir.resolve("views").toString();
        Results.fixture(dir, "views", name);
        db.ntvOpenDatabase(name);
    }

    @AfterAll
    static void tearDown() throws Exception {
        db.ntvCloseDatabase();
        Bridge.remove(dir);
    }

    private record NameCase(String what, Consumer<RecordingNameInfo> call, List<String> calls) {}

    @Test
    void nameViewsCallTheSettersInOrder() {
        List<NameCase> cases = List.of(
            new NameCase("dvar, all", o -> r.ntvGetDvarNameInfo(1, 0, o), List.of(
                "setIndex [0, 0, 1, 0, 0]", "setType [20, 21, 20, 22, 23]",
                "setNames [x1, lk, abcdefghijklmno, sy, abcdefghijklmn]")),
            new NameCase("dvar, mode 1", o -> r.ntvGetDvarNameInfo(1, 1, o), List.of(
                "setIndex [0, 0, 1, 0, 0]", "setType [20, 21, 20, 22, 23]", "setType [20, 20]",
                "setIndex [0, 1]", "setNames [x1, abcdefghijklmno]")),
            new NameCase("dvar, mode 1, no independent entry", o -> r.ntvGetDvarNameInfo(16, 1, o), List.of(
                "setIndex [0, 0]", "setType [21, 23]", "setType []", "setIndex []", "setNames []")),
            new NameCase("resp, all", o -> r.ntvGetRespNameInfo(1, 7, o), List.of(
                "setIndex [0, 0, 1, 0]", "setType [24, 25, 24, 26]", "setNames [f, lr, g, sr]")),
            new NameCase("resp, mode 1", o -> r.ntvGetRespNameInfo(1, 1, o), List.of(
                "setIndex [0, 0, 1, 0]", "setType [24, 25, 24, 26]", "setType [24, 24]",
                "setIndex [0, 1]", "setNames [f, g]")),
            new NameCase("resp, mode 1, no independent entry", o -> r.ntvGetRespNameInfo(16, 1, o), List.of(
                "setIndex [0]", "setType [25]", "setType []", "setIndex []", "setNames []")),
            new NameCase("dvar and resp", o -> r.ntvGetDvarRespNameInfo(1, o), List.of(
                "setIndex [0, 0, 1, 0, 0, 0, 0, 1, 0]", "setType [20, 21, 20, 22, 23, 24, 25, 24, 26]",
                "setNames [x1, lk, abcdefghijklmno, sy, abcdefghijklmn, f, lr, g, sr]")),
            new NameCase("objectives", o -> r.ntvGetObjNameInfo(1, o), List.of(
                "setIndex [0, 0]", "setType [24, 21]", "setNames [f, lk]")),
            new NameCase("no objective", o -> r.ntvGetObjNameInfo(16, o), List.of(
                "setIndex []", "setType []", "setNames []")));
        for (NameCase c : cases) {
            RecordingNameInfo info = new RecordingNameInfo();
            c.call().accept(info);
            assertEquals(c.calls(), info.calls, c.what());
        }
        assertArrayEquals(new String[] {"x1", "abcdefghijklmno"}, r.ntvGetIndDvarName(1));
        assertArrayEquals(new String[0], r.ntvGetIndDvarName(16));
    }

    /** A name-info object that lacks a setter: the view stops there, keeping what was delivered. */
    static class OnlyIndex {
        final List<String> calls = new java.util.ArrayList<>();

        public void setIndex(int[] index) {
            calls.add("setIndex");
        }
    }

    @Test
    void nameViewWithoutASetter() {
        OnlyIndex o = new OnlyIndex();
        Bridge.expectNtv("GetObjNameInfo could not load the setType method", () -> r.ntvGetObjNameInfo(1, o));
        assertEquals(List.of("setIndex"), o.calls);
        Bridge.expectNtv("GetDvarNameInfo could not create the index array",
                         () -> r.ntvGetDvarNameInfo(1, 0, new Object()));
        Bridge.expectNtv("GetRespNameInfo could not load the setIndex method",
                         () -> r.ntvGetRespNameInfo(1, 0, new Object()));
        Bridge.expectNtv("GetDvarNameInfo failed", () -> r.ntvGetDvarNameInfo(1, 0, null));
    }

    private record Rows(String what, Function<NtvResults, double[][]> call, double[][] rows) {}

    @Test
    void boundsAndHistories() {
        double[][] none = null;
        List<Rows> cases = List.of(
            // Request order; the same entry twice; a constant at any index;
            // a code outside 20..23 unbounded; the extra type not read.
            new Rows("dvar bounds", x -> x.ntvGetDvarBoundInfo(1, ints(0, 0, 1, 0, 0, 5, 0, 0),
                                                                ints(20, 21, 20, 22, 23, 23, 19, 20, 24)),
                     new double[][] {row(-1, 1), row(-5, 5), row(-2, 2), row(0, 20), row(0, 0), row(0, 0),
                                     row(-INF, INF), row(-1, 1)}),
            new Rows("dvar bounds, no request", x -> x.ntvGetDvarBoundInfo(13, ints(), ints()), none),
            // Upper only, lower only, the last of two lower sides, limits
            // beyond 1e30, a skipped side, no side, a type no constraint
            // uses; linked and independent response 0 are two subjects.
            new Rows("constraint bounds", x -> x.ntvGetRespBoundInfo(1, ints(0, 1, 0, 0, 2, 0, 0),
                                                                     ints(24, 24, 25, 26, 24, 20, 21)),
                     new double[][] {row(-INF, 10), row(-3, INF), row(3, INF), row(-INF, 7), row(-INF, INF),
                                     row(-INF, INF), row(1, INF)}),
            new Rows("constraint bounds, no request", x -> x.ntvGetRespBoundInfo(1, ints(), ints(24)), none),
            new Rows("objective history", x -> x.ntvGetObjHistInfo(1),
                     new double[][] {row(5, 0.1, 0), row(4, 0.05, 0), row(3, 0.02, 0)}),
            new Rows("objective history, infeasible discrete part", x -> x.ntvGetObjHistInfo(2),
                     new double[][] {row(6, 0.2, 0), row(7, 0.3, -1)}),
            new Rows("objective history, not run", x -> x.ntvGetObjHistInfo(4), new double[0][]),
            new Rows("objective history, not run, discrete part", x -> x.ntvGetObjHistInfo(5),
                     new double[][] {row(7, 0.3, -1)}),
            // Best point of iterations 0, 1, 2 is 0, 1, 2; a code the
            // native does not accept gives zeros and the flag.
            new Rows("dvar history", x -> x.ntvGetDvarHistInfo(1, ints(0, 1, 0, 0, 0, 0), ints(20, 20, 21, 22, 23, 24)),
                     new double[][] {row(0, 1, 2, 0), row(10, 11, 12, 0), row(20, 21, 22, 0), row(30, 31, 32, 0),
                                     row(40, 41, 42, 0), row(0, 0, 0, 0)}),
            new Rows("dvar history, discrete part", x -> x.ntvGetDvarHistInfo(2, ints(0, 0), ints(20, 24)),
                     new double[][] {row(0, 201, -1), row(0, 0, -1)}),
            new Rows("dvar history, not run", x -> x.ntvGetDvarHistInfo(4, ints(0), ints(20)), none),
            new Rows("dvar history, more types", x -> x.ntvGetDvarHistInfo(1, ints(0), ints(20, 20)), none),
            new Rows("dvar history, fewer types", x -> x.ntvGetDvarHistInfo(1, ints(0, 1), ints(20)), none),
            new Rows("dvar history, no request", x -> x.ntvGetDvarHistInfo(1, ints(), ints()), none),
            new Rows("resp history", x -> x.ntvGetRespHistInfo(1, ints(0, 1, 0, 0, 0), ints(24, 24, 25, 26, 20)),
                     new double[][] {row(50, 51, 52, 0), row(60, 61, 62, 0), row(70, 71, 72, 0), row(80, 81, 82, 0),
                                     row(0, 0, 0, 0)}),
            new Rows("resp history, discrete part", x -> x.ntvGetRespHistInfo(2, ints(1), ints(24, 20)),
                     new double[][] {row(60, 261, -1)}),
            new Rows("resp history, not run", x -> x.ntvGetRespHistInfo(4, ints(0), ints(24)), none),
            new Rows("every point", x -> x.ntvGetDvarRespHistInfo(1, ints(0, 0, 1, 0, 0), ints(26, 20, 20, 23, 27)),
                     new double[][] {row(80, 81, 82, 83), row(0, 1, 2, 3), row(10, 11, 12, 13), row(40, 41, 42, 43),
                                     row(0, 0, 0, 0)}),
            new Rows("every point, no point", x -> x.ntvGetDvarRespHistInfo(4, ints(0, 0), ints(20, 24)),
                     new double[][] {null, null}),
            new Rows("every point, no request", x -> x.ntvGetDvarRespHistInfo(1, ints(), ints()), none),
            // Walked: (0, 0), (1, 1), (1, 2), (2, 1); (1, 3) and (1, 4) name
            // no row; (1, 0), (2, 0) and (4, 1) are never read; row 4 of
            // NumPoints 5 is named by none.
            new Rows("point summary", x -> x.ntvGetPointSummary(1),
                     new double[][] {row(5, 0.1), row(4, 0.05), row(3, 0.02), row(2.5, -0.01), row(0, 0)}),
            new Rows("point summary, no points", x -> x.ntvGetPointSummary(4), none));
        for (Rows c : cases) {
            double[][] got = c.call().apply(r);
            if (c.rows() == null) {
                assertNull(got, c.what());
            } else {
                assertArrayEquals(c.rows(), got, c.what());
            }
        }
    }

    @Test
    void pointsCountsAndText() {
        assertEquals(4, r.ntvGetNumPoints(1)); // TotalPoints, not NumPoints
        assertEquals(4, r.ntvGetDOEPointCnt(20));
        assertEquals(-1, r.ntvGetDOEPointCnt(21));
        assertEquals(2, r.ntvGetBestPointNumber(1));
        assertEquals(1, r.ntvGetBestPointNumber(3));
        String text = "DESIGN VARIABLES:\n-----------------\n"
            + line("x1", "1.000000") + line("lk", "21.00000")
            + line("abcdefghijklmn", "11.00000") + "o" + " ".repeat(13) + "\n"
            + line("sy", "31.00000") + line("abcdefghijklmn", "41.00000")
            + "RESPONSES:\n----------\n"
            + line("f", "51.00000") + line("lr", "71.00000") + line("g", "61.00000") + line("sr", "81.00000");
        assertEquals(text, r.ntvGetPointAsString(1, 1));
        assertEquals(r.ntvGetPointAsString(1, 2), r.ntvGetPointAsString(1, -1));
    }

    private record Failure(String what, Executable call, String message) {}

    @Test
    void failureTexts() {
        List<Failure> cases = List.of(
            new Failure("dvar names", () -> r.ntvGetDvarNameInfo(13, 0, new RecordingNameInfo()),
                        "GetDvarNameInfo could not load the dvar object"),
            new Failure("ind names", () -> r.ntvGetIndDvarName(13), "GetIndDvarName could not load the dvar object"),
            new Failure("dvar bounds", () -> r.ntvGetDvarBoundInfo(13, ints(0), ints(20)),
                        "GetDvarBoundInfo could not load the dvar object"),
            new Failure("resp names", () -> r.ntvGetRespNameInfo(13, 0, new RecordingNameInfo()),
                        "GetRespNameInfo could not load the result object"),
            new Failure("dvar resp names, dvar", () -> r.ntvGetDvarRespNameInfo(13, new RecordingNameInfo()),
                        "GetDvarRespNameInfo could not load the dvar object"),
            new Failure("dvar resp names, resp", () -> r.ntvGetDvarRespNameInfo(14, new RecordingNameInfo()),
                        "GetDvarRespNameInfo could not load the resp object"),
            new Failure("obj names, dvar", () -> r.ntvGetObjNameInfo(13, new RecordingNameInfo()),
                        "GetObjNameInfo could not load the dvar object"),
            new Failure("obj names, resp", () -> r.ntvGetObjNameInfo(14, new RecordingNameInfo()),
                        "GetObjNameInfo could not load the resp object"),
            new Failure("obj names, obj", () -> r.ntvGetObjNameInfo(15, new RecordingNameInfo()),
                        "GetObjNameInfo could not load the obj object"),
            new Failure("constraint bounds", () -> r.ntvGetRespBoundInfo(13, ints(0), ints(24)),
                        "GetRespBoundInfo could not load the constraint object"),
            new Failure("obj history", () -> r.ntvGetObjHistInfo(13), "GetObjHistInfo could not load the result object"),
            new Failure("obj history, iteration", () -> r.ntvGetObjHistInfo(7),
                        "GetObjHistInfo could not load the iteration object"),
            new Failure("obj history, discrete result", () -> r.ntvGetObjHistInfo(10),
                        "GetObjHistInfo could not load the discrete result object"),
            new Failure("obj history, discrete iteration", () -> r.ntvGetObjHistInfo(11),
                        "GetObjHistInfo could not load the discrete iteration object"),
            new Failure("dvar history", () -> r.ntvGetDvarHistInfo(13, ints(0), ints(20)),
                        "GetDvarHistInfo could not load the result object"),
            new Failure("dvar history, iteration", () -> r.ntvGetDvarHistInfo(7, ints(0), ints(20)),
                        "GetDvarHistInfo could not load the iteration object"),
            new Failure("dvar history, point", () -> r.ntvGetDvarHistInfo(9, ints(0), ints(20)),
                        "GetDvarHistInfo could not load the design points object"),
            new Failure("dvar history, discrete part", () -> r.ntvGetDvarHistInfo(10, ints(0), ints(20)),
                        "GetDvarHistInfo failed"),
            new Failure("resp history", () -> r.ntvGetRespHistInfo(13, ints(0), ints(24)),
                        "GetRespHistInfo could not load the result object"),
            new Failure("resp history, iteration", () -> r.ntvGetRespHistInfo(7, ints(0), ints(24)),
                        "GetRespHistInfo could not load the iteration object"),
            new Failure("resp history, point", () -> r.ntvGetRespHistInfo(9, ints(0), ints(24)),
                        "GetRespHistInfo could not load the design points object"),
            new Failure("resp history, discrete part", () -> r.ntvGetRespHistInfo(10, ints(0), ints(24)),
                        "GetRespHistInfo failed"),
            new Failure("every point", () -> r.ntvGetDvarRespHistInfo(13, ints(0), ints(20)),
                        "GetDvarRespHistInfo could not load the result object"),
            new Failure("every point, point", () -> r.ntvGetDvarRespHistInfo(8, ints(0), ints(20)),
                        "GetDvarRespHistInfo could not load the design points object"),
            new Failure("num points", () -> r.ntvGetNumPoints(13), "GetNumPoints could not load the results object"),
            new Failure("doe count", () -> r.ntvGetDOEPointCnt(99), "GetDOEPointCnt could not load the task object"),
            new Failure("summary", () -> r.ntvGetPointSummary(13), "GetPointSummary could not load the results object"),
            new Failure("summary, point 0", () -> r.ntvGetPointSummary(8), "GetPointSummary could not load design point 0"),
            new Failure("best", () -> r.ntvGetBestPointNumber(13), "GetBestPointNumber could not load the results object"),
            new Failure("best, iteration", () -> r.ntvGetBestPointNumber(8),
                        "GetBestPointNumber could not load the iteration object"),
            new Failure("text, result", () -> r.ntvGetPointAsString(13, -1),
                        "GetPointAsString could not load the results object"),
            new Failure("text, iteration", () -> r.ntvGetPointAsString(8, -1),
                        "GetPointAsString could not load the iteration object"),
            new Failure("text, point", () -> r.ntvGetPointAsString(1, 7), "GetPointAsString could not load the point object"),
            new Failure("text, dvar", () -> r.ntvGetPointAsString(22, 0),
                        "GetPointAsString could not load the design variable object"),
            new Failure("text, resp", () -> r.ntvGetPointAsString(23, 0),
                        "GetPointAsString could not load the response object"),
            new Failure("text, dvar type", () -> r.ntvGetPointAsString(17, 0),
                        "GetPointAsString: invalid type of a design variable"),
            new Failure("text, resp type", () -> r.ntvGetPointAsString(18, 0), "GetPointAsString: invalid type of a response"),
            // Refusals: an index its kind's list lacks, short type arrays,
            // null arrays, an entry the point has no value for.
            new Failure("text, no value", () -> r.ntvGetPointAsString(19, 0), "GetPointAsString failed"),
            new Failure("dvar bounds, index", () -> r.ntvGetDvarBoundInfo(1, ints(2), ints(20)), "GetDvarBoundInfo failed"),
            new Failure("dvar bounds, linked index", () -> r.ntvGetDvarBoundInfo(1, ints(1), ints(21)),
                        "GetDvarBoundInfo failed"),
            new Failure("dvar bounds, negative", () -> r.ntvGetDvarBoundInfo(1, ints(-1), ints(22)), "GetDvarBoundInfo failed"),
            new Failure("dvar bounds, short types", () -> r.ntvGetDvarBoundInfo(1, ints(0, 1), ints(20)),
                        "GetDvarBoundInfo could not create the type array"),
            new Failure("constraint bounds, short types", () -> r.ntvGetRespBoundInfo(1, ints(0, 1), ints(24)),
                        "GetRespBoundInfo could not create the type array"),
            new Failure("constraint bounds, null indices", () -> r.ntvGetRespBoundInfo(1, null, ints(24)),
                        "GetRespBoundInfo could not create the index array"),
            new Failure("dvar history, index", () -> r.ntvGetDvarHistInfo(1, ints(2), ints(20)), "GetDvarHistInfo failed"),
            new Failure("dvar history, negative", () -> r.ntvGetDvarHistInfo(1, ints(-1), ints(23)), "GetDvarHistInfo failed"),
            new Failure("dvar history, null types", () -> r.ntvGetDvarHistInfo(1, ints(0), null),
                        "GetDvarHistInfo could not create the type array"),
            new Failure("resp history, index", () -> r.ntvGetRespHistInfo(1, ints(2), ints(24)), "GetRespHistInfo failed"),
            new Failure("resp history, short types", () -> r.ntvGetRespHistInfo(1, ints(0, 1), ints(24)),
                        "GetRespHistInfo could not create the type array"),
            new Failure("every point, index", () -> r.ntvGetDvarRespHistInfo(1, ints(1), ints(25)), "GetDvarRespHistInfo failed"),
            new Failure("every point, short types", () -> r.ntvGetDvarRespHistInfo(1, ints(0, 1), ints(24)),
                        "GetDvarRespHistInfo could not create the type array"),
            new Failure("ind names, null object", () -> r.ntvGetObjNameInfo(1, null), "GetObjNameInfo failed"));
        for (Failure c : cases) {
            Bridge.expectNtv(c.message(), c.call());
        }
    }

    @Test
    void withoutOpenDatabase() throws Exception {
        db.ntvCloseDatabase();
        try {
            // An empty bound request needs no database.
            assertNull(r.ntvGetDvarBoundInfo(1, ints(), ints()));
            assertNull(r.ntvGetRespBoundInfo(1, ints(), ints()));
            RecordingNameInfo info = new RecordingNameInfo();
            List<Executable> calls = List.of(
                () -> r.ntvGetDvarNameInfo(1, 0, info), () -> r.ntvGetIndDvarName(1),
                () -> r.ntvGetDvarBoundInfo(1, ints(0), ints(20)), () -> r.ntvGetRespNameInfo(1, 0, info),
                () -> r.ntvGetDvarRespNameInfo(1, info), () -> r.ntvGetObjNameInfo(1, info),
                () -> r.ntvGetRespBoundInfo(1, ints(0), ints(24)), () -> r.ntvGetObjHistInfo(1),
                () -> r.ntvGetDvarHistInfo(1, ints(0), ints(20)), () -> r.ntvGetRespHistInfo(1, ints(0), ints(24)),
                () -> r.ntvGetDvarRespHistInfo(1, ints(0), ints(20)), () -> r.ntvGetNumPoints(1),
                () -> r.ntvGetDOEPointCnt(1), () -> r.ntvGetPointSummary(1), () -> r.ntvGetBestPointNumber(1),
                () -> r.ntvGetPointAsString(1, 0));
            for (Executable c : calls) {
                Bridge.expectNtv(Bridge.NO_DB, c);
            }
            assertEquals(List.of(), info.calls);
        } finally {
            db.ntvOpenDatabase(dir.resolve("views").toString());
        }
    }

    /** Many points and long names; in the sanitizer build this is where a bad read shows. */
    @Test
    void largeTask() throws Exception {
        Path work = Bridge.tempDir();
        NtvDatabase other = new NtvDatabase();
        try {
            String name = work.resolve("big").toString();
            Results.fixture(work, "big", name, "1000", "40");
            other.ntvOpenDatabase(name);
            int[] idx = ints(0, 9, 0, 4);
            int[] types = ints(20, 20, 24, 24);
            double[][] every = r.ntvGetDvarRespHistInfo(1, idx, types);
            double[][] best = r.ntvGetDvarHistInfo(1, idx, types);
            assertEquals(1000, every[0].length);
            assertEquals(1001, best[0].length);
            assertEquals(999.009, every[1][999], 1e-9);
            assertEquals(-999.04, r.ntvGetRespHistInfo(1, idx, types)[3][999], 1e-9);
            assertEquals(999, best[0][999], 0.0);
            double[][] summary = r.ntvGetPointSummary(1);
            assertEquals(1000, summary.length);
            assertArrayEquals(row(-999, 0.5), summary[999]);
            RecordingNameInfo info = new RecordingNameInfo();
            r.ntvGetDvarRespNameInfo(1, info);
            assertTrue(info.calls.get(2).contains("x9_"), info.calls.get(2));
            String text = r.ntvGetPointAsString(1, 500);
            assertEquals(2 + 10 * 3 + 2 + 5 * 3, text.split("\n").length);
            // 2000 blocks of three lines: longer than 102,400 bytes, not cut.
            String wide = r.ntvGetPointAsString(2, 0);
            assertTrue(wide.length() > 102400, "length " + wide.length());
            String[] lines = wide.split("\n");
            assertEquals(2 + 2000 * 3 + 2, lines.length);
            int last = lines.length - 5; // the last block, then the response heading
            assertEquals(line("w1999_ghijklmn", "1999.000"), lines[last] + "\n");
            assertEquals("opqrstuvwxyzab", lines[last + 1]);
            assertEquals("cdefghijklmn  ", lines[last + 2]);
        } finally {
            other.ntvCloseDatabase();
            db.ntvOpenDatabase(dir.resolve("views").toString());
            Bridge.remove(work);
        }
    }
}
