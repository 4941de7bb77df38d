// CPythonEngine: the Python implementation of IScript. Each engine runs its code as a module of
// its own ("Module%x" after the engine's address) in the process's one interpreter; objects
// published with AddObject are attributes of that module. Every operation takes the
// interpreter lock, so engines may be used from any thread.
#pragma once

#include <map>
#include <set>
#include <string>

#include "IScript.h"
#include "PythonRuntime.h"

struct ScriptErrorReport;

class CPythonEngine : public IScript {
 public:
  CPythonEngine();

  // The whole of IScript, as CWshEngine declares it too: the two engines share the interface and
  // none of its code, since every value here is a Python object and there a VARIANT.
  int AddObject(const char* name, ITypeImpl* object, int global) override;
  int LoadScript(const char* code) override;
  int ParseArgs(void* args, const char* format, ...) override;
  int BuildArgsV(void* args, const char* selfName, const char* format, va_list values) override;
  int BuildArgs(void* args, const char* selfName, const char* format, ...) override;
  int CallFunctionV(const char* name, const char* selfName, void** result, const char* format,
                    va_list values) override;
  int CallFunction(const char* name, const char* selfName, void** result, const char* format, ...) override;
  int CallFunctionArray(const char* name, const char* selfName, void* args, void* result) override;
  int Run(HWND owner) override;
  int IsInitialized() override;
  void SetInitialized(int ready) override;
  int WrapObject(ITypeImpl* object, int own, void** result) override;
  void MakeFunctionCode(CStringArray* lines, const char* name, const char* argText) override;
  CString MakeHeaderCode() override;
  CString GetFunctionPattern(const char* name) override;
  void* GetScriptObject() override;
  void* NewValue(char letter) override;
  void DeleteValue(void* value) override;
  int ValueToInt(void* value) override;
  long ValueToLong(void* value) override;
  CString ValueToString(void* value) override;
  float ValueToFloat(void* value) override;
  double ValueToDouble(void* value) override;
  int ValueToBool(void* value) override;
  ITypeImpl* ValueToObject(void* value) override;
  int IntToValue(int value, void** result) override;
  int LongToValue(long value, void** result) override;
  int StringToValue(const char* text, void** result) override;
  int FloatToValue(float value, void** result) override;
  int DoubleToValue(double value, void** result) override;
  int BoolToValue(int value, void** result) override;
  int DispatchToValue(IDispatch* object, void** result) override;
  int CopyValue(void** result, void* value) override;
  int HasFunction(const char* name) override;
  virtual ~CPythonEngine();

  const CString& GetModuleName() const { return m_moduleName; }

 private:
  void FetchModule();
  PyObject* FindObject(const char* name) const;  // borrowed; null when not published
  // Calls the module's function with the tuple (taken over); the result goes to the holder.
  int Call(const char* name, PyObject* args, void** result);
  int Deliver(PyObject* value, void** result);
  // Prints the pending error (a trace record per piece and one log entry, as every Python error
  // goes), then sends one record more that names this engine and says where the error is: its
  // line and column in this engine's code, with that line's text; `addition` follows the error's
  // description there.
  void ReportError(const CString& addition = CString());
  // The record that says a function stopped before is not run.
  void ReportStopped(const char* name);
  void Send(const ScriptErrorReport& report);
  ScriptErrorReport DescribeError(PyObject* type, PyObject* value, PyObject* traceback) const;

  CString m_code;
  CString m_moduleName;
  PyObject* m_module = nullptr;
  int m_ready = 1;
  int m_run = 0;
  unsigned m_share;  // what this engine's scripts hold counts in it (platform/scriptmemory.h)
  std::map<std::string, PyObject*> m_objects;  // name (exact) -> its ImplPyOject
  // Functions the time limit stopped: a handler that ran into it would take that long at every
  // event, so it is not run again while the engine lives (a screen opened again has a new one).
  std::set<std::string> m_stoppedFunctions;
};
