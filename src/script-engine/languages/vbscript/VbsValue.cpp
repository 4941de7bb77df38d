#include "VbsValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/scriptmemory.h"

namespace vbs {

namespace {

struct ErrorEntry {
  long number;
  const char* text;
};

// ErrorText searches this from the top. A number that is not listed gives an empty description,
// but Raise still throws with that number.
const ErrorEntry kErrors[] = {
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "This array is fixed or temporarily locked"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {17, "Can't perform requested operation"},
    {28, "Out of stack space"},
    {35, "Sub or Function not defined"},
    {48, "Error in loading DLL"},
    {51, "Internal error"},
    {91, "Object variable not set"},
    {92, "For loop not initialized"},
    {94, "Invalid use of Null"},
    {424, "Object required"},
    {429, "ActiveX component can't create object"},
    {438, "Object doesn't support this property or method"},
    {440, "Automation error"},
    {445, "Object doesn't support this action"},
    {446, "Object doesn't support named arguments"},
    {449, "Argument not optional"},
    {450, "Wrong number of arguments or invalid property assignment"},
    {451, "Object not a collection"},
    {500, "Variable is undefined"},
    {501, "Illegal assignment"},
    {505, "Invalid or unqualified reference"},
    {13000, "Unexpected error"},
};

// Empty counts as an integer because Numeric turns it into Integer 0.
bool IsIntegerType(VARTYPE t) { return t == VT_I2 || t == VT_I4 || t == VT_UI1 || t == VT_BOOL || t == VT_EMPTY; }

// The numeric rank of a type for the result of arithmetic: Integer < Long < Single < Double.
int Rank(VARTYPE t) {
  switch (t) {
    case VT_EMPTY:
    case VT_BOOL:
    case VT_UI1:
    case VT_I2: return 0;
    case VT_I4: return 1;
    case VT_R4: return 2;
    // Double and date share the top rank; Binary looks for dates separately, before the rank
    // decides the result type.
    default: return 3;
  }
}

// A plain number from a value (objects through their default member); Null stays Null.
Var Numeric(const VARIANT& v) {
  Var holder;
  const VARIANT& value = PlainOf(v, holder);
  switch (value.vt) {
    case VT_EMPTY: return Var::Int(0);
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_UI1: return Var(value);
    // True is -1, with all bits set, so True + 1 gives 0.
    case VT_BOOL: return Var::Int(value.boolVal ? -1 : 0);
    case VT_BSTR: {
      double number = 0;
      // A text becomes a Double even when it is whole: "2" + 3 is Double 5, not Integer 5. A text
      // that does not parse is a type mismatch, never 0.
      if (!orvex::com::ParseNumber(orvex::com::BstrView(value.bstrVal), &number)) Raise(13);
      return Var::Double(number);
    }
    default: Raise(13);
  }
}

// A result narrowed to the smallest of Integer, Long, Double that holds it, at least `rank`.
Var Narrow(double value, int rank) {
  // The rank is a floor and the value may push the type up. Two Integers giving 32768 become a
  // Long, and 2147483647 + 1 becomes a Double, while Long 1 + Integer 1 stays a Long because rank
  // 1 skips this line.
  if (rank <= 0 && value >= -32768 && value <= 32767) return Var::Int(static_cast<int>(value));
  if (rank <= 1 && value >= -2147483648.0 && value <= 2147483647.0) return Var::Long(static_cast<LONG>(value));
  if (!std::isfinite(value)) Raise(6);
  return Var::Double(value);
}

LONG RoundToLong(const VARIANT& v) {
  const double d = ToDouble(v);
  const double r = orvex::com::RoundHalfEven(d);
  // The range is tested after rounding (2.5 gives 2, 3.5 gives 4), so 2147483647.4 still fits. The
  // test is written in the negative so that NaN fails it too, since casting NaN to LONG is
  // undefined.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(6);
  return static_cast<LONG>(r);
}

// Only the letters A to Z fold; other letters keep their case and so still differ in a text
// comparison.
std::u16string FoldText(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

// Order is by UTF-16 code unit: "B" comes before "a" in the binary form, after it when `text`
// folds both sides.
int CompareText(std::u16string_view a, std::u16string_view b, bool text) {
  if (text) {
    const std::u16string fa = FoldText(a), fb = FoldText(b);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

bool IsNumberType(VARTYPE t) {
  return t == VT_I2 || t == VT_I4 || t == VT_R4 || t == VT_R8 || t == VT_DATE || t == VT_BOOL || t == VT_UI1;
}

// COM promises one IUnknown address per object, whichever interface was asked, so two different
// interface pointers to one object compare equal. Nothing yields null, which makes two Nothings
// identical.
IUnknown* IdentityOf(const VARIANT& v) {
  if (!(v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) || !v.punkVal) return nullptr;
  IUnknown* identity = nullptr;
  if (v.punkVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)) != S_OK) return v.punkVal;
  identity->Release();  // the object keeps it alive; only the address is compared
  return identity;
}

Var Logical(Op op, const VARIANT& a, const VARIANT& b) {
  const bool aNull = a.vt == VT_NULL, bNull = b.vt == VT_NULL;
  // Null does not spoil a Boolean pair: True Or Null is Boolean True, while -1 Or Null is Integer
  // -1.
  const bool boolean = (a.vt == VT_BOOL || aNull) && (b.vt == VT_BOOL || bNull);
  if (aNull || bNull) {
    // Three-valued logic: a known operand may decide the result alone.
    const VARIANT& known = aNull ? b : a;
    if (aNull && bNull) return Var::Null();
    // Zero clears every bit whatever the other side is, so 0 And Null is 0, but 5 And Null is
    // unknown and falls through to Null.
    if (op == Op::And && known.vt != VT_NULL && ToLong(known) == 0) return boolean ? Var::Bool(false) : Var::Int(0);
    if (op == Op::Or && known.vt != VT_NULL && ToLong(known) == -1) return boolean ? Var::Bool(true) : Var::Int(-1);
    // Imp is ~a | b and not symmetric: only a right side of -1 or, on the next line, a left side
    // of 0 settles it.
    if (op == Op::Imp && aNull && ToLong(b) == -1) return boolean ? Var::Bool(true) : Var::Int(-1);
    if (op == Op::Imp && bNull && ToLong(a) == 0) return boolean ? Var::Bool(true) : Var::Int(-1);
    return Var::Null();
  }
  // Fractions are rounded before the bits are combined: 2.5 And 3 works on 2 and 3 and gives 2, as
  // a Long because a Double took part.
  const LONG x = ToLong(a), y = ToLong(b);
  LONG r = 0;
  switch (op) {
    case Op::And: r = x & y; break;
    case Op::Or: r = x | y; break;
    case Op::Xor: r = x ^ y; break;
    case Op::Eqv: r = ~(x ^ y); break;
    case Op::Imp: r = ~x | y; break;
    default: break;
  }
  if (boolean) return Var::Bool(r != 0);
  // Both operands lie within 16 signed bits here, and bitwise operations on such values stay
  // there, so the cast loses nothing.
  if (Rank(a.vt) == 0 && Rank(b.vt) == 0) return Var::Int(static_cast<SHORT>(r));
  return Var::Long(r);
}

}  // namespace

std::u16string Widen(const char* text) {
  std::u16string out;
  // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a 0xFFxx
  // character.
  for (; *text; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

void Var::Copy(const VARIANT& other) {
  // Both sides must be free of owned content for the plain assignment. If this variant holds a
  // string, object or array, VariantCopy is needed to release it first, or it would leak. A
  // by-reference variant owns nothing, so the copy still points at the same variable.
  if (!OwnsContent(other.vt) && !OwnsContent(vt)) {
    *static_cast<VARIANT*>(this) = other;
    return;
  }
  if (FAILED(VariantCopy(this, &other))) Raise(7);
}

Var Var::Int(int value) {
  Var v;
  if (value >= -32768 && value <= 32767) {
    v.vt = VT_I2;
    v.iVal = static_cast<SHORT>(value);
  } else {
    v.vt = VT_I4;
    v.lVal = value;
  }
  return v;
}

Var Var::Long(LONG value) {
  Var v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

Var Var::Double(double value) {
  Var v;
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

Var Var::Bool(bool value) {
  Var v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

Var Var::Str(std::u16string_view text) {
  Var v;
  v.bstrVal = orvex::com::AllocBstr(text);
  // A null BSTR is a valid empty string, so only a null for non-empty text means that memory ran
  // out. The type is set after this check, so a throw leaves an Empty variant to destroy.
  if (!v.bstrVal && !text.empty()) Raise(7);
  v.vt = VT_BSTR;
  return v;
}

Var Var::Null() {
  Var v;
  v.vt = VT_NULL;
  return v;
}

Var Var::Object(IDispatch* object) {
  Var v;
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  if (object) object->AddRef();
  return v;
}

Var Var::Date(DATE value) {
  Var v;
  v.vt = VT_DATE;
  v.date = value;
  return v;
}

void Raise(long number, std::u16string_view detail) {
  Error error;
  error.number = number;
  error.description = ErrorText(number);
  if (!detail.empty()) error.description += u": '" + std::u16string(detail) + u"'";
  throw error;
}

void RaiseHresult(HRESULT hr, std::u16string_view detail) {
  // The cases need no break, because Raise never returns.
  switch (hr) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND: Raise(438, detail);
    case DISP_E_TYPEMISMATCH: Raise(13, detail);
    case DISP_E_BADPARAMCOUNT: Raise(450, detail);
    case DISP_E_PARAMNOTOPTIONAL: Raise(449, detail);
    case DISP_E_OVERFLOW: Raise(6, detail);
    case DISP_E_DIVBYZERO: Raise(11, detail);
    case DISP_E_BADINDEX: Raise(9, detail);
    case E_OUTOFMEMORY: Raise(7, detail);
    case REGDB_E_CLASSNOTREG:
    case CO_E_CLASSSTRING:
    case CO_E_DLLNOTFOUND: Raise(429, detail);
    default: break;
  }
  // Codes of the form 0x800Annnn carry a run-time error number in the low word: 0x800A01B6 gives
  // 0x1B6, which is 438.
  if ((static_cast<unsigned long>(hr) & 0xFFFF0000u) == 0x800A0000u) Raise(hr & 0xFFFF, detail);
  Error error;
  // Other codes keep the whole HRESULT as the error number and show it in hex, as in "Automation
  // error (0x80004005)".
  error.number = hr;
  char text[64];
  std::snprintf(text, sizeof text, "Automation error (0x%08X)", static_cast<unsigned>(hr));
  error.description = Widen(text);
  if (!detail.empty()) error.description += u": '" + std::u16string(detail) + u"'";
  throw error;
}

std::u16string ErrorText(long number) {
  for (const ErrorEntry& e : kErrors)
    if (e.number == number) return Widen(e.text);
  return std::u16string();
}

// The result refers either to the caller's value or to `holder`, so both must outlive its use.
// Passing the same holder for two operands would overwrite the first.
const VARIANT& PlainOf(const VARIANT& given, Var& holder) {
  const VARIANT* v = orvex::com::Deref(&given);
  if (!v) Raise(13);
  if (v->vt != VT_DISPATCH && v->vt != VT_UNKNOWN) return *v;
  holder = ValueOf(*v);
  return holder;
}

Var ValueOf(const VARIANT& given) {
  const VARIANT* v = orvex::com::Deref(&given);
  if (!v) Raise(13);
  if (v->vt != VT_DISPATCH && v->vt != VT_UNKNOWN) return Var(*v);
  IDispatch* object = nullptr;
  // Nothing has no default member to read and gets its own error, 91, before the pointer is used.
  if (!v->punkVal) Raise(91);
  if (v->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)) != S_OK) Raise(438);
  Var result;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Both flags are passed so that the default member may be a property or a method without
  // arguments.
  const HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, &result, nullptr, nullptr);
  // The reference is dropped before the checks below, because a throw would skip it. `result`
  // needs no such care: its destructor frees it.
  object->Release();
  if (FAILED(hr)) Raise(438);
  if (result.IsObject()) Raise(438);  // a default member must give a plain value
  return result;
}

std::u16string ToText(const VARIANT& given) {
  Var holder;
  const VARIANT& value = PlainOf(given, holder);
  if (value.vt == VT_NULL) Raise(94);
  if (value.vt == VT_BSTR) return std::u16string(orvex::com::BstrView(value.bstrVal));
  Var text;
  // Objects were already resolved by PlainOf, so the flag costs nothing here and keeps
  // VariantChangeType from reading a default member itself.
  const HRESULT hr = VariantChangeType(&text, &value, VARIANT_NOVALUEPROP, VT_BSTR);
  if (FAILED(hr)) RaiseHresult(hr);
  return std::u16string(text.Text());
}


double ToDouble(const VARIANT& given) {
  Var value = Numeric(given);
  if (value.vt == VT_NULL) Raise(94);
  // Numeric has already turned Empty and Booleans into Integers and texts into Doubles, so these
  // cases cover what it can return besides Null.
  switch (value.vt) {
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_R4: return value.fltVal;
    case VT_R8: return value.dblVal;
    case VT_DATE: return value.date;
    case VT_UI1: return value.bVal;
    default: Raise(13);
  }
}

LONG ToLong(const VARIANT& v) { return RoundToLong(v); }

int ToInt(const VARIANT& v) { return static_cast<int>(RoundToLong(v)); }

bool ToBool(const VARIANT& given) {
  Var holder;
  const VARIANT& value = PlainOf(given, holder);
  if (value.vt == VT_NULL) Raise(94);
  if (value.vt == VT_BOOL) return value.boolVal != 0;
  Var flag;
  const HRESULT hr = VariantChangeType(&flag, &value, VARIANT_NOVALUEPROP, VT_BOOL);
  if (FAILED(hr)) RaiseHresult(hr);
  return flag.boolVal != 0;
}

DATE ToDate(const VARIANT& given) {
  Var holder;
  const VARIANT& value = PlainOf(given, holder);
  if (value.vt == VT_NULL) Raise(94);
  if (value.vt == VT_DATE) return value.date;
  Var date;
  const HRESULT hr = VariantChangeType(&date, &value, VARIANT_NOVALUEPROP, VT_DATE);
  if (FAILED(hr)) RaiseHresult(hr);
  return date.date;
}

bool IsNumeric(const VARIANT& given) {
  const VARIANT* v = orvex::com::Deref(&given);
  if (!v) return false;
  // A date answers false although IsNumberType includes it, and Empty answers true. An object
  // answers false, as its default member is not read here.
  if (IsNumberType(v->vt) || v->vt == VT_EMPTY) return v->vt != VT_DATE;
  double number = 0;
  return v->vt == VT_BSTR && orvex::com::ParseNumber(orvex::com::BstrView(v->bstrVal), &number);
}

int Compare(const VARIANT& leftGiven, const VARIANT& rightGiven, bool text) {
  Var left = ValueOf(leftGiven), right = ValueOf(rightGiven);
  // The 2 lies outside the ordering, so a caller must test for it before looking at the sign.
  if (left.vt == VT_NULL || right.vt == VT_NULL) return 2;
  const bool leftText = left.vt == VT_BSTR, rightText = right.vt == VT_BSTR;
  if (leftText && rightText) return CompareText(left.Text(), right.Text(), text);
  if (leftText != rightText) {
    // A text meets a number: equal texts of numbers compare as numbers; an empty value is "".
    const Var& str = leftText ? left : right;
    const Var& other = leftText ? right : left;
    // Both sides may be tested alike because exactly one of them is the text; the Empty one must
    // not reach Text(), which reads the string pointer.
    if (other.vt == VT_EMPTY) return CompareText(left.IsEmpty() ? u"" : left.Text(), right.IsEmpty() ? u"" : right.Text(), text);
    double number = 0;
    // "abc" against 5 gives 1 and 5 against "abc" gives -1. A text that parses goes on as a
    // number, so "10" is greater than 9 although it sorts before "9" as text.
    if (!orvex::com::ParseNumber(str.Text(), &number)) return leftText ? 1 : -1;  // numbers sort first
    const double a = leftText ? number : ToDouble(left);
    const double b = leftText ? ToDouble(right) : number;
    return a < b ? -1 : a > b ? 1 : 0;
  }
  const double a = ToDouble(left), b = ToDouble(right);
  return a < b ? -1 : a > b ? 1 : 0;
}

namespace {

// The text of a value (Null: none), without a copy when it is one already.
std::u16string_view TextOf(const VARIANT& value, std::u16string& holder) {
  // Binary has already dealt with two Nulls, so a single Null adds nothing: "a" & Null is "a".
  if (value.vt == VT_NULL) return {};
  if (value.vt == VT_BSTR) return orvex::com::BstrView(value.bstrVal);
  // The returned view points into `holder`, which must therefore live as long as the view.
  holder = ToText(value);
  return holder;
}

// The texts of two values one after the other, made at once in the string that holds the result:
// a text doubled without end meets the script memory bound before any copy of it is made.
Var Joined(const VARIANT& left, const VARIANT& right) {
  std::u16string leftHolder, rightHolder;
  const std::u16string_view a = TextOf(left, leftHolder), b = TextOf(right, rightHolder);
  // SysAllocStringLen takes a UINT length; a larger sum would be cut by the cast and the copies
  // below would run past the block.
  if (a.size() + b.size() > std::numeric_limits<UINT>::max()) Raise(7);
  // With a null source the block is allocated and terminated but its characters are not set; the
  // two copies fill it completely.
  BSTR joined = SysAllocStringLen(nullptr, static_cast<UINT>(a.size() + b.size()));
  if (!joined) Raise(7);
  std::memcpy(joined, a.data(), a.size() * sizeof(char16_t));
  std::memcpy(joined + a.size(), b.data(), b.size() * sizeof(char16_t));
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = joined;
  // Adopt hands the finished string over as it is, where constructing a Var from the variant would
  // duplicate it.
  return Var::Adopt(text);
}

}  // namespace

void NeedText(std::size_t chars) {
  const unsigned share = orvex::CountingScriptShare();
  if (!share) return;
  // The cap of 2^40 characters keeps the doubling to bytes within long long, whatever size is
  // asked for.
  const long long bytes = static_cast<long long>(std::min<std::size_t>(chars, std::size_t{1} << 40)) * 2;
  if (!orvex::ChargeScriptMemory(share, bytes)) Raise(7);
  // The charge is only a probe and is given back at once, so nothing stays booked when this
  // returns.
  orvex::RefundScriptMemory(share, bytes);
}

void AppendText(std::u16string& text, std::u16string_view more) {
  const std::size_t size = text.size() + more.size();
  // The check runs only when the text must move to a larger block. With 100 characters in a
  // capacity of 100, adding 10 asks for 200, allowing for a string that doubles as it grows; an
  // append that fits asks nothing.
  if (size > text.capacity()) NeedText(std::max(size, 2 * text.capacity()));
  text += more;
}

Var Binary(Op op, const VARIANT& leftGiven, const VARIANT& rightGiven) {
  switch (op) {
    case Op::Is: {
      const VARIANT* a = orvex::com::Deref(&leftGiven);
      const VARIANT* b = orvex::com::Deref(&rightGiven);
      const bool aObject = a && (a->vt == VT_DISPATCH || a->vt == VT_UNKNOWN);
      const bool bObject = b && (b->vt == VT_DISPATCH || b->vt == VT_UNKNOWN);
      // Nothing passes this test, as it is an object type with a null pointer; Empty and plain
      // values do not.
      if (!aObject || !bObject) Raise(424);
      return Var::Bool(IdentityOf(*a) == IdentityOf(*b));
    }
    case Op::Concat: {
      Var leftHolder, rightHolder;
      const VARIANT& left = PlainOf(leftGiven, leftHolder);
      const VARIANT& right = PlainOf(rightGiven, rightHolder);
      if (left.vt == VT_NULL && right.vt == VT_NULL) return Var::Null();
      return Joined(left, right);
    }
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::Greater:
    case Op::LessEqual:
    case Op::GreaterEqual: {
      // Compare runs without its text flag, so these operators tell capitals from small letters.
      const int c = Compare(leftGiven, rightGiven);
      if (c == 2) return Var::Null();
      switch (op) {
        case Op::Equal: return Var::Bool(c == 0);
        case Op::NotEqual: return Var::Bool(c != 0);
        case Op::Less: return Var::Bool(c < 0);
        case Op::Greater: return Var::Bool(c > 0);
        case Op::LessEqual: return Var::Bool(c <= 0);
        default: return Var::Bool(c >= 0);
      }
    }
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp: {
      // Numeric comes first even for Booleans, so that a text which is no number raises a type
      // mismatch before any logic is applied.
      Var left = Numeric(leftGiven), right = Numeric(rightGiven);
      const VARIANT* a = orvex::com::Deref(&leftGiven);
      const VARIANT* b = orvex::com::Deref(&rightGiven);
      // Booleans keep their type through the conversion to a number.
      if (a && a->vt == VT_BOOL) left = Var::Bool(a->boolVal != 0);
      if (b && b->vt == VT_BOOL) right = Var::Bool(b->boolVal != 0);
      return Logical(op, left, right);
    }
    default: break;
  }
  if (op == Op::Add) {
    // Two texts join; otherwise "+" adds.
    Var left = ValueOf(leftGiven), right = ValueOf(rightGiven);
    if (left.IsNull() || right.IsNull()) return Var::Null();
    // "1" + "2" gives "12", but "1" + 2 passes both tests and is added below as Double 3.
    if (left.IsString() && (right.IsString() || right.IsEmpty())) return Binary(Op::Concat, left, right);
    if (right.IsString() && left.IsEmpty()) return Binary(Op::Concat, left, right);
  }
  Var left = Numeric(leftGiven), right = Numeric(rightGiven);
  if (left.IsNull() || right.IsNull()) return Var::Null();
  const int rank = std::max(Rank(left.vt), Rank(right.vt));
  // Only + and - keep the date type; a date times 2 comes out as a Double through its rank.
  const bool date = (left.vt == VT_DATE || right.vt == VT_DATE) && (op == Op::Add || op == Op::Subtract);
  // Working in double means that two Longs cannot overflow while being added; the type is chosen
  // afterwards from the true size of the result.
  const double a = ToDouble(left), b = ToDouble(right);
  double r = 0;
  switch (op) {
    case Op::Add: r = a + b; break;
    case Op::Subtract: r = a - b; break;
    case Op::Multiply: r = a * b; break;
    case Op::Divide:
      // 0 / 0 raises Overflow, any other value over 0 raises Division by zero. The quotient is a
      // Double even when whole: 6 / 3 is Double 2.
      if (b == 0) Raise(a == 0 ? 6 : 11);
      return Var::Double(a / b);
    case Op::Power: {
      const double p = std::pow(a, b);
      // NaN from two ordinary numbers means that no real result exists, as for (-1) ^ 0.5.
      if (std::isnan(p) && !std::isnan(a) && !std::isnan(b)) Raise(5);
      return Var::Double(p);
    }
    case Op::IntDivide:
    case Op::Mod: {
      const LONG x = RoundToLong(left), y = RoundToLong(right);
      if (y == 0) Raise(11);
      // This quotient, 2147483648, does not fit a LONG, and in C++ both / and % are undefined for
      // the pair, so it is answered without dividing.
      if (x == std::numeric_limits<LONG>::min() && y == -1) return op == Op::Mod ? Var::Int(0) : Var::Double(2147483648.0);
      const LONG q = op == Op::Mod ? x % y : x / y;
      return IsIntegerType(left.vt) && IsIntegerType(right.vt) && Rank(left.vt) == 0 && Rank(right.vt) == 0
                 ? Narrow(q, 0)
                 : Var::Long(q);
    }
    default: Raise(5);
  }
  if (date) return Var::Date(r);
  if (rank >= 2) return Var::Double(r);
  // Integer 200 * Integer 200 has rank 0 and gives 40000, which Narrow returns as a Long.
  return Narrow(r, rank);
}

Var Unary(Op op, const VARIANT& operand) {
  if (op == Op::Not) {
    const VARIANT* v = orvex::com::Deref(&operand);
    Var value = Numeric(operand);
    if (value.IsNull()) return Var::Null();
    // The original operand is checked because Numeric made True an Integer -1. Numbers flip their
    // bits instead: Not 5 is -6.
    if (v && v->vt == VT_BOOL) return Var::Bool(v->boolVal == 0);
    const LONG x = ToLong(value);
    return Rank(value.vt) == 0 ? Var::Int(static_cast<SHORT>(~x)) : Var::Long(~x);
  }
  Var value = Numeric(operand);
  if (value.IsNull()) return Var::Null();
  // Plus still converts: +"5" is Double 5 and +True is Integer -1.
  if (op == Op::Plus) return value;
  switch (value.vt) {
    // Negating as int lets -32768 become 32768, which Var::Int then returns as a Long.
    case VT_I2: return Var::Int(-static_cast<int>(value.iVal));
    // The lowest Long has no positive counterpart in 32 bits, so it moves to Double.
    case VT_I4: return value.lVal == std::numeric_limits<LONG>::min() ? Var::Double(2147483648.0) : Var::Long(-value.lVal);
    case VT_DATE: return Var::Date(-value.date);
    default: return Var::Double(-ToDouble(value));
  }
}

}  // namespace vbs
