/*
 * Plays the host for a script engine under test: a site that resolves item names and stores
 * reported errors, a dispatch object driven by one member table, and a wrapper that creates an
 * engine and talks to it. The wrapper's constructor wires site and object into the engine before
 * connecting it; after that, code goes in through the parse interface and values come back through
 * the engine's global dispatch. While a script runs, the engine calls back into the site and the
 * object, and both record what happened in public fields that tests read afterwards.
 */
#include "script_site.h"

#include "platform/cstring.h"

std::string Narrow(std::u16string_view text) { return CString::FromUtf16(text.data(), text.size()).str(); }
std::u16string WideText(const std::string& text) { return CString(text.c_str()).ToUtf16(); }

// The returned VARIANT owns its BSTR. Passing it to CallResult hands it over, since the arguments
// are cleared there after the call.
VARIANT TextArg(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = orvex::com::AllocBstr(text.c_str());
  return v;
}

VARIANT IntArg(int value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// ---- site ----

HRESULT CTestSite::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IActiveScriptSite) {
    *object = static_cast<IActiveScriptSite*>(this);
  } else if (iid == IID_IActiveScriptSiteWindow) {
    *object = static_cast<IActiveScriptSiteWindow*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The new reference belongs to the caller. A refused interface returns earlier, so it leaves the
  // count alone.
  AddRef();
  return S_OK;
}

HRESULT CTestSite::GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) {
  // Cleared before the mask is checked, so the caller finds null here on failure too. A request
  // for type information alone ends in E_INVALIDARG.
  if (typeInfo) *typeInfo = nullptr;
  if (!(mask & SCRIPTINFO_IUNKNOWN) || !item) return E_INVALIDARG;
  // The map compares exactly: an item stored as "Host" is not found as "host". The engine has to
  // ask with the spelling the item was registered under.
  auto found = items.find(std::u16string(orvex::com::OleView(name)));
  if (found == items.end()) return TYPE_E_ELEMENTNOTFOUND;
  // The map keeps plain pointers without a reference of its own, so this count is the one the
  // engine receives and later releases.
  found->second->AddRef();
  *item = found->second;
  return S_OK;
}

// Copies everything out of the error object during the call, because no reference to it is kept.
HRESULT CTestSite::OnScriptError(IActiveScriptError* error) {
  RecordedError r;
  // Zeroed so that the string pointers are null if the call below fills nothing in; SysFreeString
  // accepts null.
  EXCEPINFO info{};
  error->GetExceptionInfo(&info);
  r.source = Narrow(orvex::com::BstrView(info.bstrSource));
  r.description = Narrow(orvex::com::BstrView(info.bstrDescription));
  r.scode = info.scode;
  r.code = info.wCode;
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  DWORD context = 0;
  ULONG line = 0;
  LONG column = 0;
  error->GetSourcePosition(&context, &line, &column);
  r.line = line;
  r.column = column;
  BSTR text = nullptr;
  error->GetSourceLineText(&text);
  r.lineText = Narrow(orvex::com::BstrView(text));
  SysFreeString(text);
  errors.push_back(r);
  return S_OK;
}

// ---- host object ----

namespace {

// Starts at 1 because 0 is DISPID_VALUE, the default member. The object has none, so id 0 ends in
// Invoke's default branch.
enum : DISPID { kText = 1, kNumber, kCount, kItem, kAdd, kTwice, kFail, kSelf, kLength };

struct Member {
  const char16_t* name;
  DISPID id;
  bool method;
};
// Table order is also enumeration order, because GetNextDispID steps through by position. Count
// and length have separate ids but share one branch in Invoke.
const Member kMembers[] = {{u"Text", kText, false},   {u"Number", kNumber, false}, {u"Count", kCount, false},
                           {u"Item", kItem, true},    {u"Add", kAdd, true},        {u"Twice", kTwice, true},
                           {u"Fail", kFail, true},    {u"Self", kSelf, false},     {u"length", kLength, false}};

// Folds ASCII letters only: adding 32 turns 'A' (65) into 'a' (97). Other characters must match
// exactly even when case is ignored.
bool Same(std::u16string_view a, std::u16string_view b, bool noCase) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (noCase) {
      if (x >= u'A' && x <= u'Z') x += 32;
      if (y >= u'A' && y <= u'Z') y += 32;
    }
    if (x != y) return false;
  }
  return true;
}

// Arguments lie last to first in rgvarg, with named ones at the front. For Item(2) = "TWO" there
// are two arguments, one of them named, so positional argument 0 is rgvarg[1] and the new value is
// rgvarg[0]. Null means the argument was not passed.
const VARIANT* Arg(DISPPARAMS* params, UINT i) {
  const UINT positional = params->cArgs - params->cNamedArgs;
  if (i >= positional) return nullptr;
  return orvex::com::Deref(&params->rgvarg[params->cArgs - 1 - i]);
}

// A missing or unconvertible value becomes "?", so callers need no error path and the problem
// shows in the recorded text.
std::u16string TextOf(const VARIANT* v) {
  VARIANT t;
  VariantInit(&t);
  if (!v || FAILED(VariantChangeType(&t, v, 0, VT_BSTR))) return u"?";
  std::u16string out(orvex::com::BstrView(t.bstrVal));
  VariantClear(&t);
  return out;
}

}  // namespace

HRESULT CTestObject::QueryInterface(REFIID iid, void** object) {
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IDispatchEx) {
    *object = static_cast<IDispatchEx*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// Ignores case only when the caller sets the flag for it. GetIDsOfNames comes through here with
// exact case, so it finds "Text" but not "text".
HRESULT CTestObject::GetDispID(const OLECHAR* name, DWORD flags, DISPID* id) {
  const std::u16string_view wanted = orvex::com::OleView(name);
  for (const Member& m : kMembers)
    if (Same(wanted, m.name, (flags & fdexNameCaseInsensitive) != 0)) {
      *id = m.id;
      return S_OK;
    }
  *id = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

HRESULT CTestObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  HRESULT hr = S_OK;
  // Goes on after a miss, so each id gets filled in, with DISPID_UNKNOWN for names that are not in
  // the table.
  for (UINT i = 0; i < count; ++i)
    if (GetDispID(names[i], fdexNameCaseSensitive, &ids[i]) != S_OK) hr = DISP_E_UNKNOWNNAME;
  return hr;
}

HRESULT CTestObject::GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) {
  for (const Member& m : kMembers)
    if (m.id == id) {
      *properties = (m.method ? fdexPropCanCall : fdexPropCanGet | fdexPropCanPut) & fetch;
      return S_OK;
    }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CTestObject::GetMemberName(DISPID id, OLECHAR** name) {
  for (const Member& m : kMembers)
    if (m.id == id) {
      *name = orvex::com::AllocBstr(m.name);
      return S_OK;
    }
  return DISP_E_MEMBERNOTFOUND;
}

// DISPID_STARTENUM yields the first entry, any other id the entry after its own: 1 (Text) gives 2
// (Number). The last id and an unknown id both end the enumeration with S_FALSE.
HRESULT CTestObject::GetNextDispID(DWORD, DISPID id, DISPID* next) {
  for (std::size_t i = 0; i < std::size(kMembers); ++i)
    if (id == DISPID_STARTENUM || (i > 0 && kMembers[i - 1].id == id)) {
      *next = kMembers[i].id;
      return S_OK;
    }
  *next = DISPID_UNKNOWN;
  return S_FALSE;
}

HRESULT CTestObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                            UINT*) {
  // Stored before dispatching, so calls that fail leave their flags behind as well.
  lastFlags = flags;
  // Stands in for null parameters so that Arg can read the counts without a check.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  // Members that set no result, such as Add, therefore return Empty.
  if (result) VariantInit(result);
  const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
  auto give = [&](const std::u16string& text) {
    if (result) {
      result->vt = VT_BSTR;
      result->bstrVal = orvex::com::AllocBstr(text);
    }
    return S_OK;
  };
  switch (id) {
    case kText:
      // In a property put the new value is the named argument at rgvarg[0], which Arg would not
      // count as positional.
      if (put) return text = TextOf(&params->rgvarg[0]), S_OK;
      return give(text);
    case kNumber:
      if (put) {
        VARIANT n;
        VariantInit(&n);
        // A string such as "12" is stored as 12. When the conversion fails, number keeps its old
        // value.
        if (FAILED(VariantChangeType(&n, &params->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
        number = n.lVal;
        return S_OK;
      }
      if (result) result->vt = VT_I4, result->lVal = number;
      return S_OK;
    case kCount:
    case kLength:
      if (put) return DISP_E_MEMBERNOTFOUND;
      if (result) result->vt = VT_I4, result->lVal = static_cast<LONG>(list.size());
      return S_OK;
    case kItem: {
      const VARIANT* index = Arg(params, 0);
      VARIANT i;
      VariantInit(&i);
      // The null test must precede the conversion, and the range test must follow it. With three
      // entries, index 3 gives S_FALSE and an Empty result, not a failure code.
      if (!index || FAILED(VariantChangeType(&i, index, 0, VT_I4)) || i.lVal < 0 ||
          i.lVal >= static_cast<LONG>(list.size()))
        return S_FALSE;
      if (put) return list[i.lVal] = TextOf(&params->rgvarg[0]), S_OK;
      return give(list[i.lVal]);
    }
    case kAdd: {
      const VARIANT* value = Arg(params, 0);
      if (!value) return DISP_E_BADPARAMCOUNT;
      list.push_back(TextOf(value));
      calls.push_back("Add(" + Narrow(list.back()) + ")");
      return S_OK;
    }
    case kTwice: {
      const VARIANT* value = Arg(params, 0);
      VARIANT n;
      VariantInit(&n);
      if (!value || FAILED(VariantChangeType(&n, value, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
      if (result) result->vt = VT_I4, result->lVal = n.lVal * 2;
      return S_OK;
    }
    case kFail: return E_FAIL;
    case kSelf:
      if (result) {
        result->vt = VT_DISPATCH;
        result->pdispVal = this;
        // The caller releases the object it gets in the result, so it needs its own reference.
        AddRef();
      }
      return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

// ---- engine ----

namespace {
// The text of a value (taken over and cleared); "<object>" when it has none.
std::string TakeText(VARIANT& value) {
  VARIANT text;
  VariantInit(&text);
  // The text is copied out before either VARIANT is cleared. After a failed conversion text is
  // still empty, and clearing it does nothing.
  std::string out = SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)) ? Narrow(orvex::com::BstrView(text.bstrVal)) : "<object>";
  VariantClear(&text);
  VariantClear(&value);
  return out;
}
}  // namespace

// On failure the pointers stay null and nothing is thrown. Check engine before using the object:
// Run tolerates a null parse, but Call and Global use global unchecked.
EngineUnderTest::EngineUnderTest(const char* language) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(WideText(language).c_str(), &clsid))) return;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, reinterpret_cast<void**>(&engine))))
    return;
  engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parse));
  engine->SetScriptSite(&site);
  // Entered in the site's map before the engine hears of the name, so a GetItemInfo call made from
  // within AddNamedItem already finds it.
  site.items[u"Host"] = &host;
  engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
  parse->InitNew();
  engine->SetScriptState(SCRIPTSTATE_CONNECTED);
  // A null item name asks for the global namespace. CallResult and Global look up every name
  // through this pointer.
  engine->GetScriptDispatch(nullptr, &global);
}

// Close makes the engine let go of the site and the host object. Both are members, destroyed only
// after this body, so they are still alive when those last calls arrive.
EngineUnderTest::~EngineUnderTest() {
  if (global) global->Release();
  if (parse) parse->Release();
  if (engine) {
    engine->Close();
    engine->Release();
  }
}

// A runtime error still gives true, because the text was accepted. Look in site.errors to learn
// whether the code ran through.
bool EngineUnderTest::Run(const std::string& code) {
  const std::u16string text = WideText(code);
  return parse && SUCCEEDED(parse->ParseScriptText(text.c_str(), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr));
}

HRESULT EngineUnderTest::CallResult(const std::string& name, std::vector<VARIANT> args, VARIANT* result) {
  std::u16string wide = WideText(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  // Dispatch wants the last argument first: {self, 5} is passed as {5, self}. The copies are
  // shallow and take over what args held, so only this vector is cleared.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  hr = global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, nullptr, nullptr);
  // Runs whether or not the call succeeded, so a VARIANT passed in must not be used again by the
  // caller.
  for (VARIANT& v : reversed) VariantClear(&v);
  return hr;
}

std::string EngineUnderTest::Call(const std::string& name, std::vector<VARIANT> args) {
  VARIANT result;
  VariantInit(&result);
  if (FAILED(CallResult(name, std::move(args), &result))) return "<failed>";
  return TakeText(result);
}

std::string EngineUnderTest::Global(const std::string& name) {
  std::u16string wide = WideText(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return "<none>";
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  if (FAILED(global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)))
    return "<failed>";
  return TakeText(result);
}
