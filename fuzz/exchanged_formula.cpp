// The check of formulas read from files other users may have written (chart elements, sheet and
// chart templates): any text gets a verdict without anything of it being run, a refusal says why,
// and a text that passes is one the interpreter compiles.
#include <Python.h>

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "analysis/FormulaCheck.h"

PyMODINIT_FUNC PyInit_Quendle();
extern "C" void exitQuendle();

namespace {

// The analysis module's series keep their values in the C heap, held by objects in the
// interpreter's arenas where the leak checker does not look: they go first, at exit.
void TearDown() {
  const PyGILState_STATE gil = PyGILState_Ensure();
  exitQuendle();
  PyGILState_Release(gil);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
  // The formula module Hexlow lies beside the program, and builds on the analysis module, which
  // is part of this program.
  PyImport_AppendInittab("Quendle", PyInit_Quendle);
  Py_InitializeEx(0);
  std::string folder = (*argv)[0];
  const std::size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : folder.substr(0, slash);
  PyObject* path = PySys_GetObject("path");  // borrowed
  PyObject* entry = PyUnicode_DecodeFSDefault(folder.c_str());
  if (!path || !entry || PyList_Append(path, entry) < 0) fuzz::Finding("the program's folder is not on the path");
  Py_DECREF(entry);
  PyObject* hexlow = PyImport_ImportModule("Hexlow");
  if (!hexlow) {
    PyErr_Print();
    fuzz::Finding("the formula module did not load");
  }
  Py_DECREF(hexlow);
  std::atexit(TearDown);
  PyEval_SaveThread();  // the check takes the interpreter lock itself, as the chart's runs do
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  if (text.find('\0') != std::string::npos) return 0;  // no formula text holds one
  const CString why = vantrel::CheckExchangedFormula(text.c_str());
  if (!why.IsEmpty()) return 0;
  const PyGILState_STATE gil = PyGILState_Ensure();
  PyObject* code = Py_CompileString(text.c_str(), "<formula>", Py_file_input);
  if (!code) {
    PyErr_Print();
    fuzz::Finding("a formula that does not compile passed the check");
  }
  Py_DECREF(code);
  PyGILState_Release(gil);
  return 0;
}
