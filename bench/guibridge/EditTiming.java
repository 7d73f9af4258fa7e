import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;
import java.util.Arrays;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvDesignControl;
import morv.morvbase.NtvInput;

/**
 * The Java side of the study-editing timing, on a fresh database: (a)
 * ntvPutDesignControl then ntvGetDesignControl (about 300 accessor calls,
 * one lock each way) and (b) 10^3 inputs stored with ntvPutInput, each
 * under its own lock. Prints the medians of the repetitions, wall time and
 * the calling thread's CPU time.
 *
 *   java -Dmorv.bridge=<libPanelLink.so> -cp <jars> EditTiming <db>
 */
public final class EditTiming {
    private static final int REPETITIONS = 9;

    /** Medians per call of the repetitions: {wall, this thread's CPU} in ns. */
    private static double[] median(int calls, Runnable body) {
        ThreadMXBean cpu = ManagementFactory.getThreadMXBean();
        double[] wall = new double[REPETITIONS];
        double[] used = new double[REPETITIONS];
        for (int r = 0; r < REPETITIONS; ++r) {
            long t0 = System.nanoTime();
            long c0 = cpu.getCurrentThreadCpuTime();
            for (int i = 0; i < calls; ++i) {
                body.run();
            }
            used[r] = (double) (cpu.getCurrentThreadCpuTime() - c0) / calls;
            wall[r] = (double) (System.nanoTime() - t0) / calls;
        }
        Arrays.sort(wall);
        Arrays.sort(used);
        return new double[] {wall[REPETITIONS / 2], used[REPETITIONS / 2]};
    }

    public static void main(String[] args) {
        System.load(System.getProperty("morv.bridge"));
        NtvDatabase db = new NtvDatabase();
        db.ntvOpenDatabase(args[0]);
        NtvDesignControl control = new NtvDesignControl();
        Object[] m = {new TimingModels.DesignControl(), new TimingModels.Gradient(),
                      new TimingModels.ResponseSurface(), new TimingModels.Experiment(),
                      new TimingModels.NonGradient(), new TimingModels.Probabilistic()};
        control.ntvInitGetIDs(m[0], m[1], m[2], m[3], m[4], m[5]);
        control.ntvInitPutIDs(m[0], m[1], m[2], m[3], m[4], m[5]);
        Runnable putGet = () -> {
            control.ntvPutDesignControl(m[0], m[1], m[2], m[3], m[4], m[5]);
            control.ntvGetDesignControl(m[0], m[1], m[2], m[3], m[4], m[5]);
        };
        median(200, putGet); // warm-up
        double[] a = median(500, putGet);
        System.out.printf("design control put + get %10.1f us (CPU %.1f us)%n", a[0] / 1e3, a[1] / 1e3);

        NtvInput inputs = new NtvInput();
        TimingModels.Input in = new TimingModels.Input();
        inputs.ntvInitPutIDs(in);
        int[] id = {0};
        Runnable thousand = () -> {
            for (int i = 1; i <= 1000; ++i) {
                inputs.ntvPutInput(i, in);
            }
            id[0] += in.id;
        };
        thousand.run(); // warm-up
        double[] b = median(1, thousand);
        System.out.printf("10^3 ntvPutInput         %10.2f ms (CPU %.2f ms)%n", b[0] / 1e6, b[1] / 1e6);
        db.ntvCloseDatabase();
        System.exit(id[0] == Integer.MIN_VALUE ? 1 : 0);
    }
}
