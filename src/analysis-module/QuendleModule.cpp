// The module object of Quendle: its function table, the price series attributes "o" .. "t" and
// "_code_", and the entry points the interpreter's import and a host call.
#include "Functions.h"
#include "StopPoll.h"

namespace quendle {

namespace {

// Builds the module object an interpreter import receives and ties it to the host that may stop a
// run. The initialiser readies the series type, creates the module from the function table, fills
// in its attributes, looks up the host's stop function, and only then records the module in
// g_module. Later imports and exitQuendle work from that pointer, while RunStopped reads the
// function pointer kept beside it.
PyObject* g_module = nullptr;
// The host's answer to whether the calling run was stopped (1, with its error set), or null.
int (*g_runStopped)() = nullptr;

// The function table, in the order the module has always listed it.
PyMethodDef kFunctions[] = {
    {"array", Array, METH_VARARGS, "Create New Data Array"},
    {"iff", Iff, METH_VARARGS, "iff (cond, true, false)"},
    {"setdata", SetData, METH_VARARGS, "Load data from memory pointer"},
    {"loaddatacsv", LoadDataCsv, METH_VARARGS, "Load Data From csv file"},
    {"max", Max, METH_VARARGS, "Max"},
    {"max3", Max3, METH_VARARGS, "Max3"},
    {"min", Min, METH_VARARGS, "Min"},
    {"min3", Min3, METH_VARARGS, "Min3"},
    {"lowest", Lowest, METH_VARARGS, "Lowest"},
    {"llv", Lowest, METH_VARARGS, "Lowest"},
    {"highest", Highest, METH_VARARGS, "Highest"},
    {"hhv", Highest, METH_VARARGS, "Highest"},
    {"sqrt", Sqrt, METH_VARARGS, "sqrt"},
    {"pow", Pow, METH_VARARGS, "Pow"},
    {"log", Log, METH_VARARGS, "Log"},
    {"log10", Log10, METH_VARARGS, "Log10"},
    {"sin", Sin, METH_VARARGS, "Sin"},
    {"cos", Cos, METH_VARARGS, "Cos"},
    {"tan", Tan, METH_VARARGS, "Tan"},
    {"atan", Atan, METH_VARARGS, "Atan"},
    {"floor", Floor, METH_VARARGS, "Floor"},
    {"ma", Ma, METH_VARARGS, "Simple Moving Average"},
    {"ema", Ema, METH_VARARGS, "Exponential Moving Average"},
    {"wma", Wma, METH_VARARGS, "Weighted Moving Average"},
    {"accum", Accum, METH_VARARGS, "Accum"},
    {"cum", Accum, METH_VARARGS, "Accum"},
    {"std", Std, METH_VARARGS, "Std"},
    {"corr", Corr, METH_VARARGS, "Correlation Coefficient"},
    {"ref", Ref, METH_VARARGS, "Ref"},
    {"barsince", BarSince, METH_VARARGS, "Bars Since"},
    {"highestbars", HighestBars, METH_VARARGS, "Highest Bars Ago"},
    {"lowestbars", LowestBars, METH_VARARGS, "Lowest Bars Ago"},
    {"hhvbars", HhvBars, METH_VARARGS, "Highest High Value Bars Ago"},
    {"llvbars", LlvBars, METH_VARARGS, "Lowest Low Value Bars Ago"},
    {"mid", Mid, METH_VARARGS, "Midpoint"},
    {"cppsar", CppSar, METH_VARARGS, "Parabolic Sar"},
    {"zigzag", ZigZag, METH_VARARGS, "ZigZag"},
    {"siggen", SigGen, METH_VARARGS, "SigGen"},
    {"cross", Cross, METH_VARARGS, "Cross"},
    {"crossover", Cross, METH_VARARGS, "CrossUp"},
    {"crossunder", CrossUnder, METH_VARARGS, "CrossDn"},
    {"fromfile", FromFile, METH_VARARGS, "load data from file"},
    {"trend", Trend, METH_VARARGS, "Trend"},
    {"reverse", Reverse, METH_VARARGS, "Reverse"},
    {"rsi", Rsi, METH_VARARGS, "Relative Strength Index"},
    {"macd", Macd, METH_VARARGS, "MACD, Signal, Histogram"},
    {"bbands", Bbands, METH_VARARGS, "Bollinger Bands"},
    {"stoch", Stoch, METH_VARARGS, "Slow Stochastic"},
    {nullptr, nullptr, 0, nullptr},
};

// The -1 tells Python that the module keeps its state in globals, here g_module and g_runStopped,
// and not per interpreter.
PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "Quendle", nullptr, -1, kFunctions, nullptr, nullptr, nullptr, nullptr};

// Creation and teardown both walk this list. Exposed in Loaders.cpp keeps its own list of the
// eight series names, so a series added only here could be a target of setdata, but its memory
// would not count as exposed.
const char* const kAttributes[] = {"o", "h", "l", "c", "v", "m", "d", "t", "_code_"};

bool AddAttributes(PyObject* module) {
  for (const char* name : kAttributes) {
    // The leading underscore alone decides the kind: "_code_" starts as an empty string, the other
    // names as series from NewEmpty.
    PyObject* value = name[0] == '_' ? PyUnicode_FromString("") : reinterpret_cast<PyObject*>(NewEmpty());
    // PyModule_AddObject takes over the reference only when it succeeds, so on failure it is still
    // held here and must be released; Py_XDECREF also covers a value that was never created.
    if (!value || PyModule_AddObject(module, name, value) < 0) {
      Py_XDECREF(value);
      return false;
    }
  }
  return true;
}

}  // namespace

PyObject* Array(PyObject*, PyObject* args) {
  int n;
  double fill = 0.0;
  // The fill is optional: array(3) gives three zeros, array(3, 1.5) three values of 1.5.
  if (!PyArg_ParseTuple(args, "i|d", &n, &fill)) return BadArgument();
  ChartDataObject* r = NewSeries(n, 0);
  if (r) std::fill(r->values, r->values + r->length, fill);
  return reinterpret_cast<PyObject*>(r);
}

void FindStopQuestion() {
  void* question = PyCapsule_Import("Orvex._script_stopped", 0);
  // A missing host is no failure: the pointer stays null and RunStopped answers false. The error
  // must be cleared, since an initialiser that returns a module with an error set makes the import
  // fail.
  if (!question) PyErr_Clear();
  g_runStopped = reinterpret_cast<int (*)()>(question);
}

bool RunStopped() { return g_runStopped && g_runStopped() != 0; }

}  // namespace quendle

// The import's initialiser. The module is made once; a later import gets the same object.
PyMODINIT_FUNC PyInit_Quendle() {
  using namespace quendle;
  if (g_module) return Py_NewRef(g_module);
  // The type must be ready before AddAttributes creates the first series.
  if (PyType_Ready(&ChartDataType) < 0) return nullptr;
  PyObject* module = PyModule_Create(&kModule);
  if (!module) return nullptr;
  if (!AddAttributes(module)) {
    Py_DECREF(module);
    return nullptr;
  }
  FindStopQuestion();
  // Two references exist from here: one goes to the importer, one stays in g_module. Setting it
  // last means a failed import leaves it null, and the next attempt starts afresh.
  g_module = Py_NewRef(module);
  return module;
}

// Drops the module's series and "_code_" (when present); with the interpreter lock held.
extern "C" __attribute__((visibility("default"))) void exitQuendle() {
  using namespace quendle;
  if (!g_module) return;
  PyObject* dict = PyModule_GetDict(g_module);
  // Looking each name up first makes a repeated call harmless. Deleting drops only the
  // dictionary's reference, so a series still held elsewhere lives on.
  for (const char* name : kAttributes)
    if (PyDict_GetItemString(dict, name) && PyDict_DelItemString(dict, name) < 0) PyErr_Clear();
}
