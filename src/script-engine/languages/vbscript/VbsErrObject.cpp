#include "VbsErrObject.h"

#include <array>

namespace vbs {

namespace {

enum : DISPID { kNumber = 0, kDescription = 1, kSource = 2, kHelpFile = 3, kHelpContext = 4, kClear = 5, kRaise = 6 };

const std::array<const char16_t*, 7> kNames = {u"number", u"description", u"source", u"helpfile", u"helpcontext",
                                               u"clear", u"raise"};

bool SameName(std::u16string_view a, const char16_t* lower) {
  std::size_t i = 0;
  for (; lower[i]; ++i) {
    if (i >= a.size()) return false;
    char16_t c = a[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lower[i]) return false;
  }
  return i == a.size();
}

// The arguments of a call, first first.
const VARIANT* Arg(DISPPARAMS* params, UINT index) {
  if (!params || index >= params->cArgs - params->cNamedArgs) return nullptr;
  const VARIANT* v = orvex::com::Deref(&params->rgvarg[params->cArgs - 1 - index]);
  if (v && v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND) return nullptr;  // left out
  return v;
}

HRESULT ReturnText(VARIANT* result, const std::u16string& text) {
  if (!result) return S_OK;
  result->vt = VT_BSTR;
  result->bstrVal = orvex::com::AllocBstr(text);
  return S_OK;
}

HRESULT ReturnLong(VARIANT* result, long value) {
  if (!result) return S_OK;
  result->vt = VT_I4;
  result->lVal = static_cast<LONG>(value);
  return S_OK;
}

}  // namespace

void ErrObject::Set(const Error& error) {
  m_number = error.number;
  m_description = error.description;
  m_source = error.source;
  m_helpFile.clear();
  m_helpContext = 0;
}

void ErrObject::Clear() {
  m_number = 0;
  m_description.clear();
  m_source.clear();
  m_helpFile.clear();
  m_helpContext = 0;
}

HRESULT ErrObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ErrObject::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT ErrObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT ErrObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT ErrObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (std::size_t k = 0; k < kNames.size(); ++k)
      if (SameName(orvex::com::OleView(names[i]), kNames[k])) ids[i] = static_cast<DISPID>(k);
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT ErrObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* exception, UINT*) {
  if (result) VariantInit(result);
  const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
  const VARIANT* value = put && params && params->cArgs > 0 ? orvex::com::Deref(&params->rgvarg[0]) : nullptr;
  auto text = [](const VARIANT* v) {
    VARIANT t;
    VariantInit(&t);
    std::u16string out;
    if (v && SUCCEEDED(VariantChangeType(&t, v, 0, VT_BSTR))) out = orvex::com::BstrView(t.bstrVal);
    VariantClear(&t);
    return out;
  };
  auto number = [](const VARIANT* v) {
    VARIANT t;
    VariantInit(&t);
    long out = 0;
    if (v && SUCCEEDED(VariantChangeType(&t, v, 0, VT_I4))) out = t.lVal;
    return out;
  };
  switch (id) {
    case kNumber:
      if (put) return m_number = number(value), S_OK;
      return ReturnLong(result, m_number);
    case kDescription:
      if (put) return m_description = text(value), S_OK;
      return ReturnText(result, m_description);
    case kSource:
      if (put) return m_source = text(value), S_OK;
      return ReturnText(result, m_source);
    case kHelpFile:
      if (put) return m_helpFile = text(value), S_OK;
      return ReturnText(result, m_helpFile);
    case kHelpContext:
      if (put) return m_helpContext = number(value), S_OK;
      return ReturnLong(result, m_helpContext);
    case kClear:
      Clear();
      return S_OK;
    case kRaise: {
      // Raise(number[, source[, description]]): the error leaves through the caller.
      const VARIANT* n = Arg(params, 0);
      if (!n) return DISP_E_PARAMNOTOPTIONAL;
      const long raised = number(n);
      const VARIANT* source = Arg(params, 1);
      const VARIANT* description = Arg(params, 2);
      if (exception) {
        *exception = EXCEPINFO{};
        exception->scode = (raised > 0 && raised < 0x10000) ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, raised)
                                                            : static_cast<SCODE>(raised);
        exception->wCode = 0;
        std::u16string describe = description ? text(description) : ErrorText(raised);
        if (describe.empty()) describe = Widen("Unknown runtime error");
        exception->bstrDescription = orvex::com::AllocBstr(describe);
        exception->bstrSource = orvex::com::AllocBstr(source ? text(source) : std::u16string());
      }
      return DISP_E_EXCEPTION;
    }
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace vbs
