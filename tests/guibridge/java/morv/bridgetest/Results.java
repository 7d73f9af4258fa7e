package morv.bridgetest;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import morv.morvbase.NtvDatabase;
import morv.morvbase.NtvTask;

/** What the result-view and post-processing suites share. */
final class Results {
    private Results() {}

    static final double INF = 1e30;

    /** The results fixture program (beside the bridge's fixture program) with its arguments. */
    static String fixture(Path dir, String... args) throws Exception {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("morv.fixture")).resolveSibling("results_fixture").toString());
        command.addAll(List.of(args));
        return Bridge.run(dir, 0, command.toArray(new String[0]));
    }

    /**
     * Opens the study's database, makes its task from Java and runs Jobexec
     * on it (exit 0); the task's ID.
     */
    static int makeAndRun(Path dir, String name, NtvDatabase db) throws Exception {
        db.ntvOpenDatabase(name);
        int task = new NtvTask().ntvMakeTask(true);
        Bridge.run(dir, 0, System.getProperty("morv.jobexec"), "-d", name, "-t", Integer.toString(task));
        return task;
    }

    static int[] ints(int... v) {
        return v;
    }

    static double[] row(double... v) {
        return v;
    }

    /** One line of a point's text: name right-aligned in 14, three blanks, the value text right-aligned in 14. */
    static String line(String name, String value) {
        return " ".repeat(14 - name.length()) + name + "   " + " ".repeat(14 - value.length()) + value + "\n";
    }
}
