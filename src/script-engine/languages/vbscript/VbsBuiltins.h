// The language's built-in functions (strings, conversions, dates, arrays, numbers, MsgBox) and
// named constants (vbCrLf, vbYesNo, ...), looked up by lower-case name.
#pragma once

#include <string_view>
#include <vector>

#include "VbsValue.h"

namespace vbs {

class Interpreter;

using BuiltinFunction = Var (*)(Interpreter& interpreter, std::vector<Var>& args);

struct Builtin {
  const char* name;
  int minArgs;
  int maxArgs;
  BuiltinFunction function;
};

// Index into the function table, or -1.
int FindBuiltin(std::u16string_view folded);
const Builtin& BuiltinAt(int index);
// Index into the constant table, or -1.
int FindBuiltinConstant(std::u16string_view folded);
const Var& BuiltinConstantAt(int index);

}  // namespace vbs
