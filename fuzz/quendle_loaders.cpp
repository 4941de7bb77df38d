// The analysis module's file loaders, which scripts point at files by name: loaddatacsv reads any
// bytes into six series of one length; fromfile gives a series as long as "d" or refuses the file
// with an error set, never a null result without one.
//
// The first byte picks the loader (even: loaddatacsv, odd: fromfile with the column of the second
// byte, 0 to 4, 0 being refused); the rest is the file.
#include <Python.h>

#include <cstdlib>

#include "FuzzSupport.h"
#include "Functions.h"

PyMODINIT_FUNC PyInit_Quendle();
extern "C" void exitQuendle();

namespace {

PyObject* g_module = nullptr;

// One loader called with the arguments: a new reference, or null with the error checked and cleared.
PyObject* Call(PyObject* (*loader)(PyObject*, PyObject*), PyObject* args) {
  if (!args) fuzz::Finding("the arguments could not be built");
  PyObject* result = loader(g_module, args);
  Py_DECREF(args);
  if (!result) {
    if (!PyErr_Occurred()) fuzz::Finding("a null result without an error");
    PyErr_Clear();
  }
  return result;
}

void LoadCsv(const std::string& path) {
  PyObject* result = Call(quendle::LoadDataCsv, Py_BuildValue("(s)", path.c_str()));
  if (!result) return;
  Py_DECREF(result);
  const long long n = quendle::ModuleSeries(g_module, "d")->length;
  for (const char* name : {"o", "h", "l", "c", "v"})
    if (quendle::ModuleSeries(g_module, name)->length != n) fuzz::Finding("series of different lengths");
}

void FromFile(const std::string& path, int column) {
  // Five bars, newest first, dated 5 down to 1, as the seeds' records are.
  ChartDataObject* dates = quendle::ModuleSeries(g_module, "d");
  if (!quendle::Resize(dates, 5, 0)) fuzz::Finding("five dates could not be set");
  for (int k = 0; k < 5; ++k) dates->values[k] = 5 - k;
  PyObject* result = Call(quendle::FromFile, Py_BuildValue("(sdi)", path.c_str(), 2.0, column));
  if (!result) return;
  if (result == Py_False) fuzz::Finding("an existing file did not open");
  if (!quendle::IsSeries(result) || quendle::AsSeries(result)->length != 5) fuzz::Finding("not one value per date");
  Py_DECREF(result);
}

// The module's series hold their values in the C heap while the series themselves live in the
// interpreter's arenas, which the leak checker does not search: they go before it looks, at exit.
void TearDown() {
  exitQuendle();
  Py_CLEAR(g_module);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Py_InitializeEx(0);
  g_module = PyInit_Quendle();
  if (!g_module) fuzz::Finding("the module did not initialise");
  std::atexit(TearDown);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string path = fuzz::WriteScratch("loader.in", fuzz::Bytes(data + 2, size - 2));
  if (data[0] % 2 == 0)
    LoadCsv(path);
  else
    FromFile(path, data[1] % 5);
  return 0;
}
