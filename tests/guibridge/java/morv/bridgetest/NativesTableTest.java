package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.ConcurrentHashMap;
import morv.exceptions.NtvDBLockException;
import morv.exceptions.NtvException;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvTask;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * Every native of NtvDatabase and NtvTask, found by reflection (a native the
 * library does not export fails to bind): with no database open, and with
 * the database's lock held by another process.
 */
class NativesTableTest {
    private static Path dir;
    private static final NtvDatabase db = new NtvDatabase();

    /** The arguments of every native, by name. */
    private static Object[] argsOf(Method m) {
        Class<?>[] types = m.getParameterTypes();
        Object[] args = new Object[types.length];
        for (int i = 0; i < types.length; ++i) {
            if (types[i] == int.class) {
                args[i] = i == 0 ? 1 : 0; // task 1, point 0, kind 0, status 0
            } else if (types[i] == boolean.class) {
                args[i] = true;
            } else {
                args[i] = dir.resolve("absent").toString();
            }
        }
        return args;
    }

    private static String operation(Method m) {
        String op = m.getName().substring(3);
        return op.equals("GetStringMesg") ? "GetStringMessage" : op;
    }

    private static List<Method> natives(Class<?> cls) {
        List<Method> found = new ArrayList<>();
        for (Method m : cls.getDeclaredMethods()) {
            if (Modifier.isNative(m.getModifiers())) {
                found.add(m);
            }
        }
        found.sort((a, b) -> a.getName().compareTo(b.getName()));
        return found;
    }

    /** The outcome of one call: its value or what it threw. */
    private record Outcome(Object value, Throwable thrown) {}

    private static Outcome call(Object receiver, Method m, Object[] args) {
        try {
            return new Outcome(m.invoke(receiver, args), null);
        } catch (InvocationTargetException e) {
            return new Outcome(null, e.getCause());
        } catch (IllegalAccessException e) {
            throw new AssertionError(e);
        }
    }

    private static void expectThrown(Class<?> cls, String message, Outcome o, String what) {
        assertInstanceOf(cls, o.thrown(), what);
        assertEquals(message, o.thrown().getMessage(), what);
    }

    @BeforeAll
    static void setUp() throws Exception {
        Bridge.load();
        dir = Bridge.tempDir();
    }

    @AfterAll
    static void tearDown() throws Exception {
        db.ntvCloseJournal();
        db.ntvCloseDatabase();
        Bridge.remove(dir);
    }

    /** What NtvDatabase's natives do with no database open, by name. */
    private interface Check {
        void check(Outcome o, String what) throws Exception;
    }

    private static Map<String, Check> databaseTable() {
        Map<String, Check> t = new LinkedHashMap<>();
        Check nothing = (o, w) -> {
            assertNull(o.thrown(), w);
            assertNull(o.value(), w);
        };
        // The maintenance tools on a database that does not exist: the
        // tool's own text, not the operation's failure message.
        Check toolText = (o, w) -> expectThrown(NtvException.class, "No file exists", o, w);
        t.put("ntvInitialize", nothing);
        t.put("ntvCloseDatabase", nothing);
        t.put("ntvCloseJournal", nothing);
        t.put("ntvDBForceUnlock", nothing);
        t.put("ntvIsOpen", (o, w) -> assertEquals(false, o.value(), w));
        t.put("ntvGetDBVersion", (o, w) -> assertEquals("6.21 (Build 0)", o.value(), w));
        t.put("ntvGetLogname", (o, w) -> assertEquals(
            dir.resolve("absent").toString() + "000.log", o.value(), w));
        t.put("ntvDBIntegrity", toolText);
        t.put("ntvDBRecover", toolText);
        t.put("ntvDBStatistics", toolText);
        t.put("ntvDBUnlock", toolText);
        // Needs no open database: it opens one (created), and the journal
        // one file; both are closed after the table.
        t.put("ntvOpenJournal", (o, w) -> {
            nothing.check(o, w);
            assertTrue(Files.exists(dir.resolve("absent")), w);
        });
        t.put("ntvOpenDatabase", (o, w) -> {
            nothing.check(o, w);
            assertTrue(db.ntvIsOpen(), w);
            db.ntvCloseDatabase();
        });
        return t;
    }

    @Test
    void withoutOpenDatabase() throws Exception {
        db.ntvCloseDatabase();
        Map<String, Check> table = databaseTable();
        Set<String> declared = new TreeSet<>();
        for (Method m : natives(NtvDatabase.class)) {
            declared.add(m.getName());
        }
        assertEquals(new TreeSet<>(table.keySet()), declared, "every NtvDatabase native has a row");
        for (Map.Entry<String, Check> row : table.entrySet()) {
            Method m = Arrays.stream(NtvDatabase.class.getDeclaredMethods())
                           .filter(x -> x.getName().equals(row.getKey())).findFirst().orElseThrow();
            row.getValue().check(call(db, m, argsOf(m)), m.getName());
        }
        db.ntvCloseJournal();

        List<Method> task = natives(NtvTask.class);
        assertEquals(27, task.size(), "NtvTask natives");
        for (Method m : task) {
            RecordingTask model = new RecordingTask();
            Outcome o = call(model, m, argsOf(m));
            expectThrown(NtvException.class, Bridge.NO_DB, o, m.getName());
            assertEquals(List.of(), model.calls, m.getName());
        }
    }

    @Test
    void lockHeldByAnotherProcess() throws Exception {
        Path work = Bridge.tempDir();
        String name = work.resolve("held").toString();
        Bridge.fixture(work, "records", name);
        Path log = work.resolve("bridge.log");
        db.ntvOpenJournal(log.toString());
        db.ntvOpenDatabase(name);
        ProcessBuilder pb = new ProcessBuilder(System.getProperty("morv.fixture"), "hold", name)
                                .directory(work.toFile());
        pb.redirectError(ProcessBuilder.Redirect.INHERIT);
        Process holder = pb.start();
        Map<String, Outcome> outcomes = new ConcurrentHashMap<>();
        Map<String, List<String>> calls = new ConcurrentHashMap<>();
        try {
            BufferedReader r = new BufferedReader(
                new InputStreamReader(holder.getInputStream(), StandardCharsets.UTF_8));
            assertEquals("held", r.readLine());
            // All at once: the bridge serialises them, and each gives up after
            // the lock's own retry time, so the whole table takes about two.
            List<Thread> threads = new ArrayList<>();
            for (Method m : natives(NtvTask.class)) {
                Thread t = new Thread(() -> {
                    RecordingTask model = new RecordingTask();
                    outcomes.put(m.getName(), call(model, m, argsOf(m)));
                    calls.put(m.getName(), model.calls);
                });
                t.start();
                threads.add(t);
            }
            for (Thread t : threads) {
                t.join();
            }
            Outcome open = call(db, NtvDatabase.class.getMethod("ntvOpenDatabase", String.class),
                                new Object[] {name});
            expectThrown(NtvDBLockException.class, "OpenDatabase failed", open, "ntvOpenDatabase");
        } finally {
            holder.getOutputStream().close();
            assertEquals(0, holder.waitFor());
            db.ntvCloseDatabase();
            db.ntvCloseJournal();
        }
        for (Method m : natives(NtvTask.class)) {
            expectThrown(NtvDBLockException.class, operation(m) + " failed", outcomes.get(m.getName()),
                         m.getName());
            assertEquals(List.of(), calls.get(m.getName()), m.getName());
        }
        // Each refusal logged its catch site once more.
        long caught = Bridge.lines(log).stream()
                          .filter(l -> l.startsWith("EXCEPTION:") && l.contains("Error locking the file"))
                          .count();
        assertTrue(caught >= 2L * natives(NtvTask.class).size(), "EXCEPTION lines: " + caught);
        Bridge.remove(work);
    }
}
