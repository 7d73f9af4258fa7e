package morv.gpost.data;

/** What a design variable and a response of a post-processed task both carry. */
public abstract class EntryData {
    private String name;
    private int transferIndex;
    private int type;
    private double value;
    private double origValue;
    private boolean lowBoundSet;
    private double lowBound;
    private boolean uppBoundSet;
    private double uppBound;
    private boolean selected;

    public void setName(String name) { this.name = name; }
    public void setTransferIndex(int index) { transferIndex = index; }
    public void setValue(double v) { value = v; }
    public void setOrigValue(double v) { origValue = v; }
    public void setType(int type) { this.type = type; }
    public void setLowBoundSet(boolean set) { lowBoundSet = set; }
    public void setLowBound(double v) { lowBound = v; }
    public void setUppBoundSet(boolean set) { uppBoundSet = set; }
    public void setUppBound(double v) { uppBound = v; }
    public void setSelected(boolean s) { selected = s; }

    /** Null until setName is called. */
    public String getName() { return name; }
    public int getTransferIndex() { return transferIndex; }
    public int getType() { return type; }
    public double getValue() { return value; }
    public double getOrigValue() { return origValue; }
    public boolean isLowBoundSet() { return lowBoundSet; }
    public double getLowBound() { return lowBound; }
    public boolean isUppBoundSet() { return uppBoundSet; }
    public double getUppBound() { return uppBound; }
    public boolean isSelected() { return selected; }
}
