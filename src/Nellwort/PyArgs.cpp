#include "PyArgs.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "PyText.h"
#include "platform/cstring.h"

bool PyToInteger(PyObject* value, long long& result) {
  if (!value) return false;
  PyObject* number = nullptr;
  if (PyLong_Check(value)) {
    number = Py_NewRef(value);
  } else {
    PyNumberMethods* methods = Py_TYPE(value)->tp_as_number;
    if (!methods || (!methods->nb_int && !methods->nb_index)) return false;
    number = PyNumber_Long(value);
    if (!number) {
      PyErr_Clear();
      return false;
    }
  }
  // Low bits, as a C cast would take them
  result = static_cast<long long>(PyLong_AsUnsignedLongLongMask(number));
  Py_DECREF(number);
  if (PyErr_Occurred()) {
    PyErr_Clear();
    return false;
  }
  return true;
}

namespace {

bool ParseBool(PyObject* arg, void* dest) {
  long long v;
  if (!PyToInteger(arg, v)) return false;
  if (dest) *static_cast<int*>(dest) = static_cast<int>(static_cast<std::uint32_t>(v));
  return true;
}

bool ParseInt(PyObject* arg, void* dest) { return ParseBool(arg, dest); }

bool ParseShort(PyObject* arg, void* dest) {
  long long v;
  if (!PyToInteger(arg, v)) return false;
  if (dest) *static_cast<short*>(dest) = static_cast<short>(static_cast<std::uint16_t>(v));
  return true;
}

bool ParseDouble(PyObject* arg, void* dest) {
  if (!PyFloat_Check(arg)) return false;
  if (dest) *static_cast<double*>(dest) = PyFloat_AS_DOUBLE(arg);
  return true;
}

bool ParseFloat(PyObject* arg, void* dest) {
  if (!PyFloat_Check(arg)) return false;
  if (dest) *static_cast<float*>(dest) = static_cast<float>(PyFloat_AS_DOUBLE(arg));
  return true;
}

bool ParseString(PyObject* arg, void* dest) {
  CString text;
  if (!PyToText(arg, text)) return false;
  if (dest) *static_cast<CString*>(dest) = text;
  return true;
}

bool ParseObject(PyObject*, void*) { return true; }

PyObject* BuildInt(va_list* values) { return PyLong_FromLong(va_arg(*values, int)); }

PyObject* BuildShort(va_list* values) { return PyLong_FromLong(static_cast<short>(va_arg(*values, int))); }

PyObject* BuildDouble(va_list* values) { return PyFloat_FromDouble(va_arg(*values, double)); }

PyObject* BuildFloat(va_list* values) {
  return PyFloat_FromDouble(std::bit_cast<float>(static_cast<std::int32_t>(va_arg(*values, int))));
}

PyObject* BuildString(va_list* values) {
  const CString* text = va_arg(*values, const CString*);
  return text ? TextToPy(*text) : TextToPy("");
}

PyObject* BuildValue(va_list* values) {
  PyObject* value = static_cast<PyObject*>(va_arg(*values, void*));
  return Py_NewRef(value ? value : Py_None);
}

struct Letter {
  char letter;
  bool (*parse)(PyObject* arg, void* dest);  // null: ParseArgs skips the letter
  PyObject* (*build)(va_list* values);        // null: BuildArgs refuses the letter
};

constexpr Letter g_letters[] = {
    {'b', ParseBool, BuildInt},     {'d', ParseDouble, BuildDouble}, {'f', ParseFloat, BuildFloat},
    {'h', ParseShort, BuildShort},  {'i', ParseInt, BuildInt},       {'s', ParseString, BuildString},
    {'o', ParseObject, nullptr},    {'O', nullptr, BuildValue},
};

const Letter* FindLetter(char letter) {
  for (const Letter& entry : g_letters)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

}  // namespace

int ParseTupleV(PyObject* args, const char* format, va_list destinations) {
  if (!args || !PyTuple_Check(args)) return 0;
  if (!format) format = "";
  Py_ssize_t count = PyTuple_GET_SIZE(args);
  Py_ssize_t used = 0;
  Py_ssize_t required = -1;  // set at the bar
  const char* p = format;
  for (; *p && used < count; ++p) {
    if (*p == '|') {
      required = used;
      continue;
    }
    const Letter* letter = FindLetter(*p);
    if (!letter || !letter->parse) continue;
    void* dest = va_arg(destinations, void*);
    if (!letter->parse(PyTuple_GET_ITEM(args, used), dest)) return 0;
    ++used;
  }
  if (*p == '|' && required < 0) required = used;
  if (required >= 0) return count >= required ? 1 : 0;
  return *p ? 0 : 1;
}

int ParseTuple(PyObject* args, const char* format, ...) {
  va_list destinations;
  va_start(destinations, format);
  int ok = ParseTupleV(args, format, destinations);
  va_end(destinations);
  return ok;
}

static void SetSlot(PyObject* tuple, Py_ssize_t index, PyObject* item) {
  PyObject* old = PyTuple_GET_ITEM(tuple, index);
  PyTuple_SET_ITEM(tuple, index, item);
  Py_XDECREF(old);
}

int BuildTupleV(PyObject* tuple, PyObject* self, const char* format, va_list values) {
  if (!tuple || !PyTuple_Check(tuple)) return 0;
  if (!format) format = "";
  Py_ssize_t size = PyTuple_GET_SIZE(tuple);
  if (size != static_cast<Py_ssize_t>(std::strlen(format)) + (self ? 1 : 0)) return 0;
  for (Py_ssize_t i = 0; i < size; ++i)
    if (!PyTuple_GET_ITEM(tuple, i)) PyTuple_SET_ITEM(tuple, i, Py_NewRef(Py_None));
  Py_ssize_t slot = 0;
  if (self) SetSlot(tuple, slot++, Py_NewRef(self));
  va_list copy;
  va_copy(copy, values);
  int ok = 1;
  for (const char* p = format; *p; ++p) {
    const Letter* letter = FindLetter(*p);
    PyObject* item = letter && letter->build ? letter->build(&copy) : nullptr;
    if (!item) {
      PyErr_Clear();
      ok = 0;
      break;
    }
    SetSlot(tuple, slot++, item);
  }
  va_end(copy);
  return ok;
}
