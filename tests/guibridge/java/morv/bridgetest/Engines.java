package morv.bridgetest;

/** The engines a load may start, as this process's children show them. */
final class Engines {
    private Engines() {}

    /** Live child processes of the JVM running octave-cli (the MATLAB engine). */
    static long octaveChildren() {
        return ProcessHandle.current().children()
            .filter(ProcessHandle::isAlive)
            .filter(p -> p.info().command().map(c -> c.contains("octave-cli")).orElse(false))
            .count();
    }
}
