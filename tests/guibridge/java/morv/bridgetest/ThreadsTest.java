package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.function.IntConsumer;
import morv.exceptions.NtvDBLockException;
import morv.exceptions.NtvException;
import morv.morvbase.NtvDatabase;
import org.junit.jupiter.api.Test;

/**
 * Two threads set and read run states and design matrices while a third
 * closes and reopens the database: every call answers or raises one of the
 * bridge's two exceptions, and the process survives.
 */
class ThreadsTest {
    private static final int ROUNDS = 1000;

    /**
     * A thread running round(i) ROUNDS times; the bridge's two exceptions are
     * answers (the database was closed in between), anything else is kept.
     */
    private static Thread worker(ConcurrentLinkedQueue<Throwable> unexpected, IntConsumer round) {
        return new Thread(() -> {
            for (int i = 0; i < ROUNDS; ++i) {
                try {
                    round.accept(i);
                } catch (NtvException | NtvDBLockException e) {
                    // an answer
                } catch (Throwable e) {
                    unexpected.add(e);
                }
            }
        });
    }

    @Test
    void callsDuringCloseAndReopen() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("threads").toString();
        Bridge.fixture(dir, "records", name);
        NtvDatabase db = new NtvDatabase();
        db.ntvOpenJournal(dir.resolve("threads.log").toString());
        db.ntvOpenDatabase(name);
        ConcurrentLinkedQueue<Throwable> unexpected = new ConcurrentLinkedQueue<>();
        int[] opened = new int[1];
        Thread reader = worker(unexpected, i -> {
            RecordingTask t = new RecordingTask();
            t.ntvSetRunStatus(3, i % 5);
            t.ntvGetRunStatus(3);
            t.ntvGetDesignMatrices(3);
        });
        Thread other = worker(unexpected, i -> {
            RecordingTask t = new RecordingTask();
            t.ntvGetDesignMatrices(1);
            t.ntvSetRunStatus(1, 2);
            t.ntvGetRunStatus(1);
        });
        Thread closer = worker(unexpected, i -> {
            db.ntvCloseDatabase();
            db.ntvOpenDatabase(name);
            ++opened[0];
        });
        try {
            for (Thread t : List.of(reader, other, closer)) {
                t.start();
            }
            for (Thread t : List.of(reader, other, closer)) {
                t.join();
            }
            assertEquals(List.of(), List.copyOf(unexpected));
            // Closing and opening by name never fails for want of the lock:
            // the workers' scopes are short and the wait is the lock's own.
            assertEquals(ROUNDS, opened[0]);
            db.ntvOpenDatabase(name);
            assertEquals(2, new RecordingTask().ntvGetRunStatus(1));
        } finally {
            db.ntvCloseDatabase();
            db.ntvCloseJournal();
            Bridge.remove(dir);
        }
    }
}
