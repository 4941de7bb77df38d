/*
 * Copies, clears and converts variants, and reads and writes numbers as text. A conversion first
 * follows references with Deref, then swaps an object for the value of its default member, and
 * then builds the result in ChangePlain, which goes through a double for numeric targets and
 * through UTF-16 text for strings. Results are completed in a local variant before the destination
 * is cleared, so source and destination may be the same and a failed conversion leaves the
 * destination as it was. Ownership follows the type tag: strings, arrays and objects belong to the
 * variant holding them, while anything marked VT_BYREF is borrowed.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/oleauto.h"

using orvex::com::Deref;

namespace {

// Turns each byte into one UTF-16 unit, which is enough for the ASCII that number formatting
// yields. The unsigned cast keeps a byte above 127 from being sign-extended.
std::u16string Widen(const char* text) {
  std::u16string out;
  for (; *text; ++text) out += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return out;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The result is a view into the caller's text and lives no longer than it.
std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only `a` is folded, and only A to Z, so `b` must be given in lower case. The last test refuses
// longer texts: "truex" does not equal "true".
bool EqualsNoCase(std::u16string_view a, const char* b) {
  std::size_t i = 0;
  for (; b[i]; ++i) {
    if (i >= a.size()) return false;
    char16_t c = a[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(b[i])) return false;
  }
  return i == a.size();
}

// A number held by a plain variant; false for texts, objects, arrays and null.
bool NumberOf(const VARIANT& v, double& out) {
  switch (v.vt) {
    case VT_EMPTY: out = 0; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_I4: out = v.lVal; return true;
    case VT_INT: out = v.intVal; return true;
    case VT_R4: out = v.fltVal; return true;
    case VT_R8: out = v.dblVal; return true;
    case VT_DATE: out = v.date; return true;
    // True counts as -1, the value of VARIANT_TRUE, whatever nonzero value the variant holds.
    case VT_BOOL: out = v.boolVal ? -1 : 0; return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_I1: out = v.cVal; return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_UI4: out = v.ulVal; return true;
    case VT_UINT: out = v.uintVal; return true;
    // A double is exact for integers up to 2^53; larger 64-bit values may be rounded here, which
    // is why TextOf prints them without coming this way.
    case VT_I8: out = static_cast<double>(v.llVal); return true;
    case VT_UI8: out = static_cast<double>(v.ullVal); return true;
    case VT_ERROR: out = v.scode; return true;
    default: return false;
  }
}

// Rounds before checking the range, so for a 16-bit target 32767.4 becomes 32767 and fits, while
// 32767.5 becomes 32768 and overflows. NaN and infinities are refused first, as casting them to an
// integer is undefined.
HRESULT ToInteger(double value, double low, double high, long long& out) {
  if (!std::isfinite(value)) return DISP_E_OVERFLOW;
  const double rounded = orvex::com::RoundHalfEven(value);
  if (rounded < low || rounded > high) return DISP_E_OVERFLOW;
  out = static_cast<long long>(rounded);
  return S_OK;
}

// The text of a plain variant.
HRESULT TextOf(const VARIANT& v, std::u16string& out) {
  switch (v.vt) {
    case VT_EMPTY: out.clear(); return S_OK;
    case VT_BSTR: out = orvex::com::BstrView(v.bstrVal); return S_OK;
    case VT_BOOL: out = v.boolVal ? u"True" : u"False"; return S_OK;
    case VT_DATE: out = orvex::com::FormatDate(v.date); return S_OK;
    // A float carries about seven decimal digits. Printed with 15, the float nearest 0.1 would
    // show as 0.100000001490116 instead of 0.1.
    case VT_R4: {
      char text[40];
      std::snprintf(text, sizeof text, "%.7G", static_cast<double>(v.fltVal));
      out = Widen(text);
      return S_OK;
    }
    case VT_R8: out = orvex::com::FormatDouble(v.dblVal); return S_OK;
    // The 64-bit types print straight from the integer: by way of a double, 9007199254740993 would
    // come out as 9007199254740992.
    case VT_I8: out = Widen(std::to_string(v.llVal).c_str()); return S_OK;
    case VT_UI8: out = Widen(std::to_string(v.ullVal).c_str()); return S_OK;
    default: break;
  }
  // What NumberOf still accepts here is integers of at most 32 bits, which pass through the double
  // unchanged. Null, objects and arrays end as a type mismatch.
  double number = 0;
  if (!NumberOf(v, number)) return DISP_E_TYPEMISMATCH;
  out = Widen(std::to_string(static_cast<long long>(number)).c_str());
  return S_OK;
}

// A number read from a plain variant, texts included.
HRESULT NumberFrom(const VARIANT& v, double& out) {
  if (NumberOf(v, out)) return S_OK;
  if (v.vt == VT_BSTR) {
    // Numeric reading comes first; the words "true" and "false" are tried after it, in any case
    // and with blanks around them, and give -1 and 0 as a boolean variant would.
    if (orvex::com::ParseNumber(orvex::com::BstrView(v.bstrVal), &out)) return S_OK;
    std::u16string_view text = Trim(orvex::com::BstrView(v.bstrVal));
    if (EqualsNoCase(text, "true")) return out = -1, S_OK;
    if (EqualsNoCase(text, "false")) return out = 0, S_OK;
    return DISP_E_TYPEMISMATCH;
  }
  return DISP_E_TYPEMISMATCH;
}

// Expects a source already dereferenced, and a result that owns nothing, since VariantInit
// overwrites it without releasing. The type tag is set only once the value is in place, so after a
// failure the caller can clear the result.
HRESULT ChangePlain(VARIANT& result, const VARIANT& source, VARTYPE type) {
  VariantInit(&result);
  if (source.vt == VT_NULL) {
    if (type == VT_NULL) return result.vt = VT_NULL, S_OK;
    return DISP_E_TYPEMISMATCH;
  }
  if ((source.vt & VT_ARRAY) && type != source.vt) return DISP_E_TYPEMISMATCH;
  double number = 0;
  long long integer = 0;
  HRESULT hr = S_OK;
  switch (type) {
    case VT_EMPTY: return S_OK;
    case VT_NULL: result.vt = VT_NULL; return S_OK;
    case VT_BSTR: {
      std::u16string text;
      if (FAILED(hr = TextOf(source, text))) return hr;
      result.bstrVal = orvex::com::AllocBstr(text);
      // A null BSTR stands for the empty text, so a null pointer counts as a failed allocation
      // only when there was text to store.
      if (!result.bstrVal && !text.empty()) return E_OUTOFMEMORY;
      result.vt = VT_BSTR;
      return S_OK;
    }
    case VT_BOOL:
      if (FAILED(hr = NumberFrom(source, number))) return hr;
      result.vt = VT_BOOL;
      result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case VT_DATE:
      // Text is tried as a date first and as a day number only if that fails. ParseDate writes
      // straight into the result, whose tag stays VT_EMPTY until it succeeds.
      if (source.vt == VT_BSTR && orvex::com::ParseDate(orvex::com::BstrView(source.bstrVal), &result.date))
        return result.vt = VT_DATE, S_OK;
      if (FAILED(hr = NumberFrom(source, number))) return hr;
      // The limits are the day numbers of the years 100 to 9999. The upper one is exclusive, so
      // 2958465.75, the evening of the last day, is still accepted.
      if (!std::isfinite(number) || number < -657434.0 || number >= 2958466.0) return DISP_E_OVERFLOW;
      result.vt = VT_DATE;
      result.date = number;
      return S_OK;
    case VT_R8:
      if (FAILED(hr = NumberFrom(source, number))) return hr;
      result.vt = VT_R8;
      result.dblVal = number;
      return S_OK;
    case VT_R4:
      if (FAILED(hr = NumberFrom(source, number))) return hr;
      // Only finite values too large for a float overflow, such as 1e39; infinities and NaN carry
      // over as they are.
      if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      result.vt = VT_R4;
      result.fltVal = static_cast<float>(number);
      return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI1:
    case VT_I8: {
      if (FAILED(hr = NumberFrom(source, number))) return hr;
      // The 64-bit limits lie slightly inside the true range of about 9.223e18, so the cast in
      // ToInteger cannot overflow. VT_I4 and VT_INT share the 32-bit limits.
      const double low = type == VT_I2 ? -32768.0 : type == VT_UI1 ? 0.0 : type == VT_I8 ? -9.2e18 : -2147483648.0;
      const double high = type == VT_I2 ? 32767.0 : type == VT_UI1 ? 255.0 : type == VT_I8 ? 9.2e18 : 2147483647.0;
      if (FAILED(hr = ToInteger(number, low, high, integer))) return hr;
      result.vt = type;
      if (type == VT_I2) result.iVal = static_cast<SHORT>(integer);
      else if (type == VT_UI1) result.bVal = static_cast<BYTE>(integer);
      else if (type == VT_I8) result.llVal = integer;
      else result.lVal = static_cast<LONG>(integer);
      return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (source.vt != VT_DISPATCH && source.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
      // A null object converts to a null pointer of the other type, without a call through it.
      if (!source.punkVal) {
        result.vt = type;
        result.punkVal = nullptr;
        return S_OK;
      }
      // QueryInterface hands back a reference that the result then owns. If it is refused the tag
      // stays VT_EMPTY, so clearing the result releases nothing.
      return source.punkVal->QueryInterface(type == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                            reinterpret_cast<void**>(&result.punkVal)) == S_OK
                 ? (result.vt = type, S_OK)
                 : DISP_E_TYPEMISMATCH;
    case VT_VARIANT:
      return VariantCopy(&result, &source);
    default:
      return DISP_E_BADVARTYPE;
  }
}

// An object converts through the value its default member gives.
HRESULT DefaultValue(const VARIANT& source, VARIANT& value) {
  // Calls the default member as a property get without arguments. Every failure comes back as a
  // type mismatch, so the object's own error code does not reach the caller.
  VariantInit(&value);
  IDispatch* object = source.vt == VT_DISPATCH ? source.pdispVal : nullptr;
  if (source.vt == VT_UNKNOWN && source.punkVal)
    if (source.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)) != S_OK) object = nullptr;
  if (!object) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                              nullptr, nullptr);
  // Only the VT_UNKNOWN case obtained a reference of its own through QueryInterface; for
  // VT_DISPATCH the pointer is borrowed from the source and must not be released.
  if (source.vt == VT_UNKNOWN) object->Release();
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) {  // one level only
    VariantClear(&value);
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

}  // namespace

// Overwrites without releasing, so it is meant for a variant that holds nothing yet; one that owns
// something needs VariantClear.
void VariantInit(VARIANTARG* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->llVal = 0;
}

// A by-reference variant merely forgets its pointer. If the array inside is locked, the error is
// returned and the variant keeps it. After success the variant is empty, so clearing it again does
// no harm.
HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source) {
  if (!dest || !source) return E_INVALIDARG;
  if (dest == source) return S_OK;
  // The duplicate is finished before dest is cleared. That keeps dest intact on failure, and lets
  // source lie inside something dest owns, such as an element of its array. A by-reference source
  // is copied as the bare pointer.
  VARIANT copy = *source;
  if (!(source->vt & VT_BYREF)) {
    if (source->vt & VT_ARRAY) {
      if (source->parray) {
        HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (source->vt == VT_BSTR) {
      if (source->bstrVal) {
        // Copied by length rather than up to the first NUL, so texts with embedded NULs survive.
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
      }
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
      source->punkVal->AddRef();
    }
  }
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* source) {
  if (!dest || !source) return E_INVALIDARG;
  const VARIANT* value = Deref(source);
  if (!value) return E_INVALIDARG;
  if (value == source) return VariantCopy(dest, source);
  // Goes through a local copy because the value referred to may lie in what dest owns, and
  // clearing dest first would destroy it.
  VARIANT copy;
  VariantInit(&copy);
  HRESULT hr = VariantCopy(&copy, value);
  if (FAILED(hr)) return hr;
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE type) {
  return VariantChangeTypeEx(dest, source, LOCALE_USER_DEFAULT, flags, type);
}

// The locale is ignored, so VariantChangeType gives the same results as this.
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* source, LCID, USHORT flags, VARTYPE type) {
  if (!dest || !source) return E_INVALIDARG;
  const VARIANT* value = Deref(source);
  if (!value) return DISP_E_TYPEMISMATCH;
  VARIANT object;
  VariantInit(&object);
  const bool isObject = value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN;
  // Objects asked for as an object or as a variant keep their identity; other targets need the
  // default member's value, held in `object` until ChangePlain has taken its own copy.
  if (isObject && type != VT_DISPATCH && type != VT_UNKNOWN && type != VT_VARIANT) {
    if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
    HRESULT hr = DefaultValue(*value, object);
    if (FAILED(hr)) return hr;
    value = &object;
  }
  VARIANT result;
  HRESULT hr = ChangePlain(result, *value, type);
  VariantClear(&object);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  VariantClear(dest);
  *dest = result;
  return S_OK;
}

namespace orvex::com {

// Follows at most four references to variants, so a variant that refers to itself cannot loop for
// ever; past that the result may still be by reference. Null comes back for a null pointer on the
// way or an unsupported type.
const VARIANT* Deref(const VARIANT* v) {
  // A by-reference variant designating a variant may itself be by reference once more.
  for (int depth = 0; v && (v->vt & VT_BYREF) && depth < 4; ++depth) {
    if ((v->vt & ~VT_BYREF) != VT_VARIANT) {
      // A by-reference scalar: read through its pointer into a per-thread holder.
      thread_local VARIANT scalar;
      // Initialised rather than cleared, because the holder only borrows strings, arrays and
      // objects from where the reference points.
      VariantInit(&scalar);
      const VARTYPE type = v->vt & ~VT_BYREF;
      if (!v->byref) return nullptr;
      scalar.vt = type;
      switch (type) {
        case VT_I2: scalar.iVal = *v->piVal; break;
        case VT_I4: scalar.lVal = *v->plVal; break;
        case VT_R4: scalar.fltVal = *v->pfltVal; break;
        case VT_R8: scalar.dblVal = *v->pdblVal; break;
        case VT_BOOL: scalar.boolVal = *v->pboolVal; break;
        case VT_DATE: scalar.date = *v->pdate; break;
        case VT_BSTR: scalar.bstrVal = *v->pbstrVal; break;
        case VT_DISPATCH: scalar.pdispVal = *v->ppdispVal; break;
        case VT_UNKNOWN: scalar.punkVal = *v->ppunkVal; break;
        case VT_UI1: scalar.bVal = *v->pbVal; break;
        default:
          if (type & VT_ARRAY) {
            scalar.parray = *v->pparray;
            break;
          }
          return nullptr;
      }
      // Valid until the next by-reference scalar is read on this thread. Callers copy from it and
      // must not clear it, or they would free what the original owner still holds.
      return &scalar;
    }
    v = v->pvarVal;
  }
  return v;
}

// 2.5 has floor 2, which is even, and gives 2; 3.5 gives 4. For -2.5 the floor is -3, which is
// odd, so the result is -2.
double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::u16string FormatDouble(double value) {
  if (value == 0) return u"0";  // also -0
  if (std::isnan(value)) return u"NaN";
  if (std::isinf(value)) return value > 0 ? u"Infinity" : u"-Infinity";
  char text[40];
  // Fifteen digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. From 1E+15 upwards the
  // exponent form is used.
  std::snprintf(text, sizeof text, "%.15G", value);
  // "1.5E+020" style exponents do not occur here; C prints at least two exponent digits.
  return Widen(text);
}

bool ParseNumber(std::u16string_view text, double* value) {
  text = Trim(text);
  if (text.empty() || !value) return false;
  // A bare "&H" is too short for this branch and fails in the decimal one, which finds no digits.
  if (text.size() > 2 && text[0] == u'&' && (text[1] == u'H' || text[1] == u'h' || text[1] == u'O' || text[1] == u'o')) {
    const bool hex = text[1] == u'H' || text[1] == u'h';
    unsigned long long number = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
      const char16_t c = text[i];
      int digit = -1;
      if (c >= u'0' && c <= u'9') digit = c - u'0';
      else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
      else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
      if (digit < 0 || (!hex && digit > 7)) return false;
      number = number * (hex ? 16 : 8) + static_cast<unsigned>(digit);
      // Tested after each digit, so the accumulator cannot overflow however long the text is.
      // "&HFF" gives 255 and "&O17" gives 15.
      if (number > 0xFFFFFFFFull) return false;
    }
    // Eight hexadecimal digits read as a 32-bit two's complement number, as literals do.
    *value = number > 0x7FFFFFFF ? static_cast<double>(static_cast<std::int32_t>(number)) : static_cast<double>(number);
    return true;
  }
  // The number is rebuilt in plain ASCII so that strtod sees nothing but checked characters. That
  // shuts out forms it would take by itself, such as "inf" or "0x10", and lets a D exponent pass
  // as E: "1.5D3" becomes "1.5E3", or 1500.
  std::string ascii;
  std::size_t i = 0;
  auto digits = [&]() {
    std::size_t start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ascii += static_cast<char>(text[i++]);
    return i - start;
  };
  if (text[i] == u'+' || text[i] == u'-') ascii += static_cast<char>(text[i++]);
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == u'.') {
    ascii += '.';
    ++i;
    mantissa += digits();
  }
  // Digits may stand on either side of the point, so "5." and ".5" are numbers, but a lone sign or
  // point is not.
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
    ascii += 'E';
    ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii += static_cast<char>(text[i++]);
    if (digits() == 0) return false;
  }
  if (i != text.size()) return false;
  *value = std::strtod(ascii.c_str(), nullptr);
  return true;
}

}  // namespace orvex::com
