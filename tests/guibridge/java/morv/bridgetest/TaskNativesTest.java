package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.function.IntFunction;
import morv.morvbase.NtvDatabase;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * The task natives on the fixture program's stored tasks ("records"):
 *
 *   id type parent run        DOE setting  method order  tolerance  final approx  points
 *    1  0     0    completed   -            -      -      0.004      -             2
 *    2  1     0    completed   -            -      3      0.002      yes           2
 *    3  2     0    completed   2            -      -      -          yes           15 (10 listed)
 *    4  2     0    terminated  1
 *    5  2     0    completed   0
 *    6  3     0    completed   -            2      -      0.25
 *    7  4     0    never run
 *    8  0    -1    completed   -            -      -      0.001
 *    9  1     3    completed   -            -      1      0.003      -             4 (3 listed)
 *   10  7     0    never run
 *   12  0     5    no result record, no message record
 *
 * A task's title is "task <id>"; a task with points counts 10 design
 * variables and 6 responses, the others 10 + id and 20 + id; a run task's stop code, last iteration
 * and DOE status are 10, 20 and 30 plus its ID, its last message
 * "message of task <id>". Task 1's messages hold 2 warnings, 1 error and 3
 * exceptions.
 */
class TaskNativesTest {
    private static Path dir;
    private static String name;
    private static final NtvDatabase db = new NtvDatabase();
    private static final RecordingTask tasks = new RecordingTask();

    @BeforeAll
    static void setUp() throws Exception {
        Bridge.load();
        dir = Bridge.tempDir();
        name = dir.resolve("records").toString();
        Bridge.fixture(dir, "records", name);
        db.ntvOpenJournal(dir.resolve("bridge.log").toString());
        db.ntvOpenDatabase(name);
    }

    @AfterAll
    static void tearDown() throws Exception {
        db.ntvCloseDatabase();
        db.ntvCloseJournal();
        Bridge.remove(dir);
    }

    @Test
    void lists() {
        assertArrayEquals(new int[] {1, 2, 3, 4, 5, 6, 7, 8, 10}, tasks.ntvGetAllTasks());
        assertArrayEquals(new int[] {7, 10}, tasks.ntvGetRunnableTasks());
        assertArrayEquals(new int[] {2, 3}, tasks.ntvGetGPostTasks());
        record Kind(int kind, int[] ids) {}
        for (Kind k : List.of(new Kind(0, new int[] {1, 2, 3, 4, 5, 6}),
                              new Kind(1, new int[] {1, 2, 6}),
                              new Kind(2, new int[] {3, 4, 5}),
                              new Kind(3, new int[] {3}),
                              new Kind(4, new int[] {3, 4}),
                              new Kind(5, new int[] {2}),
                              new Kind(6, new int[] {}),
                              new Kind(-1, new int[] {}))) {
            assertArrayEquals(k.ids(), tasks.ntvGetJobexecs(k.kind()), "kind " + k.kind());
        }
    }

    /** One int-valued native on one task and what it gives. */
    private record IntCase(String what, IntFunction<Object> call, int task, Object expected) {}

    @Test
    void runStateAndProperties() {
        List<IntCase> cases = List.of(
            new IntCase("run status", tasks::ntvGetRunStatus, 4, 4),
            new IntCase("run status never run", tasks::ntvGetRunStatus, 7, 0),
            new IntCase("stop code", tasks::ntvGetStopCode, 2, 12),
            new IntCase("message", tasks::ntvGetStringMesg, 3, "message of task 3"),
            new IntCase("DOE status", tasks::ntvGetDOEStatus, 4, 34),
            new IntCase("DOE status never run", tasks::ntvGetDOEStatus, 7, -1),
            new IntCase("iterations", tasks::ntvGetNumIter, 6, 26),
            new IntCase("iterations never run", tasks::ntvGetNumIter, 7, -1),
            new IntCase("warnings", tasks::ntvGetNumWarn, 1, 2),
            new IntCase("errors", tasks::ntvGetNumErr, 1, 1),
            new IntCase("exceptions", tasks::ntvGetNumExcp, 1, 3),
            new IntCase("no warnings", tasks::ntvGetNumWarn, 2, 0),
            new IntCase("name", tasks::ntvGetName, 9, "task 9"),
            new IntCase("type", tasks::ntvGetType, 6, 3),
            new IntCase("DOE setting", tasks::ntvGetDOETaskType, 4, 1),
            new IntCase("method", tasks::ntvGetNGOTaskType, 6, 2),
            new IntCase("model order", tasks::ntvGetRSAModelOrder, 2, 3),
            new IntCase("design variables", tasks::ntvGetNumDvar, 5, 15),
            new IntCase("responses", tasks::ntvGetNumResp, 8, 28),
            new IntCase("design variables with points", tasks::ntvGetNumDvar, 3, 10),
            new IntCase("responses with points", tasks::ntvGetNumResp, 3, 6),
            new IntCase("CTMIN gradient", tasks::ntvGetCTMin, 1, 0.004),
            new IntCase("CTMIN response surface", tasks::ntvGetCTMin, 9, 0.003),
            new IntCase("tolerance non-gradient", tasks::ntvGetCTMin, 6, 0.25),
            new IntCase("CTMIN experiment", tasks::ntvGetCTMin, 3, 0.0),
            new IntCase("CTMIN analysis", tasks::ntvGetCTMin, 7, 0.0));
        for (IntCase c : cases) {
            assertEquals(c.expected(), c.call().apply(c.task()), c.what());
        }
        Bridge.expectNtv("Invalid task type", () -> tasks.ntvGetCTMin(10));
    }

    @Test
    void setRunStatusStoresAnyValue() {
        tasks.ntvSetRunStatus(5, 7);
        assertEquals(7, tasks.ntvGetRunStatus(5));
        tasks.ntvSetRunStatus(5, 2);
        assertEquals(2, tasks.ntvGetRunStatus(5));
    }

    /** Every missing-record text, for a task not stored, an ID below 1 and task 12. */
    @Test
    void missingRecords() {
        record Missing(String message, Executable call12, IntFunction<Executable> call) {}
        String result = " could not load the result object";
        String task = " could not load the task object";
        String messages = " could not load the messages object";
        List<Missing> rows = List.of(
            new Missing("GetRunStatus failed", () -> tasks.ntvGetRunStatus(12), t -> () -> tasks.ntvGetRunStatus(t)),
            new Missing("SetRunStatus failed", () -> tasks.ntvSetRunStatus(12, 2), t -> () -> tasks.ntvSetRunStatus(t, 2)),
            new Missing("GetStopCode" + result, () -> tasks.ntvGetStopCode(12), t -> () -> tasks.ntvGetStopCode(t)),
            new Missing("GetStringMessage" + result, () -> tasks.ntvGetStringMesg(12), t -> () -> tasks.ntvGetStringMesg(t)),
            new Missing("GetDOEStatus" + result, () -> tasks.ntvGetDOEStatus(12), t -> () -> tasks.ntvGetDOEStatus(t)),
            new Missing("GetNumIter" + result, () -> tasks.ntvGetNumIter(12), t -> () -> tasks.ntvGetNumIter(t)),
            new Missing("GetNumWarn" + messages, () -> tasks.ntvGetNumWarn(12), t -> () -> tasks.ntvGetNumWarn(t)),
            new Missing("GetNumErr" + messages, () -> tasks.ntvGetNumErr(12), t -> () -> tasks.ntvGetNumErr(t)),
            new Missing("GetNumExcp" + messages, () -> tasks.ntvGetNumExcp(12), t -> () -> tasks.ntvGetNumExcp(t)),
            new Missing("GetName" + task, null, t -> () -> tasks.ntvGetName(t)),
            new Missing("GetType" + task, null, t -> () -> tasks.ntvGetType(t)),
            new Missing("GetDOETaskType" + task, null, t -> () -> tasks.ntvGetDOETaskType(t)),
            new Missing("GetNGOTaskType" + task, null, t -> () -> tasks.ntvGetNGOTaskType(t)),
            new Missing("GetRSAModelOrder" + task, null, t -> () -> tasks.ntvGetRSAModelOrder(t)),
            new Missing("GetNumDvar" + task, null, t -> () -> tasks.ntvGetNumDvar(t)),
            new Missing("GetNumResp" + task, null, t -> () -> tasks.ntvGetNumResp(t)),
            new Missing("GetCTMin" + task, null, t -> () -> tasks.ntvGetCTMin(t)),
            new Missing("GetDesignMatrices" + task, null, t -> () -> tasks.ntvGetDesignMatrices(t)),
            new Missing("LoadTask failed", null, t -> () -> tasks.ntvLoadTask(t)),
            new Missing("MakeTaskRestart failed", null, t -> () -> tasks.ntvMakeTaskRestart(t, 0, "copy")));
        for (Missing m : rows) {
            for (int id : new int[] {99, 0, -3}) {
                Bridge.expectNtv(m.message(), m.call().apply(id));
            }
            if (m.call12() != null) {
                Bridge.expectNtv(m.message(), m.call12());
            }
        }
        assertEquals(List.of(), tasks.calls);
        assertEquals(4, tasks.ntvGetRunStatus(4), "nothing was stored");
    }

    @Test
    void designMatricesAndUsedFlags() throws Exception {
        record Used(int task, boolean[] used) {}
        boolean[] experiment = new boolean[15];
        Arrays.fill(experiment, 0, 10, true);
        for (Used c : List.of(new Used(3, experiment),
                              new Used(1, new boolean[] {true, true}),
                              // a constant over a discrete set, top level: every point
                              new Used(2, new boolean[] {true, true}),
                              // the same as a child task: the experiment's points
                              new Used(9, new boolean[] {true, true, true, false}))) {
            RecordingTask model = new RecordingTask();
            model.ntvGetDesignMatrices(c.task());
            assertEquals(List.of("setUsed", "setAnalyze", "setDvarMatrix", "setRespMatrix"), model.calls);
            assertArrayEquals(c.used(), model.getUsed(), "task " + c.task());
            assertEquals(c.used().length, model.getAnalyze().length);
            assertEquals(c.used().length, model.getDvarMatrix().length);
            assertEquals(c.used().length, model.getRespMatrix().length);
            assertMatchesInterface(c.task(), model);
        }
    }

    @Test
    void aReceiverThatThrowsStopsTheNative() {
        RecordingTask model = new RecordingTask() {
            @Override
            public void setAnalyze(boolean[] flags) {
                super.setAnalyze(flags);
                throw new IllegalStateException("refused");
            }
        };
        IllegalStateException e = org.junit.jupiter.api.Assertions.assertThrows(
            IllegalStateException.class, () -> model.ntvGetDesignMatrices(3));
        assertEquals("refused", e.getMessage());
        assertEquals(List.of("setUsed", "setAnalyze"), model.calls);
    }

    /** The matrices and flags equal the C interface's, value for value. */
    static void assertMatchesInterface(int task, RecordingTask model) throws Exception {
        String[] lines = Bridge.fixture(dir, "points", name, Integer.toString(task)).split("\n");
        String[] head = lines[0].split(" ");
        int n = Integer.parseInt(head[0]);
        assertEquals(n, model.getDvarMatrix().length);
        for (int p = 0; p < n; ++p) {
            String[] parts = lines[p + 1].split("\\|");
            double[] x = Arrays.stream(parts[0].trim().split(" ")).mapToDouble(Double::parseDouble).toArray();
            double[] r = Arrays.stream(parts[1].trim().split(" ")).mapToDouble(Double::parseDouble).toArray();
            assertArrayEquals(x, model.getDvarMatrix()[p], "x of point " + p);
            assertArrayEquals(r, model.getRespMatrix()[p], "r of point " + p);
            assertEquals(parts[2].trim().equals("1"), model.getAnalyze()[p], "flag of point " + p);
        }
    }

    private static String inputs() throws Exception {
        return Bridge.fixture(dir, "inputs", name);
    }

    @Test
    void loadInputsRefusals() throws Exception {
        String before = inputs();
        record Refusal(int task, int point) {}
        // No such task; an ID below 1; no such point; no best design chain.
        for (Refusal r : List.of(new Refusal(99, 0), new Refusal(0, 0), new Refusal(1, 50),
                                 new Refusal(1, -1))) {
            int[] code = new int[1];
            Bridge.expectNtv("LoadInputs failed", () -> code[0] = tasks.ntvLoadInputs(r.task(), r.point()));
            assertEquals(before, inputs(), r.toString());
        }
    }

    @Test
    void makeRestartLoadAndDelete() throws Exception {
        Bridge.expectNtv("MakeTaskRestart failed", () -> tasks.ntvMakeTaskRestart(3, 0, "copy"));
        int copy = tasks.ntvMakeTaskRestart(1, 1, "copy of 1");
        assertNotEquals(1, copy);
        assertEquals("copy of 1", tasks.ntvGetName(copy));
        assertEquals(0, tasks.ntvGetRunStatus(copy));
        assertTrue(Arrays.stream(tasks.ntvGetAllTasks()).anyMatch(id -> id == copy));
        tasks.ntvDeleteTask(copy);
        Bridge.expectNtv("GetName could not load the task object", () -> tasks.ntvGetName(copy));
        tasks.ntvDeleteTask(99); // not stored: nothing to do
        tasks.ntvDeleteTask(0);
        assertArrayEquals(new int[] {1, 2, 3, 4, 5, 6, 7, 8, 10}, tasks.ntvGetAllTasks());
        // Task 1 made current: its study's inputs replace the two stored ones.
        String before = inputs();
        tasks.ntvLoadTask(1);
        assertNotEquals(before, inputs());
        assertTrue(inputs().lines().count() > 2);
    }

    @Test
    void nullTitle() {
        Bridge.expectNtv("MakeTaskRestart could not get the new task name",
                         () -> tasks.ntvMakeTaskRestart(1, 0, null));
        assertArrayEquals(new int[] {1, 2, 3, 4, 5, 6, 7, 8, 10}, tasks.ntvGetAllTasks());
    }
}
