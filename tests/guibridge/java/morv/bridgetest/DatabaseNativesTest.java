package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvTask;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/** Opening and closing, the bridge's log, the version and the maintenance tools. */
class DatabaseNativesTest {
    private static final String RULE = "===================================================";
    private final NtvDatabase db = new NtvDatabase();
    private Path dir;

    @BeforeEach
    void setUp() throws Exception {
        Bridge.load();
        dir = Bridge.tempDir();
    }

    @AfterEach
    void tearDown() throws Exception {
        db.ntvCloseDatabase();
        db.ntvCloseJournal();
        Bridge.remove(dir);
    }

    @Test
    void nullNamesAreRefusedWithTheirTexts() {
        record Refusal(String message, Executable call) {}
        for (Refusal r : List.of(
                 new Refusal("OpenDatabase could not resolve the database name", () -> db.ntvOpenDatabase(null)),
                 new Refusal("OpenJournal could not resolve the logfile name", () -> db.ntvOpenJournal(null)),
                 new Refusal("GetLogname could not resolve root name", () -> db.ntvGetLogname(null)),
                 new Refusal("DBIntegrity could not resolve the database name", () -> db.ntvDBIntegrity(null)),
                 new Refusal("DBRecover could not resolve the database name", () -> db.ntvDBRecover(null)),
                 new Refusal("DBStatistics could not resolve the database name", () -> db.ntvDBStatistics(null)),
                 // Kept as the front end knows it.
                 new Refusal("ForceUnlock could not resolve the database name", () -> db.ntvDBUnlock(null)))) {
            Bridge.expectNtv(r.message(), r.call());
        }
        assertFalse(db.ntvIsOpen());
    }

    @Test
    void journalKeepsTheOpenAndCloseLines() throws Exception {
        Path log = dir.resolve("gui.log");
        Path second = dir.resolve("second.log");
        db.ntvOpenJournal(log.toString());
        db.ntvOpenJournal(second.toString()); // a log file is already the log stream
        String name = dir.resolve("study").toString();
        db.ntvOpenDatabase(name);
        assertTrue(db.ntvIsOpen());
        db.ntvCloseDatabase();
        assertFalse(db.ntvIsOpen());
        db.ntvCloseJournal();
        db.ntvCloseJournal(); // nothing open: nothing to do
        assertFalse(Files.exists(second));
        List<String> lines = Bridge.lines(log);
        int opened = lines.indexOf("Opened Database: " + name);
        assertTrue(opened > 0, String.join("\n", lines));
        assertEquals(RULE, lines.get(opened - 1));
        int closed = lines.indexOf("Database Closed");
        assertTrue(closed > opened);
        assertEquals(RULE, lines.get(closed + 1));
        assertEquals("", lines.get(closed + 2));
    }

    @Test
    void lognameIsTheFirstFreeNumber() throws Exception {
        Path cwd = Path.of(System.getProperty("user.dir"));
        record Taken(int count, String expected) {}
        for (Taken t : List.of(new Taken(0, "gui000.log"), new Taken(2, "gui002.log"),
                               new Taken(1000, ""))) {
            for (int i = 0; i < t.count(); ++i) {
                Files.createFile(cwd.resolve(String.format("gui%03d.log", i)));
            }
            try {
                assertEquals(t.expected(), db.ntvGetLogname("gui"), t.count() + " taken");
            } finally {
                for (int i = 0; i < t.count(); ++i) {
                    Files.delete(cwd.resolve(String.format("gui%03d.log", i)));
                }
            }
        }
    }

    @Test
    void openFailureCarriesTheExceptionsOwnText() throws Exception {
        String name = dir.resolve("ro").toString();
        db.ntvOpenDatabase(name);
        db.ntvCloseDatabase();
        Files.setPosixFilePermissions(Path.of(name + ".mrb"), PosixFilePermissions.fromString("r--r--r--"));
        // The store's own text, not "OpenDatabase failed".
        Bridge.expectNtv("File not writeable", () -> db.ntvOpenDatabase(name));
        assertFalse(db.ntvIsOpen());
    }

    @Test
    void maintenanceOnTheOpenDatabase() throws Exception {
        Path log = dir.resolve("tools.log");
        db.ntvOpenJournal(log.toString());
        String name = dir.resolve("kept").toString();
        Bridge.fixture(dir, "records", name);
        db.ntvOpenDatabase(name);
        db.ntvDBIntegrity(name);
        db.ntvDBStatistics(name);
        assertTrue(db.ntvIsOpen(), "the read-only tools leave it open");
        // The rewriting tools close it first, and the data stays readable.
        db.ntvDBRecover(name);
        assertFalse(db.ntvIsOpen());
        db.ntvOpenDatabase(name);
        db.ntvDBUnlock(name);
        assertFalse(db.ntvIsOpen());
        db.ntvOpenDatabase(name);
        assertEquals("task 3", new NtvTask().ntvGetName(3));
        // A lock directory left behind by hand is removed.
        Path lock = Path.of(name + ".lck");
        Files.createDirectory(lock);
        db.ntvDBForceUnlock();
        assertFalse(Files.exists(lock));
        assertEquals(3, new NtvTask().ntvGetType(6));
        db.ntvCloseDatabase();
        db.ntvCloseJournal();
        assertTrue(Bridge.lines(log).size() > 10, "the tools reported to the log");
    }
}
