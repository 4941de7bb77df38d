#include "PyText.h"

#include <cstring>

PyObject* TextToPy(const char* text) {
  if (!text) text = "";
  return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "surrogateescape");
}

PyObject* TextToPy(const CString& text) {
  return PyUnicode_DecodeUTF8(text.GetString(), text.GetLength(), "surrogateescape");
}

static bool StrToText(PyObject* str, CString& text) {
  PyObject* bytes = PyUnicode_AsEncodedString(str, "utf-8", "surrogateescape");
  if (!bytes) {
    // Lone surrogates made by the script itself
    PyErr_Clear();
    bytes = PyUnicode_AsEncodedString(str, "utf-8", "replace");
    if (!bytes) return false;
  }
  text = CString(PyBytes_AS_STRING(bytes), static_cast<int>(PyBytes_GET_SIZE(bytes)));
  Py_DECREF(bytes);
  return true;
}

bool PyToTextKeepError(PyObject* object, CString& text) {
  if (!object) return false;
  PyObject* str = PyObject_Str(object);
  if (!str) return false;
  bool ok = StrToText(str, text);
  Py_DECREF(str);
  return ok;
}

bool PyToText(PyObject* object, CString& text) {
  if (PyToTextKeepError(object, text)) return true;
  PyErr_Clear();
  return false;
}
