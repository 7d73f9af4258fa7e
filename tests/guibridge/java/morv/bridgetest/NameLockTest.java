package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvResults;
import morv.morvbase.NtvTask;
import org.junit.jupiter.api.Test;

/**
 * A name view holds the database lock while it calls the name-info
 * object's setters: a Java thread held inside a setter keeps a second
 * thread's native and a third thread's close waiting until they give up
 * (the short "LockTimeOut" of the test home), and then finishes on the
 * still open database.
 */
class NameLockTest {
    /** A name-info object whose setIndex waits until released. */
    static class Held {
        final CountDownLatch entered = new CountDownLatch(1);
        final CountDownLatch release = new CountDownLatch(1);
        String[] names;

        public void setIndex(int[] index) throws InterruptedException {
            entered.countDown();
            release.await();
        }

        public void setType(int[] type) {}

        public void setNames(String[] n) {
            names = n;
        }
    }

    /** Runs call on a new thread; what it threw, once it has ended. */
    private static Thread start(Runnable call, AtomicReference<Throwable> thrown) {
        Thread t = new Thread(() -> {
            try {
                call.run();
            } catch (Throwable e) {
                thrown.set(e);
            }
        });
        t.start();
        return t;
    }

    @Test
    void setterInsideTheLock() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("held").toString();
        Results.fixture(dir, "views", name);
        NtvDatabase db = new NtvDatabase();
        db.ntvOpenDatabase(name);
        Held held = new Held();
        AtomicReference<Throwable> first = new AtomicReference<>(), second = new AtomicReference<>(),
                                   third = new AtomicReference<>();
        try {
            Thread viewer = start(() -> new NtvResults().ntvGetDvarNameInfo(1, 1, held), first);
            assertTrue(held.entered.await(30, TimeUnit.SECONDS));
            Thread reader = start(() -> new NtvTask().ntvGetRunStatus(1), second);
            Thread closer = start(db::ntvCloseDatabase, third);
            reader.join();
            closer.join();
            held.release.countDown();
            viewer.join();
            assertEquals("morv.exceptions.NtvDBLockException: GetRunStatus failed", String.valueOf(second.get()));
            assertEquals("morv.exceptions.NtvDBLockException: CloseDatabase failed", String.valueOf(third.get()));
            assertEquals(null, first.get());
            assertArrayEquals(new String[] {"x1", "abcdefghijklmno"}, held.names);
            assertTrue(db.ntvIsOpen());
        } finally {
            held.release.countDown();
            db.ntvCloseDatabase();
            Bridge.remove(dir);
        }
    }
}
