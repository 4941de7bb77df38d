/*
 * Shows a script object to the host as IDispatchEx, turning each host call into Duktape stack work
 * inside the engine's RunProtected. The wrapper holds no script pointer: it keeps a key into the
 * "objects" table of the heap stash, or a flag for the global object, and PushObject fetches the
 * value anew for each operation. Identifiers are local to one wrapper, handed out by IdOf and
 * turned back into names by NameOf, so an identifier from one wrapper means nothing to another. A
 * reference on the engine lets a wrapper outlive the closing of the script, after which calls that
 * need Duktape answer E_UNEXPECTED.
 */
#include "JsObjectDispatch.h"

#include <new>

const IID IID_CJsObjectDispatch = {0x7A3C1E55, 0x2B64, 0x4F0D, {0x9C, 0x11, 0x5E, 0x8A, 0x34, 0xC2, 0x07, 0x6B}};

namespace {

void PushName(duk_context* ctx, const std::u16string& name) {
  const std::string utf8 = JsFromUtf16(name);
  duk_push_lstring(ctx, utf8.data(), utf8.size());
}

}  // namespace

CJsObjectDispatch* CJsObjectDispatch::Create(CJScriptEngine& engine, duk_idx_t index, bool global) {
  std::string key = global ? std::string() : engine.HoldObject(index);
  auto* object = new (std::nothrow) CJsObjectDispatch(engine, std::move(key), global);
  // A nothrow new that returns null constructs nothing, so key still has its text here and the
  // stash slot can be given back; otherwise the script object would stay held with no wrapper to
  // free it.
  if (!object && !global) engine.ReleaseObject(key);
  return object;
}

CJsObjectDispatch::CJsObjectDispatch(CJScriptEngine& engine, std::string key, bool global)
    : m_engine(&engine), m_key(std::move(key)), m_global(global) {
  m_engine->AddRef();
}

CJsObjectDispatch::~CJsObjectDispatch() {
  // The slot goes before the engine reference, because that Release may be the last one and
  // destroy the engine.
  if (!m_global) m_engine->ReleaseObject(m_key);
  m_engine->Release();
}

void CJsObjectDispatch::PushObject(duk_context* ctx) const {
  if (m_global) {
    duk_push_global_object(ctx);
    return;
  }
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, "objects");
  duk_get_prop_string(ctx, -1, m_key.c_str());
  // The stack is stash, table, object; the object takes the place of the stash and the pop removes
  // the table, so exactly one value is left for the caller.
  duk_replace(ctx, -3);
  duk_pop(ctx);
}

HRESULT CJsObjectDispatch::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IDispatchEx || iid == IID_CJsObjectDispatch) {
    *object = static_cast<IDispatchEx*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CJsObjectDispatch::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CJsObjectDispatch::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT CJsObjectDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

DISPID CJsObjectDispatch::IdOf(const std::u16string& name) {
  auto found = m_ids.find(name);
  if (found != m_ids.end()) return found->second;
  m_names.push_back(name);
  // The size after the push is the identifier, so the first name gets 1 and 0 stays free for
  // DISPID_VALUE. Names are never removed, which keeps every identifier valid for the life of the
  // wrapper.
  const DISPID id = static_cast<DISPID>(m_names.size());
  m_ids.emplace(name, id);
  return id;
}

const std::u16string* CJsObjectDispatch::NameOf(DISPID id) const {
  if (id < 1 || id > static_cast<DISPID>(m_names.size())) return nullptr;
  return &m_names[id - 1];
}

HRESULT CJsObjectDispatch::GetDispID(const OLECHAR* name, DWORD flags, DISPID* id) {
  if (!id) return E_POINTER;
  *id = DISPID_UNKNOWN;
  if (!name) return E_INVALIDARG;
  if (!m_engine->IsAlive()) return E_UNEXPECTED;
  const std::u16string text(orvex::com::OleView(name));
  bool exists = false;
  m_engine->RunProtected(
      [&](duk_context* ctx) {
        PushObject(ctx);
        PushName(ctx, text);
        exists = duk_has_prop(ctx, -2) != 0;
      },
      false);
  // An error inside the protected call leaves exists false and so counts as an unknown name. With
  // fdexNameEnsure the name gets an identifier although the property is not created; a later put
  // does that.
  if (!exists && !(flags & fdexNameEnsure)) return DISP_E_UNKNOWNNAME;
  *id = IdOf(text);
  return S_OK;
}

HRESULT CJsObjectDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i)
    if (GetDispID(names[i], fdexNameCaseSensitive, &ids[i]) != S_OK) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

HRESULT CJsObjectDispatch::Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* exception, UINT*) {
  return InvokeEx(id, lcid, flags, params, result, exception, nullptr);
}

HRESULT CJsObjectDispatch::InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    EXCEPINFO* exception, IServiceProvider*) {
  if (exception) *exception = EXCEPINFO{};
  if (result) VariantInit(result);
  if (!m_engine->IsAlive() || !m_engine->CanRun()) return E_UNEXPECTED;
  // DISPID_VALUE stands for the wrapped object itself, which is how the host calls a function it
  // was handed.
  const std::u16string* name = id == DISPID_VALUE ? nullptr : NameOf(id);
  if (id != DISPID_VALUE && !name) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  const UINT positional = params->cArgs - params->cNamedArgs;
  CJScriptEngine& engine = *m_engine;
  // Carries dispatch failures out of the lambda: an early return there is no script error, so
  // RunProtected alone would answer success.
  HRESULT answer = S_OK;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if ((flags & DISPATCH_METHOD) && !m_engine->IsConnected()) return E_UNEXPECTED;
  HRESULT hr = engine.RunProtected(
      [&](duk_context* ctx) {
        PushObject(ctx);
        const duk_idx_t object = duk_get_top_index(ctx);
        if (put) {
          if (!name || params->cArgs < 1) {
            answer = DISP_E_BADPARAMCOUNT;
            return;
          }
          PushName(ctx, *name);
          engine.PushVariant(params->rgvarg[0]);
          duk_put_prop(ctx, object);
          return;
        }
        if (name) {
          PushName(ctx, *name);
          duk_get_prop(ctx, object);
        } else {
          duk_dup(ctx, object);
        }
        // With both METHOD and PROPERTYGET a function is called and any other value is read. With
        // PROPERTYGET alone a function is returned uncalled, and with METHOD alone a value that is
        // not callable is a missing member.
        if (duk_is_callable(ctx, -1) && (flags & DISPATCH_METHOD)) {
          if (m_global) duk_push_undefined(ctx);
          else duk_dup(ctx, object);
          duk_require_stack(ctx, static_cast<duk_idx_t>(positional) + 4);
          // DISPPARAMS lists arguments last to first, with the named ones in front. With cArgs 3
          // and cNamedArgs 1, positional is 2 and rgvarg[2], then rgvarg[1] are pushed, which is
          // the order the script expects.
          for (UINT i = 0; i < positional; ++i) engine.PushVariant(params->rgvarg[params->cArgs - 1 - i]);
          duk_call_method(ctx, static_cast<duk_idx_t>(positional));
        } else if (!(flags & DISPATCH_PROPERTYGET)) {
          answer = DISP_E_MEMBERNOTFOUND;
          return;
        }
        if (result && !engine.ToVariant(-1, result)) engine.ThrowOutOfMemory();
      },
      (flags & DISPATCH_METHOD) != 0);
  if (FAILED(hr)) {
    if (result) VariantClear(result);
    return hr;
  }
  return answer;
}

HRESULT CJsObjectDispatch::DeleteMemberByName(const OLECHAR*, DWORD) { return S_FALSE; }
HRESULT CJsObjectDispatch::DeleteMemberByDispID(DISPID) { return S_FALSE; }

HRESULT CJsObjectDispatch::GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) {
  if (!properties) return E_POINTER;
  *properties = 0;
  const std::u16string* name = NameOf(id);
  if (!name) return DISP_E_MEMBERNOTFOUND;
  if (!m_engine->IsAlive()) return E_UNEXPECTED;
  bool callable = false;
  bool exists = false;
  m_engine->RunProtected(
      [&](duk_context* ctx) {
        PushObject(ctx);
        PushName(ctx, *name);
        exists = duk_has_prop(ctx, -2) != 0;  // takes the name
        // duk_has_prop popped the first copy of the name, so the read needs another. The read may
        // run a getter; if that throws, exists is already set and the member is reported as not
        // callable.
        PushName(ctx, *name);
        duk_get_prop(ctx, -2);
        callable = duk_is_callable(ctx, -1) != 0;
      },
      false);
  if (!exists) return DISP_E_MEMBERNOTFOUND;
  *properties = (fdexPropCanGet | fdexPropCanPut | (callable ? fdexPropCanCall : fdexPropCannotCall)) & fetch;
  return S_OK;
}

HRESULT CJsObjectDispatch::GetMemberName(DISPID id, OLECHAR** name) {
  if (!name) return E_POINTER;
  const std::u16string* text = NameOf(id);
  *name = text ? orvex::com::AllocBstr(*text) : nullptr;
  return text ? S_OK : DISP_E_MEMBERNOTFOUND;
}

// Members in the order the object lists its own enumerable names.
HRESULT CJsObjectDispatch::GetNextDispID(DWORD, DISPID id, DISPID* next) {
  if (!next) return E_POINTER;
  *next = DISPID_UNKNOWN;
  if (!m_engine->IsAlive()) return E_UNEXPECTED;
  // The names are listed afresh on every call and the one after the name of id is returned: with
  // a, b, c and the identifier of a, the answer is b. If that name has since been deleted from the
  // object, the enumeration ends with S_FALSE.
  std::vector<std::u16string> names;
  m_engine->RunProtected(
      [&](duk_context* ctx) {
        PushObject(ctx);
        duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
        while (duk_next(ctx, -1, 0)) {
          duk_size_t length = 0;
          const char* key = duk_get_lstring(ctx, -1, &length);
          if (key) names.push_back(JsToUtf16(key, length));
          duk_pop(ctx);
        }
      },
      false);
  bool passed = id == DISPID_STARTENUM;
  const std::u16string* current = NameOf(id);
  for (const std::u16string& name : names) {
    if (passed) {
      *next = IdOf(name);
      return S_OK;
    }
    if (current && name == *current) passed = true;
  }
  return S_FALSE;
}

HRESULT CJsObjectDispatch::GetNameSpaceParent(IUnknown** parent) {
  if (parent) *parent = nullptr;
  return E_NOTIMPL;
}
