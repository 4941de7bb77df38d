// IScript: one script engine (its code, its named objects, its global namespace). Engine libraries
// implement it and hand engines out through their entry points CreateScript/DestroyScript; forms,
// controls, the application and the chart hold engines only through this interface, so the same
// calling code serves every language. Values, holders and argument lists are the engine's own
// (opaque here): callers touch them only through the operations below.
#pragma once

#include <bit>
#include <cstdarg>
#include <cstdint>

#include "TraceRecord.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"

class ITypeImpl;
struct IDispatch;

// Format letters, one per argument, read left to right:
//   b int (a flag)   d double   f float   h short   i int   s CString (8-bit text)
//   o an object: ParseArgs consumes a destination and stores nothing
//   O BuildArgs only: a script value passed as it is
//   | ParseArgs only: the letters after it are optional
// ParseArgs takes one destination pointer per converting letter (b int*, d double*, f float*,
// h short*, i int*, s CString*, o any pointer). BuildArgs takes one value per letter (b, h, i int;
// d double; s CString*; O a script value; f a float's 32 bits as one int slot: ScriptFloatArg).
//
// Holders (void**): a caller sets a void* to null and passes its address; an operation that
// delivers a value makes it designate the value (Python) or fills the value it designates
// (Active Scripting). A value received from a call is given back with DeleteValue.
class IScript {
 public:
  // A name given again replaces the earlier object. The global flag is for engines that can
  // make an object's members global names; callers pass 0.
  virtual int AddObject(const char* name, ITypeImpl* object, int global) = 0;
  virtual int LoadScript(const char* code) = 0;
  virtual int ParseArgs(void* args, const char* format, ...) = 0;
  virtual int BuildArgsV(void* args, const char* selfName, const char* format, va_list values) = 0;
  virtual int BuildArgs(void* args, const char* selfName, const char* format, ...) = 0;
  // Calls the script function `name` with the object published as selfName first (when there is
  // one) and the values; the result (when the function gives one) goes to the holder.
  virtual int CallFunctionV(const char* name, const char* selfName, void** result, const char* format,
                            va_list values) = 0;
  virtual int CallFunction(const char* name, const char* selfName, void** result, const char* format, ...) = 0;
  virtual int CallFunctionArray(const char* name, const char* selfName, void* args, void* result) = 0;
  virtual int Run(HWND owner) = 0;
  // The ready flag: nonzero at run time; a form in design mode clears it and no script runs.
  virtual int IsInitialized() = 0;
  virtual void SetInitialized(int ready) = 0;
  // A script value carrying a host object; with own nonzero the value deletes the object when
  // the script drops it.
  virtual int WrapObject(ITypeImpl* object, int own, void** result) = 0;
  virtual void MakeFunctionCode(CStringArray* lines, const char* name, const char* argText) = 0;
  virtual CString MakeHeaderCode() = 0;
  virtual CString GetFunctionPattern(const char* name) = 0;
  virtual void* GetScriptObject() = 0;
  virtual void* NewValue(char letter) = 0;
  virtual void DeleteValue(void* value) = 0;
  virtual int ValueToInt(void* value) = 0;
  virtual long ValueToLong(void* value) = 0;
  virtual CString ValueToString(void* value) = 0;
  virtual float ValueToFloat(void* value) = 0;
  virtual double ValueToDouble(void* value) = 0;
  virtual int ValueToBool(void* value) = 0;
  virtual ITypeImpl* ValueToObject(void* value) = 0;
  virtual int IntToValue(int value, void** result) = 0;
  virtual int LongToValue(long value, void** result) = 0;
  virtual int StringToValue(const char* text, void** result) = 0;
  virtual int FloatToValue(float value, void** result) = 0;
  virtual int DoubleToValue(double value, void** result) = 0;
  virtual int BoolToValue(int value, void** result) = 0;
  virtual int DispatchToValue(IDispatch* object, void** result) = 0;
  virtual int CopyValue(void** result, void* value) = 0;
  // Whether the loaded code defines a callable of this name. Event dispatch asks first, so an
  // event without a handler is simply not handled instead of being reported as a script error.
  virtual int HasFunction(const char* name) = 0;

 protected:
  // Engines are deleted by their library's DestroyScript, through the destructor that each
  // implementation declares right after the operations above.
  ~IScript() = default;
};

// A float travels through a variadic list as one 32-bit slot holding its own bits (a float
// given directly would be promoted to double): CallFunction(..., "f", ScriptFloatArg(1.5f)).
inline std::int32_t ScriptFloatArg(float value) { return std::bit_cast<std::int32_t>(value); }

// Entry points of an engine library, bound by name.
using PFN_CreateScript = IScript* (*)(const char* language);
using PFN_DestroyScript = void (*)(IScript* engine);
