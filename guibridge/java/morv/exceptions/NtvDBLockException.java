package morv.exceptions;

/** The database lock could not be taken or released. */
public class NtvDBLockException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public NtvDBLockException(String message) {
        super(message);
    }
}
