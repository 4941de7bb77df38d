#include "DispArgs.h"

#include <cstring>
#include <new>

#include "IScript.h"

// Every argument counts, the value of a property put (the named one, first in the array) too:
// an item write "Item(3) = x" reads as "is".
int ParseDispParams(const DISPPARAMS* params, const char* format, va_list values) {
  const UINT count = params ? params->cArgs : 0;
  UINT taken = 0;
  UINT required = 0;
  bool optional = false;
  const char* letter = format ? format : "";
  for (; *letter && taken < count; ++letter) {
    if (*letter == '|') {
      optional = true;
      required = taken;
      continue;
    }
    if (!std::strchr("bdfhiso", *letter)) continue;  // not a converting letter: skipped
    // Arguments come last first; scripts pass variables by reference.
    const VARIANT* arg = orvex::com::Deref(&params->rgvarg[params->cArgs - 1 - taken]);
    if (!arg) return 0;
    switch (*letter) {
      case 'b':
        if (arg->vt != VT_BOOL) return 0;
        *va_arg(values, int*) = arg->boolVal ? 1 : 0;
        break;
      case 'd':
        if (arg->vt != VT_R8) return 0;
        *va_arg(values, double*) = arg->dblVal;
        break;
      case 'f':
        if (arg->vt != VT_R4) return 0;
        *va_arg(values, float*) = arg->fltVal;
        break;
      case 'h':
        if (arg->vt == VT_I2) *va_arg(values, short*) = arg->iVal;
        else if (arg->vt == VT_I4) *va_arg(values, short*) = static_cast<short>(arg->lVal & 0xFFFF);
        else return 0;
        break;
      case 'i':
        if (arg->vt == VT_I2) *va_arg(values, int*) = arg->iVal;
        else if (arg->vt == VT_I4) *va_arg(values, int*) = arg->lVal;
        else return 0;
        break;
      case 's':
        if (arg->vt != VT_BSTR) return 0;
        *va_arg(values, CString*) = orvex::com::BstrToString(arg->bstrVal);
        break;
      case 'o':
        if (arg->vt != VT_VARIANT) return 0;
        va_arg(values, void*);
        break;
    }
    ++taken;
  }
  if (optional || *letter == '|') return taken >= (optional ? required : taken) ? 1 : 0;
  return *letter == '\0' ? 1 : 0;
}

int ParseDispParamsList(const DISPPARAMS* params, const char* format, ...) {
  va_list values;
  va_start(values, format);
  const int ok = ParseDispParams(params, format, values);
  va_end(values);
  return ok;
}

int BuildDispParams(DISPPARAMS* params, const VARIANT* self, const char* format, va_list values) {
  if (!params) return 0;
  *params = DISPPARAMS{nullptr, nullptr, 0, 0};
  const char* letters = format ? format : "";
  const UINT count = static_cast<UINT>(std::strlen(letters)) + (self ? 1 : 0);
  if (count == 0) return 1;
  auto* args = new (std::nothrow) VARIANT[count];
  if (!args) return 0;
  for (UINT i = 0; i < count; ++i) VariantInit(&args[i]);
  UINT slot = count;  // first argument in the last element
  if (self) VariantCopy(&args[--slot], self);
  for (const char* letter = letters; *letter; ++letter) {
    VARIANT& arg = args[--slot];
    switch (*letter) {
      case 'b':
        arg.vt = VT_BOOL;
        arg.boolVal = va_arg(values, int) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case 'd':
        arg.vt = VT_R8;
        arg.dblVal = va_arg(values, double);
        break;
      case 'f': {
        const std::int32_t bits = va_arg(values, std::int32_t);
        arg.vt = VT_R4;
        std::memcpy(&arg.fltVal, &bits, sizeof bits);
        break;
      }
      case 'h':
        arg.vt = VT_I2;
        arg.iVal = static_cast<SHORT>(va_arg(values, int));
        break;
      case 'i':
        arg.vt = VT_I4;
        arg.lVal = va_arg(values, int);
        break;
      case 's': {
        const CString* text = va_arg(values, const CString*);
        arg.vt = VT_BSTR;
        arg.bstrVal = orvex::com::AllocBstr(text ? text->c_str() : "");
        break;
      }
      case 'O': {
        auto* value = static_cast<VARIANT*>(va_arg(values, void*));
        if (value) {
          arg.vt = VT_BYREF | VT_VARIANT;
          arg.pvarVal = value;
        }
        break;
      }
      default:
        for (UINT i = 0; i < count; ++i) VariantClear(&args[i]);
        delete[] args;
        return 0;
    }
  }
  params->rgvarg = args;
  params->cArgs = count;
  return 1;
}

void FreeDispParams(DISPPARAMS* params) {
  if (!params || !params->rgvarg) return;
  for (UINT i = 0; i < params->cArgs; ++i) VariantClear(&params->rgvarg[i]);
  delete[] params->rgvarg;
  params->rgvarg = nullptr;
  params->cArgs = 0;
}
