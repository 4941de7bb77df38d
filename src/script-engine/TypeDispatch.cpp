#include "TypeDispatch.h"

#include <cstdio>
#include <string>

#include "DispArgs.h"
#include "TypeImpl.h"

const IID IID_CTypeDispatch = {0x3D9E6B21, 0x8C47, 0x4A5E, {0xB2, 0x0F, 0x61, 0x93, 0xDA, 0x14, 0x7C, 0x58}};

namespace {

// Entry i is identifier i + 1: identifier 0 is the default member, which no entry is.
constexpr DISPID kItemId = 0x40000000;        // "Item" of a collection without an Item entry
constexpr DISPID kFirstItemId = -0x100000;    // item n is kFirstItemId - n, clear of the reserved ids
constexpr long kMaxItem = 0x7FEFFFFF;

bool IsItemId(DISPID id) { return id <= kFirstItemId; }
int ItemIndexOf(DISPID id) { return static_cast<int>(kFirstItemId - id); }

bool EqualNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

}  // namespace

CTypeDispatch::CTypeDispatch(ITypeImpl* object, bool owns) : m_object(object), m_owns(owns) {}

CTypeDispatch::~CTypeDispatch() {
  if (m_owns) delete m_object;
}

void CTypeDispatch::Destroy() { delete this; }

HRESULT CTypeDispatch::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IDispatchEx lets the engines tell methods from properties and look names up without case.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IDispatchEx || iid == IID_CTypeDispatch) {
    *object = static_cast<IDispatchEx*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CTypeDispatch::AddRef() { return ++m_refs; }

ULONG CTypeDispatch::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CTypeDispatch::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}

HRESULT CTypeDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

bool CTypeDispatch::IsCollection() {
  CTypeInfo* count = m_object->GetTypeInfo("Count");
  return count && count->IsProperty() && !count->IsHidden();
}

DISPID CTypeDispatch::EntryId(const char* name, bool ignoreCase) {
  int index = m_object->GetIdxOfName(name);
  if (index < 0 && ignoreCase) {
    const int count = m_object->GetTypeCount();
    for (int i = 0; i < count && index < 0; ++i)
      if (EqualNoCase(m_object->GetNameOfIdx(i), name)) index = i;
  }
  if (index < 0) return DISPID_UNKNOWN;
  CTypeInfo* entry = m_object->GetTypeInfo(index);
  if (!entry || entry->IsHidden()) return DISPID_UNKNOWN;
  return index + 1;
}

DISPID CTypeDispatch::Lookup(const CString& name, bool ignoreCase) {
  DISPID id = EntryId(name, ignoreCase);
  if (id != DISPID_UNKNOWN) return id;
  if (name == "length") return EntryId("Count", false);
  const bool hasItem = EntryId("Item", false) != DISPID_UNKNOWN;
  if (!hasItem && IsCollection() && (name == "Item" || (ignoreCase && EqualNoCase(name, "Item")))) return kItemId;
  // A numeric name addresses an item.
  long n = -1;
  char rest = 0;
  if (std::sscanf(name.c_str(), "%ld%c", &n, &rest) == 1 && n >= 0 && n <= kMaxItem && (hasItem || IsCollection()))
    return kFirstItemId - static_cast<DISPID>(n);
  return DISPID_UNKNOWN;
}

HRESULT CTypeDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = Lookup(orvex::com::OleToString(names[i]), false);
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CTypeDispatch::GetDispID(const OLECHAR* name, DWORD flags, DISPID* id) {
  if (!id) return E_POINTER;
  *id = name ? Lookup(orvex::com::OleToString(name), (flags & fdexNameCaseInsensitive) != 0) : DISPID_UNKNOWN;
  return *id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT CTypeDispatch::Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT*) {
  return InvokeEx(id, lcid, flags, params, result, exception, nullptr);
}

// Reads or writes an item: with the index given by the member name, or read from the arguments.
HRESULT CTypeDispatch::ItemAccess(WORD flags, DISPPARAMS* params, VARIANT* result, int index, bool indexGiven) {
  if (flags & DISPATCH_PROPERTYGET || (!(flags & DISPATCH_PROPERTYPUT) && (flags & DISPATCH_METHOD))) {
    if (!indexGiven && !ParseDispParamsList(params, "i", &index)) return S_FALSE;
    CString text;
    if (!m_object->ArrGetItem(index, text)) return S_FALSE;
    if (result) {
      VariantClear(result);
      result->vt = VT_BSTR;
      result->bstrVal = orvex::com::AllocBstr(text.c_str());
    }
    return S_OK;
  }
  if (flags & DISPATCH_PROPERTYPUT) {
    CString text;
    const bool parsed = indexGiven ? ParseDispParamsList(params, "s", &text) : ParseDispParamsList(params, "is", &index, &text);
    if (!parsed || !m_object->ArrSetItem(index, text)) return S_FALSE;
    return S_OK;
  }
  return S_FALSE;
}

HRESULT CTypeDispatch::InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                IServiceProvider*) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if (id == DISPID_VALUE) return S_FALSE;  // no default member
  if (IsItemId(id)) return ItemAccess(flags, params, result, ItemIndexOf(id), true);
  if (id == kItemId) return ItemAccess(flags, params, result, 0, false);
  CTypeInfo* entry = id > 0 ? m_object->GetTypeInfo(static_cast<int>(id - 1)) : nullptr;
  if (!entry) return S_FALSE;
  if (entry->IsExternal()) return S_FALSE;  // no wrapped COM controls exist here
  if (entry->GetName() == "Item") return ItemAccess(flags, params, result, 0, false);
  if (entry->IsHidden()) return DISP_E_UNKNOWNNAME;
  if (flags & DISPATCH_PROPERTYGET) return GetProperty(entry, params, result);
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (params->cArgs < 1) return S_FALSE;
    return PutProperty(entry, &params->rgvarg[0]);
  }
  if (flags & DISPATCH_METHOD) return CallMethod(entry, params, result);
  return S_FALSE;
}

HRESULT CTypeDispatch::GetProperty(CTypeInfo* entry, DISPPARAMS* params, VARIANT* result) {
  if (!result) return S_FALSE;
  VariantClear(result);
  if (entry->IsMethod()) {
    void* holder = result;
    const int ok = entry->CallMethod(m_object, params, entry->GetFormat(), holder);
    if (holder && holder != result) VariantCopy(result, static_cast<VARIANT*>(holder));
    return ok ? S_OK : S_FALSE;
  }
  if (!entry->IsProperty()) return S_FALSE;
  std::u16string text;
  if (entry->HasGetter()) {
    if (!entry->CallGetter(m_object, text)) return S_FALSE;
  } else {
    text = entry->getPropAsString(m_object);
  }
  result->vt = VT_BSTR;
  result->bstrVal = orvex::com::AllocBstr(text);
  return S_OK;
}

HRESULT CTypeDispatch::PutProperty(CTypeInfo* entry, VARIANT* value) {
  if (!entry->IsProperty() || !entry->HasSetter()) return S_FALSE;
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, value, 0, VT_BSTR))) return S_FALSE;
  const std::u16string copy(orvex::com::BstrView(text.bstrVal));
  VariantClear(&text);
  return entry->CallSetter(m_object, copy) ? S_OK : S_FALSE;
}

HRESULT CTypeDispatch::CallMethod(CTypeInfo* entry, DISPPARAMS* params, VARIANT* result) {
  if (!entry->IsMethod() || !entry->HasHandler()) return S_FALSE;
  VARIANT temporary;
  VariantInit(&temporary);
  VARIANT* target = result ? result : &temporary;
  VariantInit(target);
  void* holder = target;
  const int ok = entry->CallMethod(m_object, params, entry->GetFormat(), holder);
  if (ok && holder && holder != target) VariantCopy(target, static_cast<VARIANT*>(holder));
  VariantClear(&temporary);
  return ok ? S_OK : S_FALSE;
}

HRESULT CTypeDispatch::DeleteMemberByName(const OLECHAR*, DWORD) { return S_FALSE; }
HRESULT CTypeDispatch::DeleteMemberByDispID(DISPID) { return S_FALSE; }

HRESULT CTypeDispatch::GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) {
  if (!properties) return E_POINTER;
  *properties = 0;
  if (IsItemId(id)) {
    *properties = (fdexPropCanGet | fdexPropCanPut | fdexPropCannotCall) & fetch;
    return S_OK;
  }
  CTypeInfo* entry = id > 0 && id != kItemId ? m_object->GetTypeInfo(static_cast<int>(id - 1)) : nullptr;
  if (id == kItemId || (entry && entry->GetName() == "Item")) {
    *properties = (fdexPropCanGet | fdexPropCanPut | fdexPropCanCall) & fetch;
    return S_OK;
  }
  if (!entry || entry->IsHidden()) return DISP_E_MEMBERNOTFOUND;
  if (entry->IsMethod())
    *properties = fdexPropCanCall | fdexPropCannotGet | fdexPropCannotPut;
  else
    *properties = fdexPropCanGet | (entry->HasSetter() ? fdexPropCanPut : fdexPropCannotPut) | fdexPropCannotCall;
  *properties &= fetch;
  return S_OK;
}

HRESULT CTypeDispatch::GetMemberName(DISPID id, OLECHAR** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  CTypeInfo* entry = id > 0 && id != kItemId ? m_object->GetTypeInfo(static_cast<int>(id - 1)) : nullptr;
  if (id == kItemId) {
    *name = orvex::com::AllocBstr(u"Item");
    return S_OK;
  }
  if (!entry || entry->IsHidden()) return DISP_E_MEMBERNOTFOUND;
  *name = orvex::com::AllocBstr(entry->GetName().c_str());
  return S_OK;
}

// The visible properties and methods, in declaration order.
HRESULT CTypeDispatch::GetNextDispID(DWORD, DISPID id, DISPID* next) {
  if (!next) return E_POINTER;
  *next = DISPID_UNKNOWN;
  const int count = m_object->GetTypeCount();
  for (int i = id == DISPID_STARTENUM ? 0 : (id > 0 ? static_cast<int>(id) : count); i < count; ++i) {
    CTypeInfo* entry = m_object->GetTypeInfo(i);
    if (entry && !entry->IsHidden() && !entry->IsEvent()) {
      *next = i + 1;
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT CTypeDispatch::GetNameSpaceParent(IUnknown** parent) {
  if (parent) *parent = nullptr;
  return E_NOTIMPL;
}
