package morv.bridgetest;

import java.util.ArrayList;
import java.util.List;
import morv.morvbase.NtvTask;

/** An NtvTask whose receiver methods also record that they were called, in order. */
class RecordingTask extends NtvTask {
    final List<String> calls = new ArrayList<>();

    @Override
    public void setUsed(boolean[] flags) {
        calls.add("setUsed");
        super.setUsed(flags);
    }

    @Override
    public void setAnalyze(boolean[] flags) {
        calls.add("setAnalyze");
        super.setAnalyze(flags);
    }

    @Override
    public void setDvarMatrix(double[][] rows) {
        calls.add("setDvarMatrix");
        super.setDvarMatrix(rows);
    }

    @Override
    public void setRespMatrix(double[][] rows) {
        calls.add("setRespMatrix");
        super.setRespMatrix(rows);
    }
}
