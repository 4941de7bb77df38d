// A recording script engine: EventCall and method handlers talk to it as to a real one.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "IScript.h"

// Script values cross the interface as void pointers. Here a returned value is a heap std::string:
// CallFunctionV makes it, ValueToString reads it and DeleteValue frees it, so the code under test
// must hand each result to DeleteValue exactly once.
class FakeScript : public IScript {
 public:
  struct Call {
    std::string function;
    std::string self;
    std::string format;
    std::vector<std::string> values;  // every value as text, in order
  };

  virtual ~FakeScript() = default;

  // What IsInitialized reports; set it to 0 to play an engine that has not started.
  int ready = 1;
  bool defines = true;          // whether the called function exists
  const char* answer = nullptr;  // text the called function returns (null: no result)
  std::vector<Call> calls;
  std::vector<std::string> published;
  std::string lastString;        // what StringToValue was given
  std::vector<std::string> args; // the argument list ParseArgs reads ("s" and "i" only)
  // Goes up on each DeleteValue call, so a test can compare it with the results handed out.
  int deleted = 0;

  int AddObject(const char* name, ITypeImpl*, int) override {
    published.emplace_back(name);
    return 1;
  }
  int LoadScript(const char*) override { return 1; }
  // Walks the format and stores one entry of args through each output pointer: "si" with {"AB",
  // "7"} fills a CString with AB and an int with 7. Too few entries give 0, though outputs before
  // the gap are already written; surplus entries are ignored.
  int ParseArgs(void*, const char* format, ...) override {
    va_list out;
    va_start(out, format);
    std::size_t next = 0;
    int ok = 1;
    for (const char* f = format; *f && ok; ++f) {
      if (next >= args.size()) { ok = 0; break; }
      if (*f == 's') *va_arg(out, CString*) = args[next++].c_str();
      else if (*f == 'i') *va_arg(out, int*) = std::stoi(args[next++]);
    }
    va_end(out);
    return ok;
  }
  int BuildArgsV(void*, const char*, const char*, va_list) override { return 0; }
  int BuildArgs(void*, const char*, const char*, ...) override { return 0; }
  // The values must match the format, since va_arg cannot check them: "s" takes a CString pointer,
  // "d" a double, and other letters an int. "sdi" with "A", 1.5 and 3 is recorded as "A",
  // "1.500000", "3".
  int CallFunctionV(const char* name, const char* self, void** result, const char* format, va_list values) override {
    // name and self must not be null, as they become std::string; a null format means no values.
    Call call{name, self, format ? format : "", {}};
    for (const char* f = format ? format : ""; *f; ++f) {
      if (*f == 's') call.values.emplace_back(va_arg(values, CString*)->c_str());
      else if (*f == 'd') call.values.push_back(std::to_string(va_arg(values, double)));
      else call.values.push_back(std::to_string(va_arg(values, int)));
    }
    // Recorded before the defines check, so calls to a function that does not exist are seen too.
    calls.push_back(call);
    if (!defines) return 0;
    // Without an answer *result is left untouched, so the caller has to set it to null beforehand.
    if (answer && result) *result = new std::string(answer);
    return 1;
  }
  int CallFunction(const char*, const char*, void**, const char*, ...) override { return 0; }
  int CallFunctionArray(const char*, const char*, void*, void*) override { return 0; }
  int Run(HWND) override { return 1; }
  int IsInitialized() override { return ready; }
  void SetInitialized(int flag) override { ready = flag; }
  int WrapObject(ITypeImpl*, int, void**) override { return 0; }
  void MakeFunctionCode(CStringArray*, const char*, const char*) override {}
  CString MakeHeaderCode() override { return ""; }
  CString GetFunctionPattern(const char*) override { return ""; }
  void* GetScriptObject() override { return nullptr; }
  void* NewValue(char) override { return nullptr; }
  void DeleteValue(void* value) override {
    delete static_cast<std::string*>(value);
    ++deleted;
  }
  int ValueToInt(void*) override { return 0; }
  long ValueToLong(void*) override { return 0; }
  // Needs a value made by CallFunctionV; a null one would be dereferenced.
  CString ValueToString(void* value) override { return static_cast<std::string*>(value)->c_str(); }
  float ValueToFloat(void*) override { return 0; }
  double ValueToDouble(void*) override { return 0; }
  int ValueToBool(void*) override { return 0; }
  ITypeImpl* ValueToObject(void*) override { return nullptr; }
  // Goes through StringToValue, so the number 5 shows up in lastString as "5".
  int IntToValue(int value, void** result) override { return StringToValue(std::to_string(value).c_str(), result); }
  int LongToValue(long, void**) override { return 0; }
  int StringToValue(const char* text, void**) override {
    lastString = text ? text : "";
    return 1;
  }
  int FloatToValue(float, void**) override { return 0; }
  int DoubleToValue(double, void**) override { return 0; }
  int BoolToValue(int, void**) override { return 0; }
  int DispatchToValue(IDispatch*, void**) override { return 0; }
  int CopyValue(void**, void*) override { return 0; }
  // Uses the same flag as CallFunctionV, so the lookup and the call agree.
  int HasFunction(const char*) override { return defines ? 1 : 0; }
};
