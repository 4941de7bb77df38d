// CWshEngine: the IScript engine of the Active Scripting languages (VBScript, JScript). It owns a
// CScriptMFC host that drives the language engine, publishes host objects to it as
// CTypeDispatch wrappers, and gives callers the engine's values as VARIANTs: a value holder
// designates a VARIANT, an argument list is a DISPPARAMS.
//
// A result holder that designates no VARIANT (the engine-independent way to ask for a result)
// receives a new VARIANT, which the caller gives back with DeleteValue, as with the Python
// engine; the results of event handlers and script functions are not lost that way.
#pragma once

#include <map>
#include <set>
#include <string>

#include "IScript.h"
#include "ScriptMFC.h"

class CTypeDispatch;

class CWshEngine : public IScript {
 public:
  explicit CWshEngine(const char* language);

  // The whole of IScript, as CPythonEngine declares it too: the two engines share the interface
  // and none of its code, since every value here is a VARIANT and there a Python object.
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
  virtual ~CWshEngine();

 private:
  int InvokeFunction(const char* name, DISPPARAMS& params, VARIANT* result);
  // The record that says a function stopped before is not run.
  void ReportStopped(const char* name);
  // The variant a holder designates, made when it designates none; cleared for a new value.
  VARIANT* Target(void** holder);
  bool IsVBScript() const { return m_language == "VBScript"; }

  CScriptMFC* m_host = nullptr;
  bool m_loaded = false;
  std::map<std::string, CTypeDispatch*> m_objects;  // one reference each
  // Functions the time limit stopped: a handler that ran into it would take that long at every
  // event, so it is not run again while the engine lives (a screen opened again has a new one).
  std::set<std::string> m_stoppedFunctions;
  int m_ready = 0;
  VARIANT m_global;
  CString m_language;
};
