// CTypeDispatch: a host object (a control, a form, a data source, a global object) as scripts of
// the Active Scripting languages see it: a dispatch object whose names are the entries of the
// object's script type. Properties read through their getters (or their stored text) and write
// through their setters; methods call their handlers with the script's arguments; "length"
// reads "Count"; an object with an "Item" entry, or with a "Count" property, is a collection
// whose items are read and written by index ("Item(3)", or the member named "3"). Hidden
// entries do not exist for scripts.
#pragma once

#include "platform/oleauto.h"

class ITypeImpl;
class CTypeInfo;

// Recognises a CTypeDispatch among the dispatch objects a value may hold.
extern const IID IID_CTypeDispatch;

class CTypeDispatch final : public IDispatchEx {
 public:
  // Reference count 1; with owns set, the last release deletes the host object.
  CTypeDispatch(ITypeImpl* object, bool owns);

  ITypeImpl* GetObject() const { return m_object; }
  void SetOwnsObject(bool owns) { m_owns = owns; }
  // Deletes the wrapper whatever its count (the engine that made it is going away).
  void Destroy();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;
  HRESULT GetDispID(const OLECHAR* name, DWORD flags, DISPID* id) override;
  HRESULT InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   IServiceProvider* caller) override;
  HRESULT DeleteMemberByName(const OLECHAR* name, DWORD flags) override;
  HRESULT DeleteMemberByDispID(DISPID id) override;
  HRESULT GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) override;
  HRESULT GetMemberName(DISPID id, OLECHAR** name) override;
  HRESULT GetNextDispID(DWORD flags, DISPID id, DISPID* next) override;
  HRESULT GetNameSpaceParent(IUnknown** parent) override;

  HRESULT GetProperty(CTypeInfo* entry, DISPPARAMS* params, VARIANT* result);
  HRESULT PutProperty(CTypeInfo* entry, VARIANT* value);
  HRESULT CallMethod(CTypeInfo* entry, DISPPARAMS* params, VARIANT* result);

 private:
  ~CTypeDispatch();
  // The identifier of a name; DISPID_UNKNOWN when scripts cannot name it.
  DISPID Lookup(const CString& name, bool ignoreCase);
  DISPID EntryId(const char* name, bool ignoreCase);
  bool IsCollection();
  HRESULT ItemAccess(WORD flags, DISPPARAMS* params, VARIANT* result, int index, bool indexGiven);

  ITypeImpl* m_object;
  bool m_owns;
  ULONG m_refs = 1;
};
