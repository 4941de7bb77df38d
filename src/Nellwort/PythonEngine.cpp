#include "PythonEngine.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <list>
#include <string>

#include "ImplPyObject.h"
#include "PyArgs.h"
#include "PyText.h"
#include "ScriptClock.h"
#include "ScriptErrorText.h"
#include "TraceSender.h"
#include "TypeImpl.h"
#include "platform/scriptmemory.h"

namespace {

// Code compiled from scripts, by their text: a form opened again runs the code compiled at its
// first open instead of compiling it anew (a tenth of a warm open). Each engine's code carries
// the engine's module name as its file name, which is how an error is placed in the engine's
// own script, so code compiled for another engine is handed out under this engine's name, the
// code of its functions included. A script that does not compile is not kept: its error is
// reported at every run, under the engine's name. Used with the interpreter lock held only; the
// interpreter is never finalised, so what is kept stays valid.
class CompiledScripts {
 public:
  // A new reference, or null with the Python error set.
  PyObject* Get(const CString& text, const CString& file, PyCompilerFlags* flags) {
    const std::string_view wanted = text.view();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
      if (it->text != wanted) continue;
      m_kept.splice(m_kept.begin(), m_kept, it);
      return Named(it->code, file);
    }
    PyObject* code = Py_CompileStringExFlags(text, file, Py_file_input, flags, -1);
    if (!code || wanted.size() > kMaxKeptText) return code;
    m_kept.push_front(Kept{std::string(wanted), Py_NewRef(code)});
    m_keptText += wanted.size();
    while (m_kept.size() > kMaxKept || m_keptText > kMaxKeptText) {
      m_keptText -= m_kept.back().text.size();
      Py_DECREF(m_kept.back().code);
      m_kept.pop_back();
    }
    return code;
  }

 private:
  static constexpr std::size_t kMaxKept = 32;
  static constexpr std::size_t kMaxKeptText = 4u << 20;  // characters of script kept, in all
  struct Kept {
    std::string text;
    PyObject* code;
  };

  // The code under `file`: itself when it carries that name already.
  PyObject* Named(PyObject* code, const CString& file) {
    PyObject* name = TextToPy(file);
    if (!name) return nullptr;
    const int same = PyObject_RichCompareBool(reinterpret_cast<PyCodeObject*>(code)->co_filename, name, Py_EQ);
    PyObject* named = same == 1 ? Py_NewRef(code) : nullptr;
    if (same == 0 && Rename())
      named = PyObject_CallFunctionObjArgs(m_rename, code, name, nullptr);
    Py_DECREF(name);
    return named;
  }

  bool Rename() {
    if (m_rename) return true;
    static const char kRename[] =
        "def rename(code, name):\n"
        "    consts = tuple(rename(c, name) if isinstance(c, type(code)) else c for c in code.co_consts)\n"
        "    return code.replace(co_filename=name, co_consts=consts)\n";
    PyObject* globals = PyDict_New();
    if (!globals) return false;
    PyObject* done = PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0
                         ? PyRun_String(kRename, Py_file_input, globals, globals)
                         : nullptr;
    Py_XDECREF(done);
    m_rename = done ? PyDict_GetItemString(globals, "rename") : nullptr;
    Py_XINCREF(m_rename);
    Py_DECREF(globals);  // the function keeps its globals
    return m_rename != nullptr;
  }

  std::list<Kept> m_kept;  // the newest first
  std::size_t m_keptText = 0;
  PyObject* m_rename = nullptr;
};

CompiledScripts& Compiled() {
  static CompiledScripts* scripts = new CompiledScripts();  // kept until the process ends, as Python
  return *scripts;
}

}  // namespace

CPythonEngine::CPythonEngine() : m_share(orvex::OpenScriptShare()) {
  m_moduleName.Format("Module%zx", reinterpret_cast<std::uintptr_t>(this));
  CGilGuard gil;
  FetchModule();
}

CPythonEngine::~CPythonEngine() {
  CGilGuard gil;
  // A wrapper a script kept somewhere else must not reach a host that may be gone.
  for (auto& [name, object] : m_objects) {
    DetachHostObject(object);
    Py_DECREF(object);
  }
  m_objects.clear();
  PyObject* modules = PyImport_GetModuleDict();
  if (m_module && PyDict_GetItemString(modules, m_moduleName) == m_module)
    PyDict_DelItemString(modules, m_moduleName);
  Py_CLEAR(m_module);
  PyGC_Collect();
  PyErr_Clear();
  orvex::CloseScriptShare(m_share);
}

// The engine's module from the interpreter's module table, made empty when missing.
void CPythonEngine::FetchModule() {
  Py_CLEAR(m_module);
  PyObject* module = PyImport_AddModule(m_moduleName);  // borrowed
  if (!module) {
    CPythonRuntime::PrintError();
    return;
  }
  m_module = Py_NewRef(module);
  PyObject* dict = PyModule_GetDict(m_module);
  PyObject* file = TextToPy(m_moduleName + ".py");
  if (!PyDict_GetItemString(dict, "__builtins__")) PyDict_SetItemString(dict, "__builtins__", PyEval_GetBuiltins());
  if (file) PyDict_SetItemString(dict, "__file__", file);
  Py_XDECREF(file);
  PyErr_Clear();
}

PyObject* CPythonEngine::FindObject(const char* name) const {
  if (!name) return nullptr;
  auto found = m_objects.find(name);
  return found == m_objects.end() ? nullptr : found->second;
}

int CPythonEngine::AddObject(const char* name, ITypeImpl* object, int /*global*/) {
  if (!m_ready || !name) return 0;
  CGilGuard gil;
  if (!m_module) return 0;
  if (auto found = m_objects.find(name); found != m_objects.end()) {
    Py_DECREF(found->second);
    m_objects.erase(found);
  }
  PyObject* wrapper = NewHostObject(object, false);
  if (!wrapper || PyObject_SetAttrString(m_module, name, wrapper) < 0) {
    Py_XDECREF(wrapper);
    ReportError();
    return 0;
  }
  m_objects[name] = wrapper;
  return 1;
}

int CPythonEngine::LoadScript(const char* code) {
  m_code = code ? code : "";
  return 1;
}

int CPythonEngine::ParseArgs(void* args, const char* format, ...) {
  CGilGuard gil;
  va_list destinations;
  va_start(destinations, format);
  int ok = ParseTupleV(static_cast<PyObject*>(args), format, destinations);
  va_end(destinations);
  return ok;
}

int CPythonEngine::BuildArgsV(void* args, const char* selfName, const char* format, va_list values) {
  CGilGuard gil;
  return BuildTupleV(static_cast<PyObject*>(args), FindObject(selfName), format, values);
}

int CPythonEngine::BuildArgs(void* args, const char* selfName, const char* format, ...) {
  va_list values;
  va_start(values, format);
  int ok = BuildArgsV(args, selfName, format, values);
  va_end(values);
  return ok;
}

int CPythonEngine::CallFunctionV(const char* name, const char* selfName, void** result, const char* format,
                                 va_list values) {
  if (!m_ready || !m_run || !name) return 0;
  CGilGuard gil;
  if (!format) format = "";
  PyObject* self = FindObject(selfName);
  PyObject* args = PyTuple_New(static_cast<Py_ssize_t>(std::strlen(format)) + (self ? 1 : 0));
  if (!args) return PyErr_Clear(), 0;
  if (!BuildTupleV(args, self, format, values)) {
    Py_DECREF(args);
    return 0;
  }
  return Call(name, args, result);
}

int CPythonEngine::CallFunction(const char* name, const char* selfName, void** result, const char* format, ...) {
  va_list values;
  va_start(values, format);
  int ok = CallFunctionV(name, selfName, result, format, values);
  va_end(values);
  return ok;
}

// The list is this engine's own: a tuple (null for none), with the self object put in front.
// The function's result is dropped.
int CPythonEngine::CallFunctionArray(const char* name, const char* selfName, void* args, void* /*result*/) {
  if (!m_ready || !m_run || !name) return 0;
  CGilGuard gil;
  PyObject* list = static_cast<PyObject*>(args);
  if (list && !PyTuple_Check(list)) return 0;
  Py_ssize_t count = list ? PyTuple_GET_SIZE(list) : 0;
  PyObject* self = FindObject(selfName);
  PyObject* callArgs = PyTuple_New(count + (self ? 1 : 0));
  if (!callArgs) return PyErr_Clear(), 0;
  Py_ssize_t slot = 0;
  if (self) PyTuple_SET_ITEM(callArgs, slot++, Py_NewRef(self));
  for (Py_ssize_t i = 0; i < count; ++i) PyTuple_SET_ITEM(callArgs, slot++, Py_NewRef(PyTuple_GET_ITEM(list, i)));
  return Call(name, callArgs, nullptr);
}

int CPythonEngine::Call(const char* name, PyObject* args, void** result) {
  if (!m_module) {
    Py_DECREF(args);
    return 0;
  }
  if (m_stoppedFunctions.count(name)) {
    Py_DECREF(args);
    ReportStopped(name);
    return 0;
  }
  PyObject* function = PyObject_GetAttrString(m_module, name);
  if (!function) {
    Py_DECREF(args);
    ReportError();
    return 0;
  }
  CScriptRun run(m_share);
  PyObject* value = PyObject_Call(function, args, nullptr);
  Py_DECREF(function);
  Py_DECREF(args);
  if (!value) {
    // A handler stopped at the time limit would freeze the screen that long at every event.
    const bool stopped = run.Finish();
    if (stopped) m_stoppedFunctions.insert(name);
    ReportError(stopped ? CString::Formatted("; %s is not run again", name) : CString());
    return 0;
  }
  run.Finish();
  if (value == Py_None || !result) {
    Py_DECREF(value);
    if (result) *result = nullptr;
    return 1;
  }
  *result = value;
  return 1;
}

int CPythonEngine::Run(HWND owner) {
  if (!m_ready) return 0;
  CTraceSender::SetOwnerWindow(owner);
  CGilGuard gil;
  // The text is UTF-8 whatever coding line an older script carries.
  PyCompilerFlags flags = _PyCompilerFlags_INIT;
  flags.cf_flags = PyCF_IGNORE_COOKIE;
  PyObject* code = Compiled().Get(m_code, m_moduleName + ".py", &flags);
  if (!code) {
    ReportError();
    return 0;
  }
  if (!m_module) FetchModule();
  if (!m_module) {
    Py_DECREF(code);
    return 0;
  }
  PyObject* dict = PyModule_GetDict(m_module);
  CScriptRun run(m_share);
  PyObject* done = PyEval_EvalCode(code, dict, dict);
  Py_DECREF(code);
  run.Finish();
  if (!done) {
    // The module stays: its published objects and the names defined so far keep working.
    ReportError();
    return 0;
  }
  Py_DECREF(done);
  PyObject* argv = Py_BuildValue("[s]", "0");
  if (argv) PySys_SetObject("argv", argv);
  Py_XDECREF(argv);
  PyErr_Clear();
  m_run = 1;
  return 1;
}

namespace {

// An int attribute; `fallback` when it is missing or no int (no Python error is left set).
long IntAttribute(PyObject* object, const char* name, long fallback) {
  PyObject* item = object ? PyObject_GetAttrString(object, name) : nullptr;
  long value = item && PyLong_Check(item) ? PyLong_AsLong(item) : fallback;
  Py_XDECREF(item);
  PyErr_Clear();
  return value;
}

bool TextAttributeIs(PyObject* object, const char* name, const CString& expected) {
  PyObject* item = object ? PyObject_GetAttrString(object, name) : nullptr;
  CString text;
  const bool same = item && PyUnicode_Check(item) && PyToText(item, text) && text == expected;
  Py_XDECREF(item);
  PyErr_Clear();
  return same;
}

// Line `index` (from 0) of the text, without its line break.
std::string LineOf(const CString& code, int index) {
  const std::string text = code.str();
  std::size_t begin = 0;
  for (int n = 0; n < index && begin != std::string::npos; ++n) {
    begin = text.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (index < 0 || begin == std::string::npos) return std::string();
  std::string line = text.substr(begin, text.find('\n', begin) - begin);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

ScriptErrorReport CPythonEngine::DescribeError(PyObject* type, PyObject* value, PyObject* traceback) const {
  ScriptErrorReport report;
  if (type && PyType_Check(type)) report.source = reinterpret_cast<PyTypeObject*>(type)->tp_name;
  CString text;
  if (value && PyToText(value, text)) report.description = text.str();
  if (report.description.empty()) report.description = report.source;
  const CString file = m_moduleName + ".py";
  int line = -1, column = -1;
  if (type && PyErr_GivenExceptionMatches(type, PyExc_SyntaxError)) {
    // Compile errors carry their place themselves (line and offset count from 1).
    if (TextAttributeIs(value, "filename", file)) {
      line = static_cast<int>(IntAttribute(value, "lineno", 0)) - 1;
      column = static_cast<int>(IntAttribute(value, "offset", 0)) - 1;
    }
  } else {
    // The innermost frame of this engine's code is where its script went wrong.
    PyObject* tb = traceback;
    Py_XINCREF(tb);
    while (tb && tb != Py_None) {
      PyObject* frame = PyObject_GetAttrString(tb, "tb_frame");
      PyObject* code = frame ? PyObject_GetAttrString(frame, "f_code") : nullptr;
      if (code && TextAttributeIs(code, "co_filename", file)) {
        line = static_cast<int>(IntAttribute(tb, "tb_lineno", 0)) - 1;
        int startLine = 0, startColumn = -1, endLine = 0, endColumn = 0;
        const long at = IntAttribute(tb, "tb_lasti", -1);
        column = at >= 0 && PyCode_Check(code) &&
                         PyCode_Addr2Location(reinterpret_cast<PyCodeObject*>(code), static_cast<int>(at), &startLine,
                                              &startColumn, &endLine, &endColumn) &&
                         startLine == line + 1
                     ? startColumn
                     : -1;
      }
      Py_XDECREF(code);
      Py_XDECREF(frame);
      PyObject* next = PyObject_GetAttrString(tb, "tb_next");
      Py_DECREF(tb);
      tb = next;
    }
    Py_XDECREF(tb);
    PyErr_Clear();
  }
  report.line = line;
  report.lineText = LineOf(m_code, line);
  // Without a position inside the line, the statement begins at its first character.
  if (line >= 0 && column < 0) {
    const std::size_t first = report.lineText.find_first_not_of(" \t");
    column = first == std::string::npos ? 0 : static_cast<int>(first);
  }
  report.column = column;
  return report;
}

void CPythonEngine::ReportError(const CString& addition) {
  if (!PyErr_Occurred()) return;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  ScriptErrorReport report = DescribeError(type, value, traceback);
  report.description += addition.str();
  PyErr_Restore(type, value, traceback);
  CPythonRuntime::PrintError();
  Send(report);
}

// Said at every event that would have run the function, on the screen only: the log has the
// stop itself.
void CPythonEngine::ReportStopped(const char* name) {
  ScriptErrorReport report;
  report.source = "Orvex.ScriptTimeLimitExceeded";
  report.description = CString::Formatted("%s is not run: it was stopped at the script time limit before", name).str();
  Send(report);
}

void CPythonEngine::Send(const ScriptErrorReport& report) {
  const std::string text = FormatScriptError(report);
  // The receiving window may belong to a thread that waits for the interpreter.
  CGilRelease unlocked;
  CTraceSender::Send("Python", report.line, text.c_str(), static_cast<const IScript*>(this));
}

int CPythonEngine::IsInitialized() { return m_ready; }

void CPythonEngine::SetInitialized(int ready) { m_ready = ready; }

int CPythonEngine::WrapObject(ITypeImpl* object, int own, void** result) {
  CGilGuard gil;
  if (!m_module) return 1;
  if (!object || !result) return 0;
  PyObject* wrapper = NewHostObject(object, own != 0);
  if (!wrapper) return PyErr_Clear(), 0;
  object->SetScript(this);
  *result = wrapper;
  return 1;
}

void CPythonEngine::MakeFunctionCode(CStringArray* lines, const char* name, const char* argText) {
  if (!lines) return;
  CString line;
  line.Format("def %s%s:", name ? name : "", argText ? argText : "");
  lines->Add(line);
  lines->Add("\t#TODO : Add your script code here");
}

CString CPythonEngine::MakeHeaderCode() {
  char computer[512] = "";
  gethostname(computer, sizeof computer - 1);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[24];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  CString header;
  header.Format("# author \t: %s \n# brief \t: \n# date \t\t: %s\n\n", computer, stamp);
  return header + "import Orvex\n";
}

CString CPythonEngine::GetFunctionPattern(const char* name) {
  CString pattern;
  pattern.Format("def\\s+%s\\s*[(]", name ? name : "");
  return pattern;
}

void* CPythonEngine::GetScriptObject() {
  CGilGuard gil;
  return m_module ? Py_NewRef(m_module) : nullptr;
}

void* CPythonEngine::NewValue(char letter) {
  CGilGuard gil;
  switch (letter) {
    case 'd':
    case 'f':
      return PyFloat_FromDouble(0.0);
    case 'h':
    case 'i':
      return PyLong_FromLong(0);
    case 'o':
    case 's':
      return TextToPy("");
    default:
      return Py_NewRef(Py_None);
  }
}

void CPythonEngine::DeleteValue(void* value) {
  if (!value) return;
  CGilGuard gil;
  Py_DECREF(static_cast<PyObject*>(value));
}

long CPythonEngine::ValueToLong(void* value) {
  CGilGuard gil;
  PyObject* object = static_cast<PyObject*>(value);
  if (!object) return -1;
  PyObject* number = PyLong_Check(object) ? Py_NewRef(object) : nullptr;
  PyNumberMethods* methods = object ? Py_TYPE(object)->tp_as_number : nullptr;
  if (!number && methods && (methods->nb_int || methods->nb_index)) number = PyNumber_Long(object);
  long result = number ? PyLong_AsLong(number) : -1;
  Py_XDECREF(number);
  // A pending error would surface later in an unrelated call.
  PyErr_Clear();
  return result;
}

int CPythonEngine::ValueToInt(void* value) { return static_cast<int>(ValueToLong(value)); }

int CPythonEngine::ValueToBool(void* value) { return ValueToInt(value); }

double CPythonEngine::ValueToDouble(void* value) {
  if (!value) return -1.0;
  CGilGuard gil;
  double result = PyFloat_AsDouble(static_cast<PyObject*>(value));
  PyErr_Clear();
  return result;
}

float CPythonEngine::ValueToFloat(void* value) { return static_cast<float>(ValueToDouble(value)); }

CString CPythonEngine::ValueToString(void* value) {
  CGilGuard gil;
  CString text;
  if (!value || !PyToText(static_cast<PyObject*>(value), text)) {
    PyErr_BadArgument();
    CPythonRuntime::PrintError();
    return CString();
  }
  return text;
}

ITypeImpl* CPythonEngine::ValueToObject(void* value) {
  CGilGuard gil;
  return GetHostObject(static_cast<PyObject*>(value));
}

int CPythonEngine::Deliver(PyObject* value, void** result) {
  if (!value) return PyErr_Clear(), 0;
  if (!result) {
    Py_DECREF(value);
    return 0;
  }
  *result = value;
  return 1;
}

int CPythonEngine::IntToValue(int value, void** result) {
  CGilGuard gil;
  return Deliver(PyLong_FromLong(value), result);
}

int CPythonEngine::LongToValue(long value, void** result) {
  CGilGuard gil;
  return Deliver(PyLong_FromLong(value), result);
}

int CPythonEngine::StringToValue(const char* text, void** result) {
  CGilGuard gil;
  return Deliver(TextToPy(text), result);
}

int CPythonEngine::FloatToValue(float value, void** result) {
  CGilGuard gil;
  return Deliver(PyFloat_FromDouble(value), result);
}

int CPythonEngine::DoubleToValue(double value, void** result) {
  CGilGuard gil;
  return Deliver(PyFloat_FromDouble(value), result);
}

int CPythonEngine::BoolToValue(int value, void** result) {
  CGilGuard gil;
  return Deliver(PyBool_FromLong(value), result);
}

int CPythonEngine::DispatchToValue(IDispatch*, void**) { return 1; }

int CPythonEngine::CopyValue(void** result, void* value) {
  if (!value) return 0;
  CGilGuard gil;
  return Deliver(Py_NewRef(static_cast<PyObject*>(value)), result);
}

int CPythonEngine::HasFunction(const char* name) {
  if (!name || !*name || !m_module) return 0;
  CGilGuard gil;
  PyObject* function = PyDict_GetItemString(PyModule_GetDict(m_module), name);  // borrowed
  return function && PyCallable_Check(function) ? 1 : 0;
}
