package morv.exceptions;

/** A failure of a native of the bridge, other than the database lock's. */
public class NtvException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public NtvException(String message) {
        super(message);
    }
}
