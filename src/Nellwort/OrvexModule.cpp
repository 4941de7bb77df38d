#include "OrvexModule.h"

#include "Memory/MemoryImpl.h"
#include "PyArgs.h"
#include "PyText.h"
#include "ScriptClock.h"
#include "Quillon/Log.h"
#include "TraceSender.h"
#include "platform/input.h"
#include "platform/messagebox.h"

namespace {

// MsgBox(text[, caption[, type]]) -> the pressed button's number
PyObject* MsgBox(PyObject*, PyObject* args) {
  CString text;
  CString caption;
  int type = 0;
  if (!ParseTuple(args, "s|si", &text, &caption, &type)) return PyErr_BadArgument(), nullptr;
  if (caption.IsEmpty()) caption = CMemoryImpl::GetValue("Application", "Name");
  HWND focus = GetFocus();
  HWND owner = CTraceSender::GetMainWindow();
  if (!owner) owner = focus;
  int pressed;
  CHostCall host;
  {
    // The box runs a message loop; other threads may need the interpreter meanwhile.
    CGilRelease unlocked;
    pressed = MessageBox(owner, text, caption, static_cast<UINT>(type));
    if (focus) SetFocus(focus);
  }
  return PyLong_FromLong(pressed);
}

// Trace(text): a log line named after the calling Python function and its line.
PyObject* Trace(PyObject*, PyObject* args) {
  CString text;
  if (!ParseTuple(args, "s", &text)) return PyErr_BadArgument(), nullptr;
  CString source;
  int line = -1;
  if (PyFrameObject* frame = PyEval_GetFrame()) {
    PyCodeObject* code = PyFrame_GetCode(frame);
    PyObject* name = PyObject_GetAttrString(reinterpret_cast<PyObject*>(code), "co_name");
    PyToText(name, source);
    Py_XDECREF(name);
    Py_DECREF(code);
    line = PyFrame_GetLineNumber(frame);
  }
  CLog::SetInfo(line, source, CLog::ScriptTrace);
  CLog::Log("%s", text.GetString());
  Py_RETURN_NONE;
}

PyModuleDef g_orvexModule = {PyModuleDef_HEAD_INIT, "Orvex", nullptr, -1, Engine_methods,
                             nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMethodDef Engine_methods[] = {
    {"MsgBox", MsgBox, METH_VARARGS, "MsgBox(text[, caption[, type]]): shows a message box"},
    {"Trace", Trace, METH_VARARGS, "Trace(text): writes the text to the log"},
    {nullptr, nullptr, 0, nullptr},
};

bool CreateOrvexModule() {
  PyObject* module = PyModule_Create(&g_orvexModule);
  if (!module) return false;
  int failed = PyDict_SetItemString(PyImport_GetModuleDict(), "Orvex", module);
  Py_DECREF(module);
  return failed == 0;
}
