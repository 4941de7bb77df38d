// NullScript: a script engine that runs nothing: every operation succeeds where a caller must go
// on (loading, running, publishing) and gives nothing otherwise. Stand-ins derive from it and
// override what they record or answer. Header-only.
#pragma once

#include "IScript.h"

// No method keeps state, reads its arguments or calls another method, so an answer is the same at
// any time and in any order. A derived class therefore changes just the methods it overrides, and
// a call that reports 1 has still loaded or run nothing.
class NullScript : public IScript {
 public:
  virtual ~NullScript() = default;

  int AddObject(const char*, ITypeImpl*, int) override { return 1; }
  int LoadScript(const char*) override { return 1; }
  // The variadic targets stay unwritten, so a caller that ignores the 0 reads whatever it put
  // there before.
  int ParseArgs(void*, const char*, ...) override { return 0; }
  int BuildArgsV(void*, const char*, const char*, va_list) override { return 0; }
  int BuildArgs(void*, const char*, const char*, ...) override { return 0; }
  int CallFunctionV(const char*, const char*, void**, const char*, va_list) override { return 0; }
  int CallFunction(const char*, const char*, void**, const char*, ...) override { return 0; }
  int CallFunctionArray(const char*, const char*, void*, void*) override { return 0; }
  int Run(HWND) override { return 1; }
  // Holds from construction on, and SetInitialized(0) doesn't change it.
  int IsInitialized() override { return 1; }
  void SetInitialized(int) override {}
  int WrapObject(ITypeImpl*, int, void**) override { return 0; }
  void MakeFunctionCode(CStringArray*, const char*, const char*) override {}
  CString MakeHeaderCode() override { return CString(); }
  CString GetFunctionPattern(const char*) override { return CString(); }
  void* GetScriptObject() override { return nullptr; }
  // Nothing is allocated, so DeleteValue has nothing to free.
  void* NewValue(char) override { return nullptr; }
  void DeleteValue(void*) override {}
  int ValueToInt(void*) override { return 0; }
  long ValueToLong(void*) override { return 0; }
  CString ValueToString(void*) override { return CString(); }
  float ValueToFloat(void*) override { return 0; }
  double ValueToDouble(void*) override { return 0; }
  int ValueToBool(void*) override { return 0; }
  ITypeImpl* ValueToObject(void*) override { return nullptr; }
  // This and the conversions below leave the void** result untouched rather than setting it to
  // null, so the caller must initialise it.
  int IntToValue(int, void**) override { return 0; }
  int LongToValue(long, void**) override { return 0; }
  int StringToValue(const char*, void**) override { return 0; }
  int FloatToValue(float, void**) override { return 0; }
  int DoubleToValue(double, void**) override { return 0; }
  int BoolToValue(int, void**) override { return 0; }
  int DispatchToValue(IDispatch*, void**) override { return 0; }
  int CopyValue(void**, void*) override { return 0; }
  int HasFunction(const char*) override { return 0; }
};
