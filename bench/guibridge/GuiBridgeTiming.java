import java.util.Arrays;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvTask;

/**
 * The Java side of the bridge's timing, on the database guibridge_bench
 * made: ntvGetRunStatus, an empty native (ntvInitialize, the JNI floor) and
 * ntvGetDesignMatrices of task 1. Prints the median of the repetitions per
 * call, in nanoseconds (matrices: milliseconds).
 *
 *   java -Dmorv.bridge=<libPanelLink.so> -cp <jars> GuiBridgeTiming <db>
 */
public final class GuiBridgeTiming {
    private static final int REPETITIONS = 9;

    private interface Body {
        void run();
    }

    private static double median(int calls, Body body) {
        double[] perCall = new double[REPETITIONS];
        for (int r = 0; r < REPETITIONS; ++r) {
            long t0 = System.nanoTime();
            for (int i = 0; i < calls; ++i) {
                body.run();
            }
            perCall[r] = (double) (System.nanoTime() - t0) / calls;
        }
        Arrays.sort(perCall);
        return perCall[REPETITIONS / 2];
    }

    public static void main(String[] args) {
        System.load(System.getProperty("morv.bridge"));
        NtvDatabase db = new NtvDatabase();
        NtvTask task = new NtvTask();
        db.ntvOpenDatabase(args[0]);
        int[] sink = new int[1];
        median(20000, () -> sink[0] += task.ntvGetRunStatus(1)); // warm-up
        System.out.printf("empty native      %10.1f ns%n", median(200000, db::ntvInitialize));
        System.out.printf("ntvGetRunStatus   %10.1f ns%n",
                          median(20000, () -> sink[0] += task.ntvGetRunStatus(1)));
        task.ntvGetDesignMatrices(1);
        System.out.printf("ntvGetDesignMatrices %7.2f ms (%d points)%n",
                          median(5, () -> task.ntvGetDesignMatrices(1)) / 1e6,
                          task.getDvarMatrix().length);
        db.ntvCloseDatabase();
        System.exit(sink[0] == Integer.MIN_VALUE ? 1 : 0);
    }
}
