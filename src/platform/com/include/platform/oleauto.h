// Automation values: system strings (BSTR), variants, safe arrays and dispatch parameters, with
// the conversions every script engine and host shares. Conversions follow the script languages'
// rules: numbers print with up to 15 significant digits, booleans as "True"/"False", dates as
// "yyyy-mm-dd hh:mm:ss" (the date or the time left out when it is zero), texts read as numbers
// when they hold one (decimal, "&H" hexadecimal, "&O" octal) and round half to even.
#pragma once

#include <string>
#include <string_view>

#include "platform/com.h"
#include "platform/cstring.h"

using BSTR = OLECHAR*;
using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using DATE = double;  // days since 1899-12-30, the fraction the time of day

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

// One-dimension-or-more array of variants (the only element type used here), bounds per
// dimension in the order they were declared.
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];  // cDims entries
};
#define FADF_VARIANT 0x0800
#define FADF_FIXEDSIZE 0x0010

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
    char cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
  };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

#define V_VT(v) ((v)->vt)
#define V_ISBYREF(v) (((v)->vt & VT_BYREF) != 0)

struct DISPPARAMS {
  VARIANTARG* rgvarg;  // the arguments, last first
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

// The enumerator a collection hands out for its DISPID_NEWENUM member: For Each walks it.
extern const IID IID_IEnumVARIANT;
struct IEnumVARIANT : IUnknown {
  // Copies up to `count` values into `values` (which the caller clears); S_FALSE when fewer were left.
  virtual HRESULT Next(ULONG count, VARIANT* values, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** copy) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

// ---- system strings: length-counted UTF-16, NUL-terminated; a null BSTR is the empty text ----
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // text may be null: uninitialised room
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
int SysReAllocString(BSTR* target, const OLECHAR* text);

// ---- variants ----
#define VARIANT_NOVALUEPROP 0x0001
#define VARIANT_ALPHABOOL 0x0002

void VariantInit(VARIANTARG* v);
HRESULT VariantClear(VARIANTARG* v);
// Deep copy: strings and arrays are duplicated, objects get a reference.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source);
// As VariantCopy, with a by-reference source copied as the value it designates.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* source);
// Converts to `type` (a plain type, not by reference). Objects convert through their default
// member unless VARIANT_NOVALUEPROP is given. dest may be source.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE type);
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* source, LCID lcid, USHORT flags, VARTYPE type);

// ---- safe arrays of variants ----
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dims, SAFEARRAYBOUND* bounds);  // type VT_VARIANT only
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);
UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);  // dim counts from 1
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// The element at the indices (one per dimension, in declaration order), or null when an index is
// outside its bounds.
VARIANT* SafeArrayElement(SAFEARRAY* array, const LONG* indices);
ULONG SafeArrayCount(SAFEARRAY* array);  // every element, all dimensions
// Resizes the last dimension (the one ReDim Preserve may change); new elements are empty.
HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* lastBound);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);

// ---- dates ----
bool DateFromParts(int year, int month, int day, int hour, int minute, int second, DATE* date);
// Fields of a date; false for a date outside years 100..9999.
struct DateParts {
  int year, month, day, hour, minute, second, weekday;  // weekday 1 = Sunday
};
bool DateToParts(DATE date, DateParts* parts);

namespace orvex::com {
// Helpers around the conversions, for code that holds texts as CString (UTF-8).
BSTR AllocBstr(std::u16string_view text);
BSTR AllocBstr(const char* utf8);
std::u16string_view BstrView(BSTR text);
CString BstrToString(BSTR text);
// A NUL-terminated UTF-16 text that need not be a system string (names, ProgIDs).
std::u16string_view OleView(LPCOLESTR text);
CString OleToString(LPCOLESTR text);
// The text of a number, a date or a boolean as the conversions write it.
std::u16string FormatDouble(double value);
std::u16string FormatDate(DATE date);
// Reads a number from text (leading and trailing blanks allowed); false when it is none.
bool ParseNumber(std::u16string_view text, double* value);
bool ParseDate(std::u16string_view text, DATE* date);
// Rounds half to even, as every conversion to an integer does.
double RoundHalfEven(double value);
// The variant a by-reference variant designates (itself otherwise), without copying.
const VARIANT* Deref(const VARIANT* v);
}  // namespace orvex::com

// Owns one variant: cleared on destruction and before each assignment.
class CComVariant : public VARIANT {
 public:
  CComVariant() { VariantInit(this); }
  CComVariant(const CComVariant& other) {
    VariantInit(this);
    VariantCopy(this, &other);
  }
  explicit CComVariant(const VARIANT& other) {
    VariantInit(this);
    VariantCopy(this, &other);
  }
  ~CComVariant() { VariantClear(this); }
  CComVariant& operator=(const CComVariant& other) {
    if (this != &other) VariantCopy(this, &other);
    return *this;
  }
  void Clear() { VariantClear(this); }
};
