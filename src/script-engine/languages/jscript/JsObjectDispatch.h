// CJsObjectDispatch: a script object (the global namespace, a function, an array, any object a
// script hands to the host) seen through IDispatchEx. Members get identifiers on first lookup;
// calling a member that holds a function calls it, other access reads or writes the property.
// The object keeps the engine alive and answers E_UNEXPECTED once the engine is closed.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "JScriptEngine.h"

// Lets the engine recognise its own objects among the dispatch objects it is given.
extern const IID IID_CJsObjectDispatch;

class CJsObjectDispatch final : public IDispatchEx {
 public:
  // Wraps the script object at `index` (global: the global object, whose functions are called
  // without a receiver). One reference for the caller.
  static CJsObjectDispatch* Create(CJScriptEngine& engine, duk_idx_t index, bool global);

  CJScriptEngine* Engine() const { return m_engine; }
  // Pushes the wrapped object (inside a protected call).
  void PushObject(duk_context* ctx) const;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_refs; }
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

 private:
  CJsObjectDispatch(CJScriptEngine& engine, std::string key, bool global);
  ~CJsObjectDispatch();
  DISPID IdOf(const std::u16string& name);
  const std::u16string* NameOf(DISPID id) const;

  CJScriptEngine* m_engine;
  std::string m_key;
  bool m_global;
  ULONG m_refs = 1;
  std::vector<std::u16string> m_names;  // identifier i + 1 is m_names[i]
  std::unordered_map<std::u16string, DISPID> m_ids;
};
