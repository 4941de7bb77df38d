#include "StdErrorObject.h"

#include <algorithm>
#include <cstring>

#include "PyText.h"
#include "Quillon/Log.h"
#include "ScriptClock.h"
#include "TraceSender.h"

namespace {

struct StdErrObject {
  PyObject_HEAD
};

// Both the object's method and the module function: a script that calls mystderr.write
// directly reaches the host the same way.
PyObject* StdErrWrite(PyObject*, PyObject* args) {
  PyObject* item = nullptr;
  CString text;
  if (!PyArg_UnpackTuple(args, "write", 1, 1, &item) || !PyToTextKeepError(item, text)) {
    if (!PyErr_Occurred()) PyErr_BadArgument();
    return nullptr;
  }
  CStdErrRedirect::Instance().Write(text);
  Py_RETURN_NONE;
}

// Error printing ends with a flush of sys.stderr; the log entry is written by Flush instead.
PyObject* StdErrFlush(PyObject*, PyObject*) { Py_RETURN_NONE; }

PyMethodDef g_stdErrMethods[] = {
    {"write", StdErrWrite, METH_VARARGS, nullptr},
    {"flush", StdErrFlush, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot g_stdErrSlots[] = {
    {Py_tp_methods, g_stdErrMethods},
    {0, nullptr},
};

PyType_Spec g_stdErrSpec = {"mystderr.StdErr", sizeof(StdErrObject), 0, Py_TPFLAGS_DEFAULT, g_stdErrSlots};

PyModuleDef g_stdErrModule = {PyModuleDef_HEAD_INIT, "mystderr", nullptr, -1, g_stdErrMethods,
                              nullptr, nullptr, nullptr, nullptr};

}  // namespace

CStdErrRedirect& CStdErrRedirect::Instance() {
  static CStdErrRedirect redirect;
  return redirect;
}

void CStdErrRedirect::Install() {
  if (m_failed || m_installed) return;
  PyObject* module = PyModule_Create(&g_stdErrModule);
  PyObject* type = module ? PyType_FromModuleAndSpec(module, &g_stdErrSpec, nullptr) : nullptr;
  if (type && PyDict_SetItemString(PyImport_GetModuleDict(), "mystderr", module) == 0 &&
      PyModule_AddObjectRef(module, "StdErr", type) == 0)
    m_stdErr = PyObject_CallNoArgs(type);
  Py_XDECREF(type);
  Py_XDECREF(module);
  if (!m_stdErr) {
    PyErr_Clear();
    m_failed = true;
    ORVEX_LOG(CLog::Error, "Python error output cannot be redirected");
    return;
  }
  if (PySys_SetObject("stderr", m_stdErr) < 0) {
    Py_CLEAR(m_stdErr);
    PyErr_Clear();
    m_failed = true;
    return;
  }
  m_buffer.clear();
  m_installed = true;
}

void CStdErrRedirect::Write(const char* text) {
  std::size_t room = BufferSize - 1 - std::min(m_buffer.size(), BufferSize - 1);
  m_buffer.append(text, std::min(room, std::strlen(text)));
  // The receiving window may belong to a thread that waits for the interpreter; the time it
  // takes is the host's.
  CHostCall host;
  CGilRelease unlocked;
  CTraceSender::Send("Python", -1, text);
}

void CStdErrRedirect::Flush() {
  if (!m_buffer.empty()) {
    CLog::SetInfo(-1, "StdErrorObject", CLog::Error);
    CLog::Log("%s", m_buffer.c_str());
    m_buffer.clear();
  }
  PyErr_Clear();
}
