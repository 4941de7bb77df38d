#include "WshEngine.h"

#include <ctime>
#include <new>

#include "DispArgs.h"
#include "ScriptBudget.h"
#include "ScriptErrorText.h"
#include "TraceSender.h"
#include "TypeDispatch.h"
#include "TypeImpl.h"
#include "platform/messagebox.h"

namespace {

std::u16string Wide(const char* text) { return CString(text ? text : "").ToUtf16(); }

CString Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[24];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return stamp;
}

VARIANT* AsVariant(void* value) { return static_cast<VARIANT*>(value); }

// The converted copy of a value, or false when Automation cannot convert it.
bool Convert(void* value, VARTYPE type, VARIANT& out) {
  VariantInit(&out);
  return value && SUCCEEDED(VariantChangeType(&out, AsVariant(value), 0, type));
}

// Gives the engine's next runs their time limit: the one it was made with, unless a push or a
// timer budgets them to a shorter share of the updates' time. Answers the limit it had before.
long LimitRuns(CScriptMFC& host) {
  const long asked = CScriptBudget::RunLimitMs(), made = host.TimeLimit();
  return host.SetTimeLimit(asked > 0 && (made <= 0 || asked < made) ? asked : made);
}

}  // namespace

CWshEngine::CWshEngine(const char* language) : m_language(language ? language : "") {
  VariantInit(&m_global);
  m_host = new (std::nothrow) CScriptMFC();
  if (!m_host) {
    MessageBox(nullptr, "IWSHScriptPtr Fail", "", MB_OK);
    return;
  }
  m_host->SetErrorOrigin(static_cast<IScript*>(this));
  // A language that is not installed leaves an engine whose operations fail later.
  m_host->Initialize(nullptr, Wide(language).c_str(), nullptr);
  m_ready = 1;
}

CWshEngine::~CWshEngine() {
  if (m_host) {
    if (m_loaded) m_host->Stop();
    m_host->Close(0);
    m_host->Uninitialize();
    delete m_host;
    m_host = nullptr;
  }
  VariantClear(&m_global);
  // The language engine is gone: whoever still counts on a wrapper of ours counts on nothing.
  for (auto& [name, wrapper] : m_objects) wrapper->Destroy();
  m_objects.clear();
}

int CWshEngine::AddObject(const char* name, ITypeImpl* object, int global) {
  if (!m_host || !m_ready || !name) return 0;
  if (auto found = m_objects.find(name); found != m_objects.end()) {
    found->second->Release();
    m_objects.erase(found);
  }
  auto* wrapper = new (std::nothrow) CTypeDispatch(object, false);
  if (!wrapper) return 0;
  m_objects[name] = wrapper;
  const std::u16string wide = Wide(name);
  return SUCCEEDED(m_host->AddObject(wide.c_str(), wrapper, global ? -1 : 0)) ? 1 : 0;
}

int CWshEngine::LoadScript(const char* code) {
  if (!m_ready || !m_host) return 0;
  const std::u16string text = Wide(code);
  if (FAILED(m_host->LoadScript(text.c_str(), u"", u""))) return 0;
  m_loaded = true;
  return 1;
}

int CWshEngine::ParseArgs(void* args, const char* format, ...) {
  if (!m_host) return 0;
  va_list values;
  va_start(values, format);
  const int ok = ParseDispParams(static_cast<DISPPARAMS*>(args), format, values);
  va_end(values);
  return ok;
}

int CWshEngine::BuildArgsV(void* args, const char* selfName, const char* format, va_list values) {
  if (!m_host) return 0;
  VARIANT self;
  VariantInit(&self);
  const bool withSelf = selfName != nullptr;
  if (withSelf) {
    // A self name that names no published object still takes its place, as an empty object.
    self.vt = VT_DISPATCH;
    auto found = m_objects.find(selfName);
    self.pdispVal = found == m_objects.end() ? nullptr : found->second;
  }
  return BuildDispParams(static_cast<DISPPARAMS*>(args), withSelf ? &self : nullptr, format, values);
}

int CWshEngine::BuildArgs(void* args, const char* selfName, const char* format, ...) {
  va_list values;
  va_start(values, format);
  const int ok = BuildArgsV(args, selfName, format, values);
  va_end(values);
  return ok;
}

int CWshEngine::CallFunctionV(const char* name, const char* selfName, void** result, const char* format,
                              va_list values) {
  if (!m_host || !name) return 0;
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  if (!BuildArgsV(&params, selfName, format, values)) params = DISPPARAMS{nullptr, nullptr, 0, 0};
  return InvokeFunction(name, params, result ? Target(result) : nullptr);
}

int CWshEngine::CallFunction(const char* name, const char* selfName, void** result, const char* format, ...) {
  if (!m_ready) return 0;
  va_list values;
  va_start(values, format);
  const int ok = CallFunctionV(name, selfName, result, format, values);
  va_end(values);
  return ok;
}

int CWshEngine::CallFunctionArray(const char* name, const char* selfName, void* args, void* result) {
  if (!m_host || !m_ready || !name) return 0;
  const auto* given = static_cast<DISPPARAMS*>(args);
  const UINT count = given ? given->cArgs : 0;
  auto* list = new (std::nothrow) VARIANT[count + 1];
  if (!list) return 0;
  for (UINT i = 0; i <= count; ++i) VariantInit(&list[i]);
  for (UINT i = 0; i < count; ++i) VariantCopy(&list[i], &given->rgvarg[i]);
  // The self object is what Automation reads as the first argument: the last element.
  list[count].vt = VT_DISPATCH;
  if (selfName)
    if (auto found = m_objects.find(selfName); found != m_objects.end()) {
      list[count].pdispVal = found->second;
      found->second->AddRef();
    }
  DISPPARAMS params{list, given ? given->rgdispidNamedArgs : nullptr, count + 1, given ? given->cNamedArgs : 0};
  return InvokeFunction(name, params, static_cast<VARIANT*>(result));
}

int CWshEngine::InvokeFunction(const char* name, DISPPARAMS& params, VARIANT* result) {
  if (!m_host || m_stoppedFunctions.count(name)) {
    FreeDispParams(&params);
    if (m_host) ReportStopped(name);
    return 0;
  }
  VARIANT answer;
  VariantInit(&answer);
  const std::u16string wide = Wide(name);
  m_host->TakeTimeLimitStop();
  // A push or a timer runs the function on its share of the updates' time.
  const long limit = LimitRuns(*m_host);
  m_host->InvokeFunctionN(wide.c_str(), params.rgvarg, static_cast<long>(params.cArgs), &answer);
  m_host->SetTimeLimit(limit);
  const bool stopped = m_host->TakeTimeLimitStop();
  CScriptBudget::NoteRunEnded(stopped);
  if (stopped) m_stoppedFunctions.insert(name);
  FreeDispParams(&params);
  int ok = 1;
  if (result && FAILED(VariantCopy(result, &answer))) ok = 0;
  VariantClear(&answer);
  return ok;
}

// Said at every event that would have run the function, on the screen only: the log has the
// stop itself.
void CWshEngine::ReportStopped(const char* name) {
  ScriptErrorReport report;
  report.source = "WScript";
  report.description = CString::Formatted("%s is not run: it was stopped at the script time limit before", name).str();
  CTraceSender::Send("WScript", report.line, FormatScriptError(report).c_str(), static_cast<const IScript*>(this));
}

int CWshEngine::Run(HWND owner) {
  if (!m_host || !m_ready) return 0;
  CTraceSender::SetOwnerWindow(owner);
  const long limit = LimitRuns(*m_host);
  m_host->Run(static_cast<long>(HandleToULong(owner)));
  m_host->SetTimeLimit(limit);
  return 1;
}

int CWshEngine::IsInitialized() { return m_ready; }
void CWshEngine::SetInitialized(int ready) { m_ready = ready; }

int CWshEngine::WrapObject(ITypeImpl* object, int own, void** result) {
  if (!m_host || !m_ready || !object || !result) return 0;
  auto* wrapper = new (std::nothrow) CTypeDispatch(object, own != 0);
  if (!wrapper) return 0;
  object->SetScript(this);
  VARIANT* target = static_cast<VARIANT*>(*result);
  if (!target) {
    target = new VARIANT;
    VariantInit(target);
    *result = target;
  }
  target->vt = VT_DISPATCH;  // the wrapper's first reference goes to the variant
  target->pdispVal = wrapper;
  return 1;
}

void CWshEngine::MakeFunctionCode(CStringArray* lines, const char* name, const char* argText) {
  if (!m_host || !lines) return;
  CString first;
  if (IsVBScript()) {
    first.Format("Sub %s%s", name ? name : "", argText ? argText : "");
    lines->Add(first);
    lines->Add("\t'TODO : Add your script code here");
    lines->Add("End Sub");
    return;
  }
  first.Format("function %s%s", name ? name : "", argText ? argText : "");
  lines->Add(first);
  lines->Add("{");
  lines->Add("\t//TODO : Add your script code here");
  lines->Add("}");
}

CString CWshEngine::MakeHeaderCode() {
  CString header;
  if (IsVBScript())
    header.Format("' author \t: \n' brief \t: \n' date \t\t: %s\n\n", Now().c_str());
  else
    header.Format("// author \t: \n// brief \t: \n// date \t\t: %s\n\n", Now().c_str());
  return header;
}

CString CWshEngine::GetFunctionPattern(const char* name) {
  CString pattern;
  pattern.Format(IsVBScript() ? "sub\\s+%s\\s*[(]" : "function\\s+%s\\s*[(]", name ? name : "");
  return pattern;
}

void* CWshEngine::GetScriptObject() {
  VariantClear(&m_global);
  m_global.vt = VT_DISPATCH;
  m_global.pdispVal = m_host ? m_host->GetScript() : nullptr;
  return &m_global;
}

void* CWshEngine::NewValue(char letter) {
  auto* value = new (std::nothrow) VARIANT;
  if (!value) return nullptr;
  VariantInit(value);
  switch (letter) {
    case 'd': value->vt = VT_R8; break;
    case 'f': value->vt = VT_R4; break;
    case 'h': value->vt = VT_I2; break;
    case 'i': value->vt = VT_I4; break;
    case 's': value->vt = VT_BSTR; break;  // a null string: empty text
    case 'o': value->vt = VT_VARIANT; break;
    default: break;
  }
  return value;
}

void CWshEngine::DeleteValue(void* value) {
  // The global variant belongs to the engine, whoever was handed its address.
  if (!value || value == &m_global) return;
  VariantClear(AsVariant(value));
  delete AsVariant(value);
}

int CWshEngine::ValueToInt(void* value) {
  VARIANT number;
  return Convert(value, VT_I4, number) ? number.lVal : 0;
}

long CWshEngine::ValueToLong(void* value) { return ValueToInt(value); }

CString CWshEngine::ValueToString(void* value) {
  if (!value || AsVariant(value)->vt == VT_UNKNOWN) return CString();
  VARIANT text;
  if (!Convert(value, VT_BSTR, text)) return CString();
  CString out = orvex::com::BstrToString(text.bstrVal);
  VariantClear(&text);
  return out;
}

float CWshEngine::ValueToFloat(void* value) {
  VARIANT number;
  return Convert(value, VT_R4, number) ? number.fltVal : 0.0f;
}

double CWshEngine::ValueToDouble(void* value) {
  VARIANT number;
  return Convert(value, VT_R8, number) ? number.dblVal : 0.0;
}

int CWshEngine::ValueToBool(void* value) {
  VARIANT flag;
  return Convert(value, VT_BOOL, flag) && flag.boolVal == VARIANT_TRUE ? 1 : 0;
}

ITypeImpl* CWshEngine::ValueToObject(void* value) {
  const VARIANT* v = value ? orvex::com::Deref(AsVariant(value)) : nullptr;
  if (!v || v->vt != VT_DISPATCH || !v->pdispVal) return nullptr;
  CTypeDispatch* wrapper = nullptr;
  if (v->pdispVal->QueryInterface(IID_CTypeDispatch, reinterpret_cast<void**>(&wrapper)) != S_OK || !wrapper)
    return nullptr;
  ITypeImpl* object = wrapper->GetObject();
  wrapper->Release();
  return object;
}

VARIANT* CWshEngine::Target(void** holder) {
  auto* target = static_cast<VARIANT*>(*holder);
  if (target) {
    VariantClear(target);
    return target;
  }
  target = new (std::nothrow) VARIANT;
  if (target) VariantInit(target);
  *holder = target;
  return target;
}

int CWshEngine::IntToValue(int value, void** result) {
  VARIANT* target = result ? Target(result) : nullptr;
  if (!target) return 0;
  target->vt = VT_I4;
  target->lVal = value;
  return 1;
}

int CWshEngine::LongToValue(long value, void** result) { return IntToValue(static_cast<int>(value), result); }

int CWshEngine::StringToValue(const char* text, void** result) {
  VARIANT* target = result ? Target(result) : nullptr;
  if (!target) return 0;
  target->vt = VT_BSTR;
  target->bstrVal = text ? orvex::com::AllocBstr(text) : nullptr;
  return 1;
}

int CWshEngine::FloatToValue(float value, void** result) {
  VARIANT* target = result ? Target(result) : nullptr;
  if (!target) return 0;
  target->vt = VT_R4;
  target->fltVal = value;
  return 1;
}

int CWshEngine::DoubleToValue(double value, void** result) {
  VARIANT* target = result ? Target(result) : nullptr;
  if (!target) return 0;
  target->vt = VT_R8;
  target->dblVal = value;
  return 1;
}

int CWshEngine::BoolToValue(int value, void** result) {
  VARIANT* target = result ? Target(result) : nullptr;
  if (!target) return 0;
  target->vt = VT_BOOL;
  target->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return 1;
}

int CWshEngine::DispatchToValue(IDispatch* object, void** result) {
  VARIANT* target = result ? Target(result) : nullptr;
  if (!target) return 0;
  target->vt = VT_DISPATCH;
  target->pdispVal = object;  // the reference given becomes the variant's
  return 1;
}

int CWshEngine::CopyValue(void** result, void* value) {
  VARIANT* target = result && value ? Target(result) : nullptr;
  return target && SUCCEEDED(VariantCopy(target, AsVariant(value))) ? 1 : 0;
}

int CWshEngine::HasFunction(const char* name) {
  if (!m_host || !name || !*name) return 0;
  IDispatch* global = m_host->GetScript();
  if (!global) return 0;
  int found = 0;
  IDispatchEx* dynamic = nullptr;
  if (global->QueryInterface(IID_IDispatchEx, reinterpret_cast<void**>(&dynamic)) == S_OK && dynamic) {
    const std::u16string wide = Wide(name);
    DISPID id = DISPID_UNKNOWN;
    DWORD properties = 0;
    if (dynamic->GetDispID(wide.c_str(), 0, &id) == S_OK &&
        dynamic->GetMemberProperties(id, fdexPropCanCall, &properties) == S_OK)
      found = (properties & fdexPropCanCall) ? 1 : 0;
    dynamic->Release();
  }
  global->Release();
  return found;
}
