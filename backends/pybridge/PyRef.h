// An owned reference to a Python object, released when it goes; shared by
// the engine and the synthetic functions of this library only.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <string>

namespace pybridge::detail {

struct PyDecRef {
  void operator()(PyObject* o) const { Py_XDECREF(o); }
};
using PyRef = std::unique_ptr<PyObject, PyDecRef>;

// str(o) as UTF-8; a text of its own when str() itself fails (the error is
// cleared).
inline std::string Str(PyObject* o) {
  PyRef s(PyObject_Str(o));
  const char* text = s ? PyUnicode_AsUTF8(s.get()) : nullptr;
  if (text == nullptr) {
    PyErr_Clear();
    return "<unprintable object>";
  }
  return text;
}

// Makes text the last-error text, logs it and returns -1: the way every
// failure of the engine ends.
int Fail(const std::string& text);

} // namespace pybridge::detail
