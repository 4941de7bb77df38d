#include "PythonRuntime.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "OrvexModule.h"
#include "ScriptClock.h"
#include "ScriptMemory.h"
#include "Quillon/Log.h"
#include "StdErrorObject.h"
#include "platform/dynlib.h"

namespace {

bool g_started = false;

// Extension modules (the codecs, bz2, the analysis module) find the interpreter's symbols in
// the global scope, but the host loads this library, and with it libpython, locally.
void MakeInterpreterSymbolsGlobal() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Py_InitializeFromConfig), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
}

bool InitializeInterpreter() {
  MakeInterpreterSymbolsGlobal();
  PyPreConfig pre;
  PyPreConfig_InitIsolatedConfig(&pre);
  pre.utf8_mode = 1;  // texts are UTF-8 whatever the locale of the host program
  PyStatus status = Py_PreInitialize(&pre);
  if (PyStatus_Exception(status)) {
    ORVEX_LOG(CLog::Critical, "Python cannot start: %s", status.err_msg ? status.err_msg : "");
    return false;
  }
  InstallScriptMemoryBound();
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;  // the host program owns its signals
  config.buffered_stdio = 0;           // print() output is not lost, as nothing finalises
  // The modules beside the programs are compiled in memory: the program folder is the
  // installation's, and nothing writes a cache into it.
  config.write_bytecode = 0;
  // The host program, not a python found on PATH, is the interpreter's executable.
  char program[4096] = "";
  GetModuleFileName(nullptr, program, sizeof program);
  status = PyConfig_SetBytesString(&config, &config.program_name, program);
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    ORVEX_LOG(CLog::Critical, "Python cannot start: %s", status.err_msg ? status.err_msg : "");
    return false;
  }
  return true;
}

// The folder of the program's libraries holds the Python modules that ship with them (the analysis
// module Quendle and its formulas, Hexlow): it goes on the interpreter's path, after the standard
// library.
void AddLibraryFolderToPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&AddLibraryFolderToPath), &info) || !info.dli_fname) return;
  std::string folder = info.dli_fname;
  const std::size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : folder.substr(0, slash);
  PyObject* path = PySys_GetObject("path");  // borrowed
  PyObject* entry = PyUnicode_DecodeFSDefault(folder.c_str());
  if (!path || !entry || PyList_Append(path, entry) < 0) {
    PyErr_Clear();
    ORVEX_LOG(CLog::Error, "Python cannot find the modules in %s", folder.c_str());
  }
  Py_XDECREF(entry);
}

// Runs right after the start, with the interpreter lock held.
void InstallModules() {
  AddLibraryFolderToPath();
  if (!CreateOrvexModule()) {
    PyErr_Clear();
    ORVEX_LOG(CLog::Error, "Python module Orvex cannot be created");
  }
  CStdErrRedirect::Instance().Install();
  if (!CreateScriptTimeLimitError()) {
    PyErr_Clear();
    ORVEX_LOG(CLog::Error, "Python scripts run without a time limit: its exception cannot be made");
  } else if (!PublishScriptRunStopped()) {
    PyErr_Clear();
    ORVEX_LOG(CLog::Error, "Python's analysis functions cannot be stopped at the script time limit");
  }
  if (!InstallWakeSignal()) {
    PyErr_Clear();
    ORVEX_LOG(CLog::Error, "Python scripts waiting in a call of the interpreter are not stopped at their time limit");
  }
  StartScriptWatchdog();
  if (!BoundRecursionLimit()) {
    PyErr_Clear();
    ORVEX_LOG(CLog::Error, "Python scripts may raise their recursion limit without bound");
  }
}

}  // namespace

bool CPythonRuntime::Start() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!InitializeInterpreter()) return;
    InstallModules();
    PyEval_SaveThread();
    g_started = true;
  });
  return g_started;
}

namespace {

// A script that failed again while handling each failure (a recursion that retries from its
// handler) chains thousands of exceptions. Their display recurses once per link and fails at
// the recursion limit, which would lose the whole report: the newest links are shown.
constexpr int kMaxShownChain = 32;

void BoundChain(PyObject* value) {
  PyObject* exception = value;
  for (int link = 0; exception && PyExceptionInstance_Check(exception); ++link) {
    if (link == kMaxShownChain) {
      PyException_SetCause(exception, nullptr);
      PyException_SetContext(exception, nullptr);
      return;
    }
    PyObject* next = PyException_GetCause(exception);
    if (!next) next = PyException_GetContext(exception);
    Py_XDECREF(next);  // the link before still holds it
    exception = next;
  }
}

}  // namespace

void CPythonRuntime::PrintError() {
  if (!PyErr_Occurred()) return;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback && value) PyException_SetTraceback(value, traceback);
  BoundChain(value);
  // Not PyErr_Print: it would end the process on SystemExit and keep the error in sys.last_*.
  PyErr_Display(type, value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  CStdErrRedirect::Instance().Flush();
}
