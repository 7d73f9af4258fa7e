package morv.bridgetest;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** A name-info object recording every setter call, with what it received, in one list. */
class RecordingNameInfo {
    final List<String> calls = new ArrayList<>();

    public void setIndex(int[] index) {
        calls.add("setIndex " + Arrays.toString(index));
    }

    public void setType(int[] type) {
        calls.add("setType " + Arrays.toString(type));
    }

    public void setNames(String[] names) {
        calls.add("setNames " + Arrays.toString(names));
    }
}
