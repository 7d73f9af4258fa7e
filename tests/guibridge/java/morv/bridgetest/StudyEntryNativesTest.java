package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import java.util.function.Supplier;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvDesignControl;
import morv.morvbase.NtvInput;
import morv.morvbase.NtvResponse;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * The natives of NtvInput and NtvResponse, told once for both kinds: each
 * case runs on a fresh database for inputs and for responses.
 */
class StudyEntryNativesTest {
    private static Path dir;
    private static final NtvDatabase db = new NtvDatabase();

    /** One of the two kinds: its natives, models and texts. */
    record Kind(String word, Object natives, Supplier<Integer> create, Consumer<Integer> delete,
                Supplier<int[]> all, Get get, Get put, Consumer<int[]> sync, Consumer<Object> initGet,
                Consumer<Object> initPut, Supplier<Recorder> model, Supplier<Recorder> lacking,
                String lackingField, String op, String getOp, String putOp, String notDeleted,
                String notStored, String putName, String putIdx, String putLen, String syncText,
                List<String> fields) {}

    interface Get {
        void call(int id, Object model);
    }

    private static final NtvInput inputs = new NtvInput();
    private static final NtvResponse resps = new NtvResponse();

    /** Keys of the recording models in table order; the key row is DB_ID. */
    private static final List<String> INPUT_FIELDS = List.of(
        "Name", "Description", "ObjFlag", "Index", "Length", "Type", "AuxDB_ID", "DBArgs", "Indices",
        "Lengths", "InitialValue", "ScaleFactor", "ScaleFlag", "LowerBound", "UpperBound", "Goal",
        "WorstFlag", "Worst", "Target", "Weight", "DB_ID", "RandomFlag", "RandDist", "RandParam");
    private static final List<String> RESP_FIELDS = List.of(
        "Name", "Description", "ConsFlag", "ObjFlag", "Index", "Length", "Type", "AuxDB_ID", "DBArgs",
        "Indices", "Lengths", "LowerBoundFlag", "LowerBound", "LowerBoundScaleFlag", "LowerBoundScale",
        "UpperBoundFlag", "UpperBound", "UpperBoundScaleFlag", "UpperBoundScale", "Goal", "WorstFlag",
        "Worst", "Target", "Weight", "DB_ID", "RandomFlag", "RandParam");

    static final Kind INPUT = new Kind(
        "input", inputs, inputs::ntvCreateInput, inputs::ntvDeleteInput, inputs::ntvGetAllInputIDs,
        inputs::ntvGetInput, inputs::ntvPutInput, inputs::ntvSyncInput, inputs::ntvInitGetIDs,
        inputs::ntvInitPutIDs, RecordingInput::new, InputLackingScaleFlag::new, "ScaleFlag", "CreateInput",
        "GetInput", "PutInput", "Input object not deleted", "GetInput could not load the input object",
        "PutInput could not get the input name", "PutInput could not create the auxillary indices array",
        "PutInput could not create the auxillary lengths array", "SyncInput could not create an ID array",
        INPUT_FIELDS);
    static final Kind RESP = new Kind(
        "response", resps, resps::ntvCreateResp, resps::ntvDeleteResp, resps::ntvGetAllRespIDs,
        resps::ntvGetResp, resps::ntvPutResp, resps::ntvSyncResp, resps::ntvInitGetIDs,
        resps::ntvInitPutIDs, RecordingResponse::new, ResponseLackingConsFlag::new, "ConsFlag",
        "CreateRespInput", "GetResp", "PutResp", "Response object not deleted",
        "GetResp could not load the response object", "PutResp could not get the resp name",
        "PutResp could not create the auxillary indices array",
        "PutResp could not create the auxillary lengths array",
        "SyncResp could not create the resp ID array", RESP_FIELDS);
    static final List<Kind> KINDS = List.of(INPUT, RESP);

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

    private static int fresh = 0;

    /** A new, empty database, open, with both kinds' caches filled. */
    static String freshDatabase() {
        String name = dir.resolve("study" + (++fresh)).toString();
        db.ntvOpenDatabase(name);
        for (Kind k : KINDS) {
            k.initGet().accept(k.model().get());
            k.initPut().accept(k.model().get());
        }
        return name;
    }

    private static String setter(String key) {
        return key.equals("RandomFlag") ? "setIsRandomFlag" : "set" + key;
    }

    private static String getter(String key) {
        return key.equals("RandomFlag") ? "isRandomFlag" : key.equals("DB_ID") ? "setDB_ID" : "get" + key;
    }

    /** A model whose every field holds a value of its own, derived from its row. */
    static Recorder full(Kind k, int type) {
        Recorder m = k.model().get();
        for (int row = 0; row < k.fields().size(); ++row) {
            String key = k.fields().get(row);
            switch (key) {
                case "Name" -> m.with(key, "n\u00e4me \u2192 " + k.word());
                case "Description" -> m.with(key, "described, row " + row);
                case "Type" -> m.with(key, type);
                case "Index" -> m.with(key, -5); // the unsigned field passes bit for bit
                case "DBArgs" -> m.with(key, new int[] {-1, 3});
                case "Indices" -> m.with(key, new int[] {0, 2});
                case "Lengths" -> m.with(key, new int[] {1, 4});
                case "DB_ID" -> {}
                default -> {
                    if (key.contains("Bound") && !key.contains("Flag") || key.startsWith("Initial")
                        || key.startsWith("Worst") && !key.endsWith("Flag") || key.equals("Target")
                        || key.equals("Weight") || key.endsWith("Scale") || key.equals("ScaleFactor")) {
                        m.with(key, 0.25 + row);
                    } else {
                        m.with(key, 100 + row);
                    }
                }
            }
        }
        return m;
    }

    @Test
    void everyFieldTravelsBothWaysInTableOrder() {
        freshDatabase();
        for (Kind k : KINDS) {
            for (int type : new int[] {0, 1, 2}) {
                Recorder put = full(k, type);
                k.put().call(0, put);
                int id = (Integer) put.values.get("DB_ID");
                assertTrue(id >= 1);
                List<String> expectedPut = new ArrayList<>();
                List<String> expectedGet = new ArrayList<>();
                for (String key : k.fields()) {
                    if (!(key.equals("Lengths") && type != 2) && !key.equals("DB_ID")) {
                        expectedPut.add(getter(key));
                    }
                    if (!(key.equals("Lengths") && type != 2)) {
                        expectedGet.add(setter(key));
                    }
                }
                expectedPut.add("setDB_ID");
                assertEquals(expectedPut, put.calls, k.word() + " put, type " + type);

                Recorder got = k.model().get();
                k.get().call(id, got);
                assertEquals(expectedGet, got.calls, k.word() + " get, type " + type);
                for (String key : k.fields()) {
                    if (key.equals("Lengths") && type != 2) {
                        assertFalse(got.values.containsKey(key));
                    } else if (put.values.get(key) instanceof int[] a) {
                        assertArrayEquals(a, (int[]) got.values.get(key), k.word() + " " + key);
                    } else {
                        assertEquals(put.values.get(key), got.values.get(key), k.word() + " " + key);
                    }
                }
            }
        }
    }

    /** The setters a get leaves out, by what is stored. */
    record Skip(String what, Map<String, Object> stored, List<String> absent, List<String> present) {}

    @Test
    void settersSkippedByWhatIsStored() {
        freshDatabase();
        Map<String, Object> noTexts = new HashMap<>(Map.of("Name", "", "Description", ""));
        Map<String, Object> linked = new HashMap<>(Map.of("Name", "a", "Type", 1, "DBArgs", new int[] {-1},
                                                          "Indices", new int[] {0}, "Lengths", new int[] {7}));
        Map<String, Object> noArgs = new HashMap<>(Map.of("Name", "a", "Type", 2));
        for (Skip c : List.of(
                 new Skip("empty texts", noTexts, List.of("setName", "setDescription"), List.of("setObjFlag")),
                 new Skip("linked", linked, List.of("setLengths"), List.of("setDBArgs", "setIndices")),
                 new Skip("no arguments", noArgs, List.of("setDBArgs", "setIndices", "setLengths"),
                          List.of("setName")))) {
            for (Kind k : KINDS) {
                Recorder put = k.model().get();
                put.values.putAll(c.stored());
                put.values.putIfAbsent("Description", "d");
                k.put().call(0, put);
                if (!put.values.containsKey("DBArgs")) {
                    // getDBArgs gave null: the other two lists are not asked for.
                    assertFalse(put.calls.contains("getIndices"), c.what());
                    assertFalse(put.calls.contains("getLengths"), c.what());
                }
                Recorder got = k.model().get();
                got.with("Name", "kept").with("Lengths", new int[] {9});
                k.get().call((Integer) put.values.get("DB_ID"), got);
                for (String absent : c.absent()) {
                    assertFalse(got.calls.contains(absent), k.word() + " " + c.what() + ": " + absent);
                }
                for (String present : c.present()) {
                    assertTrue(got.calls.contains(present), k.word() + " " + c.what() + ": " + present);
                }
                if (c.absent().contains("setName")) {
                    assertEquals("kept", got.values.get("Name"), "a skipped setter leaves the model's value");
                }
            }
        }
    }

    @Test
    void idsCreatedListedDeletedAndSynchronised() {
        freshDatabase();
        for (Kind k : KINDS) {
            assertArrayEquals(new int[] {}, k.all().get(), k.word() + ": none stored is an empty array");
            int first = k.create().get();
            Recorder created = k.model().get();
            k.get().call(first, created);
            assertEquals(0, created.values.get("Index"), "a created object has the defaults");
            assertEquals(1, created.values.get("Length"));

            // An explicit ID is kept exactly and does not move the counter;
            // a new ID skips it.
            Recorder explicit = full(k, 0);
            k.put().call(first + 1, explicit);
            assertEquals(first + 1, explicit.values.get("DB_ID"));
            Recorder far = full(k, 0);
            k.put().call(50, far);
            assertEquals(50, far.values.get("DB_ID"));
            int next = k.create().get();
            assertEquals(first + 2, next, k.word() + ": the new ID skips the one stored explicitly");
            for (int id : new int[] {0, -3}) {
                Recorder m = full(k, 0);
                k.put().call(id, m);
                assertEquals(next + 1, m.values.get("DB_ID"), k.word() + " put(" + id + ")");
                next = next + 1;
            }
            Recorder stillThere = k.model().get();
            k.get().call(first + 1, stillThere);
            assertEquals(explicit.values.get("Name"), stillThere.values.get("Name"));

            int[] ids = k.all().get();
            Arrays.sort(ids);
            assertArrayEquals(new int[] {first, first + 1, first + 2, first + 3, first + 4, 50}, ids);
            k.sync().accept(ids.clone());
            assertEquals(6, k.all().get().length, "syncing with every ID removes nothing");
            k.delete().accept(50);
            Bridge.expectNtv(k.notDeleted(), () -> k.delete().accept(50));
            Bridge.expectNtv(k.notStored(), () -> k.get().call(50, k.model().get()));
            Bridge.expectNtv(k.syncText(), () -> k.sync().accept(null));
            k.sync().accept(new int[] {});
            assertArrayEquals(new int[] {}, k.all().get(), "syncing with none removes all");
        }
    }

    /** A put refused part-way, and what the model did before it stopped. */
    record Refusal(String what, Consumer<Recorder> spoil, Class<? extends Throwable> thrown, String message) {}

    @Test
    void refusedPutsStoreNothingAndTakeNoId() {
        freshDatabase();
        for (Kind k : KINDS) {
            Recorder stored = full(k, 2);
            k.put().call(0, stored);
            int id = (Integer) stored.values.get("DB_ID");
            for (Refusal r : List.of(
                     new Refusal("null name", m -> m.with("Name", null), null, k.putName()),
                     new Refusal("short indices", m -> m.with("Indices", new int[] {0}), null, k.putIdx()),
                     new Refusal("null indices", m -> m.with("Indices", null), null, k.putIdx()),
                     new Refusal("short lengths", m -> m.with("Lengths", new int[] {}), null, k.putLen()),
                     new Refusal("getter throws", m -> m.throwAt = "getWeight", IllegalStateException.class,
                                 "thrown by getWeight"))) {
                for (int target : new int[] {id, 0}) {
                    Recorder m = full(k, 2);
                    m.with("Name", "changed");
                    r.spoil().accept(m);
                    Executable call = () -> k.put().call(target, m);
                    if (r.thrown() == null) {
                        Bridge.expectNtv(r.message(), call);
                    } else {
                        assertEquals(r.message(), assertThrows(r.thrown(), call).getMessage());
                    }
                    assertFalse(m.calls.contains("setDB_ID"), r.what());
                    Recorder after = k.model().get();
                    k.get().call(id, after);
                    assertEquals(stored.values.get("Name"), after.values.get("Name"), k.word() + " " + r.what());
                }
            }
            assertEquals(1, k.all().get().length, k.word() + ": no refused put took an ID");
            assertEquals(id + 1, k.create().get(), k.word() + ": the counter did not move");
        }
    }

    @Test
    void cachesFilledFromTheModelClass() {
        freshDatabase();
        for (Kind k : KINDS) {
            int id = k.create().get();
            String field = k.lackingField();
            Bridge.expectNtv(k.getOp() + " could not load the set" + field + " method",
                             () -> k.initGet().accept(k.lacking().get()));
            Bridge.expectNtv(k.putOp() + " could not load the get" + field + " method",
                             () -> k.initPut().accept(k.lacking().get()));
            // A native with a cache left empty calls nothing.
            Recorder m = k.model().get();
            Bridge.expectNtv(k.getOp() + " could not load the set" + field + " method", () -> k.get().call(id, m));
            Bridge.expectNtv(k.putOp() + " could not load the get" + field + " method", () -> k.put().call(0, m));
            assertEquals(List.of(), m.calls);
            k.initGet().accept(k.model().get());
            k.initPut().accept(k.model().get());
            // A model of another class than the one the caches came from.
            Bridge.expectNtv(k.getOp() + " failed", () -> k.get().call(id, new Object()));
            Bridge.expectNtv(k.putOp() + " failed", () -> k.put().call(0, null));
        }
    }

    /** Inputs, responses and the design control while another process holds the lock. */
    @Test
    void lockHeldByAnotherProcess() throws Exception {
        String name = freshDatabase();
        db.ntvCloseDatabase();
        ProcessBuilder pb = new ProcessBuilder(System.getProperty("morv.fixture"), "hold", name)
                                .directory(dir.toFile());
        pb.redirectError(ProcessBuilder.Redirect.INHERIT);
        db.ntvOpenDatabase(name);
        Process holder = pb.start();
        try {
            BufferedReader r = new BufferedReader(
                new InputStreamReader(holder.getInputStream(), StandardCharsets.UTF_8));
            assertEquals("held", r.readLine());
            Recorder[] dc = DesignControlNativesTest.models();
            NtvDesignControl control = new NtvDesignControl();
            control.ntvInitGetIDs(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5]);
            control.ntvInitPutIDs(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5]);
            Bridge.expectLock("GetDesignControl failed",
                              () -> control.ntvGetDesignControl(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5]));
            for (Recorder x : dc) {
                assertEquals(List.of(), x.calls, "the objects are not touched");
            }
            Recorder[] full = DesignControlNativesTest.distinct();
            Bridge.expectLock("PutDesignControl failed",
                              () -> control.ntvPutDesignControl(full[0], full[1], full[2], full[3], full[4], full[5]));
            for (Kind k : KINDS) {
                Bridge.expectLock(k.op() + " failed", () -> k.create().get());
                Recorder m = full(k, 0);
                Bridge.expectLock(k.putOp() + " failed", () -> k.put().call(0, m));
                assertFalse(m.calls.contains("setDB_ID"));
            }
        } finally {
            holder.getOutputStream().close();
            assertEquals(0, holder.waitFor());
        }
        for (Kind k : KINDS) {
            assertArrayEquals(new int[] {}, k.all().get(), k.word() + ": nothing stored under the held lock");
        }
    }
}
