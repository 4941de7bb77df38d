// Values of the VBScript interpreter: Automation variants owned by C++ objects, with the errors
// the language raises and the operators it applies to them.
#pragma once

#include <string>
#include <utility>

#include "platform/oleauto.h"

namespace vbs {

// Whether clearing a variant frees something (a string, an object reference, an array).
inline bool OwnsContent(VARTYPE t) {
  return !(t & VT_BYREF) && (t == VT_BSTR || t == VT_DISPATCH || t == VT_UNKNOWN || (t & VT_ARRAY));
}

// A variant that owns what it holds: copies duplicate strings and arrays (VBScript arrays are
// values), moves hand the content over. Plain numbers never reach the Automation functions.
class Var : public VARIANT {
 public:
  Var() { Reset(); }
  Var(const Var& other) {
    Reset();
    Copy(other);
  }
  Var(Var&& other) noexcept {
    *static_cast<VARIANT*>(this) = other;
    other.Reset();
  }
  explicit Var(const VARIANT& other) {
    Reset();
    Copy(other);
  }
  ~Var() {
    if (OwnsContent(vt)) VariantClear(this);
  }
  Var& operator=(const Var& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  Var& operator=(Var&& other) noexcept {
    if (this != &other) {
      Clear();
      *static_cast<VARIANT*>(this) = other;
      other.Reset();
    }
    return *this;
  }
  // Takes over the content of a variant the caller owns (which is left empty).
  static Var Adopt(VARIANT& v) {
    Var out;
    *static_cast<VARIANT*>(&out) = v;
    VariantInit(&v);
    return out;
  }
  void Copy(const VARIANT& other);  // raises "Out of memory" when a copy cannot be made
  void Clear() {
    if (OwnsContent(vt)) VariantClear(this);
    Reset();
  }

  static Var Int(int value);    // Integer when it fits 16 bits, else Long
  static Var Long(LONG value);
  static Var Double(double value);
  static Var Bool(bool value);
  static Var Str(std::u16string_view text);
  static Var Null();
  static Var Object(IDispatch* object);  // adds a reference; null is Nothing
  static Var Date(DATE value);

  bool IsEmpty() const { return vt == VT_EMPTY; }
  bool IsNull() const { return vt == VT_NULL; }
  bool IsObject() const { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }
  bool IsArray() const { return (vt & VT_ARRAY) != 0; }
  bool IsString() const { return vt == VT_BSTR; }
  std::u16string_view Text() const { return orvex::com::BstrView(bstrVal); }  // VT_BSTR only

 private:
  void Reset() {
    vt = VT_EMPTY;
    llVal = 0;
  }
};

// A run-time error of the language: its number, text and (when known) where it happened.
struct Error {
  long number = 0;
  std::u16string description;
  std::u16string source;
  int line = -1;            // of the whole text given to the engine, from 0
  int column = -1;
  std::u16string lineText;  // the text of that line
  bool reported = false;  // already reported by another engine the error came through
};

// Raises "Out of memory" when a string of `chars` characters could not be had now: a text built
// piece by piece asks before it grows, so that its result is refused before its copy is made.
void NeedText(std::size_t chars);
// Appends to such a text, asking for each larger block it moves to.
void AppendText(std::u16string& text, std::u16string_view more);

// Raises the run-time error of that number with its standard text (and an extra detail, for
// names: "Variable is undefined: 'x'").
[[noreturn]] void Raise(long number, std::u16string_view detail = {});
[[noreturn]] void RaiseHresult(HRESULT hr, std::u16string_view detail = {});
// The standard text of a run-time error number ("" when there is none).
std::u16string ErrorText(long number);

// ---- conversions (raise Type mismatch, Overflow, Invalid use of Null) ----
std::u16string ToText(const VARIANT& v);
double ToDouble(const VARIANT& v);
LONG ToLong(const VARIANT& v);
int ToInt(const VARIANT& v);  // Long range, for counts and indices
bool ToBool(const VARIANT& v);
DATE ToDate(const VARIANT& v);
// The value an object stands for (its default member); other values as they are.
Var ValueOf(const VARIANT& v);
// The same without a copy: the value itself (through a reference), or an object's default value
// kept in `holder`.
const VARIANT& PlainOf(const VARIANT& v, Var& holder);
bool IsNumeric(const VARIANT& v);  // numbers, booleans, dates and texts that read as numbers

// ---- operators ----
enum class Op {
  Add, Subtract, Multiply, Divide, IntDivide, Mod, Power, Concat,
  Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Is,
  And, Or, Xor, Eqv, Imp, Not, Negate, Plus,
};
Var Binary(Op op, const VARIANT& left, const VARIANT& right);
Var Unary(Op op, const VARIANT& operand);
// Comparison of two values as "=" does, for Select Case: -1, 0, 1, or 2 when Null is involved.
int Compare(const VARIANT& left, const VARIANT& right, bool text = false);

std::u16string Widen(const char* text);

}  // namespace vbs
