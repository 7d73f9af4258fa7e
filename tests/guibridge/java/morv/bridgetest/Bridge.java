package morv.bridgetest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import morv.exceptions.NtvDBLockException;
import morv.exceptions.NtvException;
import org.junit.jupiter.api.function.Executable;

/** What the suites share: the loaded bridge, folders, the fixture program. */
final class Bridge {
    static {
        System.load(System.getProperty("morv.bridge"));
    }

    private Bridge() {}

    static final String NO_DB = "No opened database found";

    /** Loads the bridge (done once, by the class's initialisation). */
    static void load() {}

    /** A fresh folder, on the memory file system where there is one. */
    static Path tempDir() throws IOException {
        Path shm = Path.of("/dev/shm");
        return Files.isWritable(shm) ? Files.createTempDirectory(shm, "guibridge")
                                     : Files.createTempDirectory("guibridge");
    }

    static void remove(Path dir) throws IOException {
        if (dir == null || !Files.exists(dir)) {
            return;
        }
        try (Stream<Path> all = Files.walk(dir)) {
            for (Path p : all.sorted(Comparator.reverseOrder()).toList()) {
                Files.deleteIfExists(p);
            }
        }
    }

    /** Runs a program in dir; its standard output, after checking its exit code. */
    static String run(Path dir, int expected, String... command) throws Exception {
        ProcessBuilder pb = new ProcessBuilder(command).directory(dir.toFile());
        pb.redirectError(ProcessBuilder.Redirect.INHERIT);
        Process p = pb.start();
        p.getOutputStream().close();
        String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(expected, p.waitFor(), "exit code of " + String.join(" ", command));
        return out;
    }

    /** The fixture program with its arguments, expected to succeed. */
    static String fixture(Path dir, String... args) throws Exception {
        List<String> command = new ArrayList<>();
        command.add(System.getProperty("morv.fixture"));
        command.addAll(List.of(args));
        return run(dir, 0, command.toArray(new String[0]));
    }

    static void expectNtv(String message, Executable call) {
        assertEquals(message, assertThrows(NtvException.class, call).getMessage());
    }

    static void expectLock(String message, Executable call) {
        assertEquals(message, assertThrows(NtvDBLockException.class, call).getMessage());
    }

    static List<String> lines(Path file) throws IOException {
        return Files.readAllLines(file, StandardCharsets.ISO_8859_1);
    }
}
