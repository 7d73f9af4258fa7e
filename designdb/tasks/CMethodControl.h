// What the five method controls share: they are value classes whose fields
// are stored inline in their owner's record (the task record and the design
// control, in the order gradient, response surface, experiment design,
// non-gradient, probabilistic analysis). A block carries no header, length or
// version of its own: the owner's record version selects which fields an
// older record holds (see vbRecordFields.h, After).
//
// Each control derives from CMethodControl<itself> and lists its fields once
// in `template <class V> void Fields(V&)`; the base gives its stored length
// and writes or reads it at the current position of the open database's
// data file (CMethodControl.cpp, instantiated there for the five controls).
#pragma once

class POD;

template <class C> class CMethodControl {
public:
  void Copy(const C& other) { static_cast<C&>(*this) = other; }

  unsigned ObjectLength() const;
  void Write(POD* pod);
  void Read(POD* pod, int taskVersion, int designControlVersion);
};
