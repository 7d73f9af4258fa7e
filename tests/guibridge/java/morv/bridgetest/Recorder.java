package morv.bridgetest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the recording model classes share: every accessor call is appended
 * to one list (so order-sensitive cases compare one list), setters keep
 * what they receive under the field's key and getters hand out what is
 * kept there. A getter or setter named in throwAt throws instead, to show
 * that a native stops at a Java exception.
 */
abstract class Recorder {
    final List<String> calls = new ArrayList<>();
    final Map<String, Object> values = new HashMap<>();
    String throwAt;

    private void took(String call) {
        calls.add(call);
        if (call.equals(throwAt)) {
            throw new IllegalStateException("thrown by " + call);
        }
    }

    void set(String call, String key, Object value) {
        took(call);
        values.put(key, value);
    }

    Object got(String call, String key) {
        took(call);
        return values.get(key);
    }

    int i(String call, String key) {
        Object v = got(call, key);
        return v == null ? 0 : (Integer) v;
    }

    double d(String call, String key) {
        Object v = got(call, key);
        return v == null ? 0.0 : (Double) v;
    }

    String s(String call, String key) {
        return (String) got(call, key);
    }

    int[] ia(String call, String key) {
        return (int[]) got(call, key);
    }

    double[] da(String call, String key) {
        return (double[]) got(call, key);
    }

    /** Sets a kept value (no call recorded); for chaining in tables. */
    Recorder with(String key, Object value) {
        values.put(key, value);
        return this;
    }
}
