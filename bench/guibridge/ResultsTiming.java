import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.util.Arrays;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvResults;

/**
 * The Java side of the result views' timing, on the database results_bench
 * made: ntvGetDvarHistInfo (20 design variables), ntvGetDvarRespHistInfo
 * (15 design variables and 5 responses) and ntvGetPointSummary of task 1,
 * and the Java arrays of the same shapes made in Java alone.
 * Prints the medians of the repetitions per call in milliseconds: wall
 * time and the calling thread's CPU time (on a loaded machine the CPU time
 * is what compares with the C++ loops' CPU column).
 *
 *   java -Dmorv.bridge=<libPanelLink.so> -cp <jars> ResultsTiming <db>
 */
public final class ResultsTiming {
    private static final int REPETITIONS = 9;

    private interface Body {
        Object run();
    }

    private static final ThreadMXBean THREADS = ManagementFactory.getThreadMXBean();

    private static String medianMs(Body body) {
        double[] wall = new double[REPETITIONS];
        double[] cpu = new double[REPETITIONS];
        Object keep = body.run(); // warm-up
        for (int r = 0; r < REPETITIONS; ++r) {
            long c0 = THREADS.getCurrentThreadCpuTime();
            long t0 = System.nanoTime();
            keep = body.run();
            wall[r] = (System.nanoTime() - t0) / 1e6;
            cpu[r] = (THREADS.getCurrentThreadCpuTime() - c0) / 1e6;
        }
        Arrays.sort(wall);
        Arrays.sort(cpu);
        if (keep == null) {
            throw new IllegalStateException("no result");
        }
        return String.format("%8.2f ms wall %8.2f ms cpu", wall[REPETITIONS / 2], cpu[REPETITIONS / 2]);
    }

    private static double[][] filled(int rows, int cols) {
        double[][] m = new double[rows][];
        for (int i = 0; i < rows; ++i) {
            m[i] = new double[cols];
            Arrays.fill(m[i], i);
        }
        return m;
    }

    public static void main(String[] args) {
        System.load(System.getProperty("morv.bridge"));
        NtvDatabase db = new NtvDatabase();
        NtvResults r = new NtvResults();
        db.ntvOpenDatabase(args[0]);
        int[] dvars = new int[20];
        int[] dvarTypes = new int[20];
        int[] mixed = new int[20];
        int[] mixedTypes = new int[20];
        for (int j = 0; j < 20; ++j) {
            dvars[j] = j;
            dvarTypes[j] = 20;
            mixed[j] = j < 15 ? j : j - 15;
            mixedTypes[j] = j < 15 ? 20 : 24;
        }
        System.out.printf("ntvGetDvarHistInfo     %s%n", medianMs(() -> r.ntvGetDvarHistInfo(1, dvars, dvarTypes)));
        System.out.printf("ntvGetDvarRespHistInfo %s%n", medianMs(() -> r.ntvGetDvarRespHistInfo(1, mixed, mixedTypes)));
        System.out.printf("ntvGetPointSummary     %s%n", medianMs(() -> r.ntvGetPointSummary(1)));
        // The Java side's own share: allocating and filling arrays of the
        // three results' shapes, as a native hands them over.
        System.out.printf("arrays 20 x 501        %s%n", medianMs(() -> filled(20, 501)));
        System.out.printf("arrays 20 x 10000      %s%n", medianMs(() -> filled(20, 10000)));
        System.out.printf("arrays 10000 x 2       %s%n", medianMs(() -> filled(10000, 2)));
        db.ntvCloseDatabase();
    }
}
