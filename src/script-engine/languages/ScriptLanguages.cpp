// The library of the platform's script language engines: one class factory per language, and
// per object of VBScript's run time that scripts make by ProgID, handed out by DllGetClassObject
// as the class table asks for it.
#include "jscript/JScriptEngine.h"
#include "vbscript/VBScriptEngine.h"
#include "vbscript/VbsDictionary.h"
#include "vbscript/VbsRegExp.h"

namespace {

using CreateFn = HRESULT (*)(REFIID iid, void** object);

class CLanguageFactory final : public IClassFactory {
 public:
  explicit CLanguageFactory(CreateFn create) : m_create(create) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factories are static: counting is not needed.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object) *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return m_create(iid, object);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  CreateFn m_create;
};

// An object the script memory bound refuses is out of memory to whoever asked for it.
template <IDispatch* (*Make)()>
HRESULT CreateObjectOf(REFIID iid, void** object) {
  IDispatch* made = nullptr;
  try {
    made = Make();
  } catch (const vbs::Error&) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = made->QueryInterface(iid, object);
  made->Release();
  return hr;
}
IDispatch* MakeRegExp() { return vbs::NewRegExp(); }

CLanguageFactory g_jscript(&CJScriptEngine::CreateInstance);
CLanguageFactory g_vbscript(&CVBScriptEngine::CreateInstance);
CLanguageFactory g_regexp(&CreateObjectOf<&MakeRegExp>);
CLanguageFactory g_dictionary(&CreateObjectOf<&vbs::NewDictionary>);

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid == CLSID_JScript) return g_jscript.QueryInterface(iid, object);
  if (clsid == CLSID_VBScript) return g_vbscript.QueryInterface(iid, object);
  if (clsid == CLSID_VBScriptRegExp) return g_regexp.QueryInterface(iid, object);
  if (clsid == CLSID_ScriptingDictionary) return g_dictionary.QueryInterface(iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}
