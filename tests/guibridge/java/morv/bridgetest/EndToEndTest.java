package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import morv.morvbase.NtvDatabase;
import org.junit.jupiter.api.Test;

/**
 * The study min (x1 - 1)^2 + (x2 - 2)^2 subject to x1 + x2 <= 2, built
 * through the C interface; the task made from Java, run by Jobexec, read
 * back, restarted, its best design loaded into the inputs, the restart
 * deleted.
 */
class EndToEndTest {
    @Test
    void makeRunReadRestartLoadDelete() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("circle").toString();
        NtvDatabase db = new NtvDatabase();
        RecordingTask tasks = new RecordingTask();
        try {
            Bridge.fixture(dir, "study", name);
            db.ntvOpenDatabase(name);
            int task = tasks.ntvMakeTask(true);
            assertEquals(1, task);
            assertArrayEquals(new int[] {task}, tasks.ntvGetRunnableTasks());
            Bridge.run(dir, 0, System.getProperty("morv.jobexec"), "-d", name, "-t", Integer.toString(task));

            assertEquals(2, tasks.ntvGetRunStatus(task));
            assertArrayEquals(new int[] {task}, tasks.ntvGetAllTasks());
            assertNull(tasks.ntvGetRunnableTasks());
            // The gradient run stores its final linear approximation.
            assertArrayEquals(new int[] {task}, tasks.ntvGetGPostTasks());
            record Kind(int kind, int[] ids) {}
            for (Kind k : List.of(new Kind(0, new int[] {task}), new Kind(1, new int[] {task}),
                                  new Kind(2, new int[] {}), new Kind(3, new int[] {}),
                                  new Kind(4, new int[] {}), new Kind(5, new int[] {}))) {
                assertArrayEquals(k.ids(), tasks.ntvGetJobexecs(k.kind()), "kind " + k.kind());
            }
            assertEquals(List.of(0, 0, 0), List.of(tasks.ntvGetNumWarn(task), tasks.ntvGetNumErr(task),
                                                   tasks.ntvGetNumExcp(task)));
            assertTrue(tasks.ntvGetNumIter(task) >= 1);

            tasks.ntvGetDesignMatrices(task);
            assertEquals(List.of("setUsed", "setAnalyze", "setDvarMatrix", "setRespMatrix"), tasks.calls);
            boolean[] all = new boolean[tasks.getDvarMatrix().length];
            Arrays.fill(all, true);
            assertTrue(all.length > 1);
            assertArrayEquals(all, tasks.getUsed());
            String[] lines = Bridge.fixture(dir, "points", name, Integer.toString(task)).split("\n");
            assertEquals(all.length, Integer.parseInt(lines[0].split(" ")[0]));
            for (int p = 0; p < all.length; ++p) {
                String[] parts = lines[p + 1].split("\\|");
                double[] x = Arrays.stream(parts[0].trim().split(" ")).mapToDouble(Double::parseDouble).toArray();
                double[] r = Arrays.stream(parts[1].trim().split(" ")).mapToDouble(Double::parseDouble).toArray();
                assertArrayEquals(x, tasks.getDvarMatrix()[p], "x of point " + p);
                assertArrayEquals(r, tasks.getRespMatrix()[p], "r of point " + p);
                assertEquals(parts[2].trim().equals("1"), tasks.getAnalyze()[p]);
            }

            int restart = tasks.ntvMakeTaskRestart(task, -1, "restart");
            assertEquals(2, restart);
            assertEquals("restart", tasks.ntvGetName(restart));
            assertEquals(0, tasks.ntvLoadInputs(task, -1));
            double[] initial = Bridge.fixture(dir, "inputs", name).lines()
                                   .mapToDouble(l -> Double.parseDouble(l.split(" ")[1])).toArray();
            assertEquals(2, initial.length);
            assertEquals(0.5, initial[0], 1e-3);
            assertEquals(1.5, initial[1], 1e-3);
            tasks.ntvDeleteTask(restart);
            assertArrayEquals(new int[] {task}, tasks.ntvGetAllTasks());
        } finally {
            db.ntvCloseDatabase();
            Bridge.remove(dir);
        }
    }
}
