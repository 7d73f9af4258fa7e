package morv.bridgetest;

import static morv.bridgetest.Results.ints;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvResults;
import org.junit.jupiter.api.Test;

/**
 * The quadratic study with x1 integer, its gradient task run by Jobexec:
 * the run ends in branch and bound, and the histories carry the best
 * discrete sub-task's design with the flag +1.0; made not
 * discrete-feasible, the same design is flagged -1.0.
 */
class BranchAndBoundTest {
    @Test
    void discreteColumnAndFlag() throws Exception {
        Bridge.load();
        Path dir = Bridge.tempDir();
        String name = dir.resolve("discrete").toString();
        NtvDatabase db = new NtvDatabase();
        NtvResults r = new NtvResults();
        try {
            Results.fixture(dir, "discrete", name);
            int task = Results.makeAndRun(dir, name, db);
            int last = new RecordingTask().ntvGetNumIter(task);
            for (double flag : new double[] {1.0, -1.0}) {
                double[][] obj = r.ntvGetObjHistInfo(task);
                assertEquals(last + 2, obj.length, "a discrete row");
                assertEquals(flag, obj[last + 1][2]);
                double[][] x = r.ntvGetDvarHistInfo(task, ints(0, 1), ints(20, 20));
                double[][] g = r.ntvGetRespHistInfo(task, ints(1), ints(24));
                assertEquals(last + 3, x[0].length, "a discrete column and the flag");
                double x1 = x[0][last + 1];
                assertEquals(Math.rint(x1), x1, 1e-9, "x1 of the discrete design");
                assertEquals(x1 + x[1][last + 1], g[0][last + 1], 1e-9, "g of the discrete design");
                for (double[] row : new double[][] {x[0], x[1], g[0]}) {
                    assertEquals(flag, row[last + 2]);
                }
                assertTrue(obj[last + 1][1] <= 0.0001, "feasible discrete design");
                Results.fixture(dir, "infeasible", name, Integer.toString(task));
            }
        } finally {
            db.ntvCloseDatabase();
            Bridge.remove(dir);
        }
    }
}
