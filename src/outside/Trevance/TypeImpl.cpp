#include "TypeImpl.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <mutex>

#include "IScript.h"
#include "Quillon/Log.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "platform/file.h"
#include "platform/xmllinewriter.h"

namespace {

const char* Text(const char* text) { return text ? text : ""; }

struct GoneListeners {
  std::mutex lock;
  std::vector<std::pair<CTypeImpl::GoneListener, void*>> entries;
  std::atomic<int> count{0};
};

GoneListeners& Listeners() {
  static GoneListeners* listeners = new GoneListeners();  // objects die until the process ends
  return *listeners;
}

}  // namespace

// ---- CTypeInfo ----

int CTypeInfo::CallGetter(ITypeImpl* owner, std::u16string& out) const {
  if (!owner || !m_getter) return 0;
  return (static_cast<CTypeImpl*>(owner)->*m_getter)(out);
}

int CTypeInfo::CallSetter(ITypeImpl* owner, const std::u16string& text) const {
  if (!owner || !m_setter) return 0;
  return (static_cast<CTypeImpl*>(owner)->*m_setter)(text);
}

int CTypeInfo::CallMethod(ITypeImpl* owner, void* args, const char* format, void*& result) const {
  if (!owner || !m_handler) return 0;
  return (static_cast<CTypeImpl*>(owner)->*m_handler)(args, format, result);
}

std::u16string CTypeInfo::getPropAsString(ITypeImpl* owner) const {
  if (!m_getter) return m_stored;
  std::u16string out;
  if (!CallGetter(owner, out)) return std::u16string();
  return out;
}

int CTypeInfo::setPropAsString(ITypeImpl* owner, const std::u16string& text) {
  if (m_setter) return CallSetter(owner, text);
  if (m_getter) return 0;
  m_stored = text;
  return 1;
}

// ---- CTypeImpl ----

CTypeImpl::CTypeImpl() = default;

CTypeImpl::~CTypeImpl() {
  GoneListeners& listeners = Listeners();
  if (listeners.count.load(std::memory_order_acquire) == 0) return;
  std::vector<std::pair<GoneListener, void*>> entries;
  {
    std::lock_guard<std::mutex> hold(listeners.lock);
    entries = listeners.entries;
  }
  for (const auto& [listener, context] : entries) listener(this, context);
}

void CTypeImpl::AddGoneListener(GoneListener listener, void* context) {
  if (!listener) return;
  GoneListeners& listeners = Listeners();
  std::lock_guard<std::mutex> hold(listeners.lock);
  listeners.entries.emplace_back(listener, context);
  listeners.count.store(static_cast<int>(listeners.entries.size()), std::memory_order_release);
}

void CTypeImpl::RemoveGoneListener(GoneListener listener, void* context) {
  GoneListeners& listeners = Listeners();
  std::lock_guard<std::mutex> hold(listeners.lock);
  auto& entries = listeners.entries;
  entries.erase(std::remove(entries.begin(), entries.end(), std::make_pair(listener, context)), entries.end());
  listeners.count.store(static_cast<int>(entries.size()), std::memory_order_release);
}

int CTypeImpl::LoadTypeLibrary() {
  if (m_typeLoaded) return 1;
  // Set first: InitTypeLibrary itself queries the table (DeleteProperty, GetTypeInfo).
  m_typeLoaded = true;
  InitTypeLibrary();
  return 1;
}

void CTypeImpl::InitTypeLibrary() {
  AddProperty("Name", "General", "s", EDITOR_TEXT, "", "", &CTypeImpl::getName, &CTypeImpl::setName, "Object Name");
  AddProperty("ClassName", "General", "s", EDITOR_READONLY, "", "", &CTypeImpl::getClsName, nullptr, "Class Name");
  AddProperty("ClassID", "General", "s", EDITOR_READONLY, "", "", &CTypeImpl::getClsId, nullptr, "Class ID");
  AddMethod("Dump", "()", "", &CTypeImpl::fnDump, "Dump object properties to the log");
}

CTypeInfo* CTypeImpl::AddEntry(CTypeInfo::Kind kind, const char* name) {
  LoadTypeLibrary();  // a declaration made later goes after (or over) the class's own
  // Controls declare some forty entries each, and every control of a form builds its table:
  // room made once and one lookup per declaration keep that cheap.
  if (m_entries.empty()) {
    m_entries.reserve(48);
    m_index.reserve(48);
  }
  std::string key = Text(name);
  auto [it, added] = m_index.try_emplace(std::move(key), static_cast<int>(m_entries.size()));
  CTypeInfo* entry;
  if (!added) {
    entry = m_entries[it->second].get();
    *entry = CTypeInfo();  // redeclared: same place, new content
  } else {
    m_entries.push_back(std::make_unique<CTypeInfo>());
    entry = m_entries.back().get();
  }
  entry->m_kind = kind;
  entry->m_name = it->first;
  return entry;
}

CTypeInfo* CTypeImpl::AddPropertyEntry(const char* name, const char* category, const char* type, int editor,
                                       const char* choices, const char* filter, TYPE_GETTER getter,
                                       TYPE_SETTER setter, const char* description) {
  CTypeInfo* entry = AddEntry(CTypeInfo::kProperty, name);
  entry->m_category = Text(category);
  entry->m_type = Text(type);
  entry->m_editor = editor;
  entry->m_choices = Text(choices);
  entry->m_filter = Text(filter);
  entry->m_getter = getter;
  entry->m_setter = setter;
  entry->m_description = Text(description);
  return entry;
}

CTypeInfo* CTypeImpl::AddMethodEntry(const char* name, const char* signature, const char* format,
                                     TYPE_HANDLER handler, const char* description) {
  CTypeInfo* entry = AddEntry(CTypeInfo::kMethod, name);
  entry->m_signature = Text(signature);
  entry->m_format = Text(format);
  entry->m_handler = handler;
  entry->m_description = Text(description);
  return entry;
}

CTypeInfo* CTypeImpl::AddEvent(const char* name, const char* signature, const char* description) {
  CTypeInfo* entry = AddEntry(CTypeInfo::kEvent, name);
  entry->m_signature = Text(signature);
  entry->m_description = Text(description);
  return entry;
}

CTypeInfo* CTypeImpl::FindEntry(const char* name) {
  auto it = m_index.find(Text(name));
  return it == m_index.end() ? nullptr : m_entries[it->second].get();
}

void CTypeImpl::Reindex() {
  m_index.clear();
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_index[m_entries[i]->m_name.str()] = static_cast<int>(i);
}

CTypeInfo* CTypeImpl::GetTypeInfo(int index) {
  LoadTypeLibrary();
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
  return m_entries[index].get();
}

CTypeInfo* CTypeImpl::GetTypeInfo(const char* name) {
  LoadTypeLibrary();
  return FindEntry(name);
}

CString CTypeImpl::GetNameOfIdx(int index) {
  CTypeInfo* entry = GetTypeInfo(index);
  return entry ? entry->m_name : CString();
}

int CTypeImpl::GetIdxOfName(const char* name) {
  LoadTypeLibrary();
  auto it = m_index.find(Text(name));
  return it == m_index.end() ? -1 : it->second;
}

int CTypeImpl::GetTypeCount() {
  LoadTypeLibrary();
  return static_cast<int>(m_entries.size());
}

int CTypeImpl::DeleteProperty(const char* name) {
  LoadTypeLibrary();
  auto it = m_index.find(Text(name));
  if (it == m_index.end()) return 0;
  m_entries.erase(m_entries.begin() + it->second);
  Reindex();
  return 1;
}

int CTypeImpl::SetPropertySecret(const char* name, BOOL secret) {
  CTypeInfo* entry = GetTypeInfo(name);
  if (!entry || !entry->IsProperty()) return 0;
  entry->SetSecret(secret != FALSE);
  return 1;
}

void CTypeImpl::SetScript(IScript* script) { m_pScript = script; }
IScript* CTypeImpl::GetScript() { return m_pScript; }
void CTypeImpl::SetName(const char* name) { m_strName = Text(name); }
CString CTypeImpl::GetName() { return m_strName; }

void CTypeImpl::DefineClass(const char* classId, const char* className) {
  m_strClassId = Text(classId);
  m_strClassName = Text(className);
}

void CTypeImpl::SetActiveXInfo(int, int) {}
int CTypeImpl::PaneproperiesPages(HWND) { return 0; }
void CTypeImpl::SetTag(const char* tag) { m_strTag = Text(tag); }
CString CTypeImpl::GetTag() { return m_strTag; }
int CTypeImpl::GetControlType() { return m_nControlType; }
int CTypeImpl::IsDirty() { return m_bDirty; }
void CTypeImpl::SetDirty(int dirty) { m_bDirty = dirty; }

// ActiveX hosting does not exist on this platform: no dispatch, no COM type information.
void* CTypeImpl::GetComDispatch() { return nullptr; }
int CTypeImpl::AddComTypeInfo(void*) { return 0; }
void CTypeImpl::SetComDispatch(void*) {}
CTypeInfo* CTypeImpl::FindAxEvent(long) { return nullptr; }

int CTypeImpl::ArrSetItem(int, CString&) { return 0; }
int CTypeImpl::ArrGetItem(int, CString&) { return 0; }

int CTypeImpl::getClsName(std::u16string& out) { return ReturnStr(out, m_strClassName); }
int CTypeImpl::getClsId(std::u16string& out) { return ReturnStr(out, m_strClassId); }
int CTypeImpl::getName(std::u16string& out) { return ReturnStr(out, m_strName); }
int CTypeImpl::setName(const std::u16string& name) {
  SetName(CString(name));
  return 1;
}

CString CTypeImpl::GetClassName() { return m_strClassName; }
CString CTypeImpl::GetClassID() { return m_strClassId; }

int CTypeImpl::EventCall(const char* name, CString* result, const char* format, ...) {
  if (!m_pScript || !m_pScript->IsInitialized() || !name || !*name || m_strName.IsEmpty()) return 0;
  const CString function = m_strName + "_" + name;
  if (!m_pScript->HasFunction(function)) return 0;
  void* value = nullptr;
  va_list args;
  va_start(args, format);
  const int ran = m_pScript->CallFunctionV(function, m_strName, &value, format ? format : "", args);
  va_end(args);
  if (value) {
    if (result) *result = m_pScript->ValueToString(value);
    m_pScript->DeleteValue(value);
  }
  return ran ? 1 : 0;
}

// ---- XML ----

int CTypeImpl::LoadXML(orvex::XmlNode node) {
  if (node.GetNodeType() != orvex::XML_NODE_ELEMENT) return 0;
  LoadTypeLibrary();
  if (m_strTag.IsEmpty()) m_strTag = node.GetNodeName();
  m_extraAttributes.clear();
  for (const orvex::XmlNode& attr : node.GetAttributes()) {
    const CString name = attr.GetNodeName();
    CTypeInfo* entry = FindEntry(name);
    if (!entry || !entry->IsProperty()) {
      m_extraAttributes.emplace_back(name, attr.GetNodeValue());
      continue;
    }
    if (entry->IsReadOnly()) continue;  // written by no save of ours; the getter stays the truth
    if (!entry->setPropAsString(this, attr.GetNodeValue().ToUtf16()))
      ORVEX_LOG(CLog::Warning, "%s : property %s was not accepted", m_strName.c_str(), name.c_str());
  }
  return 1;
}

int CTypeImpl::LoadFastXML(const char* xml) {
  CXMLParser parser;
  if (!parser.loadXML(xml)) return 0;
  return LoadXML(parser.GetRoot());
}

int CTypeImpl::LoadXMLChild(orvex::XmlNode) { return 0; }
int CTypeImpl::SaveXMLChild(CFile&, int) { return 1; }

CString CTypeImpl::BuildStartTag() {
  CString line = "<" + m_strTag;
  auto attribute = [&line](const CString& name, const CString& value) {
    line += " " + name + "=\"" + orvex::XmlEscapeAttribute(value.view()) + "\"";
  };
  for (const auto& entry : m_entries) {
    if (!entry->IsProperty()) continue;
    const bool readable = entry->HasGetter() || entry->IsStored();
    const bool writable = entry->HasSetter() || entry->IsStored();
    if (readable && writable) attribute(entry->m_name, entry->GetPropText(this));
  }
  for (const auto& [name, value] : m_extraAttributes) attribute(name, value);
  return line + ">\r\n";
}

int CTypeImpl::SaveXML(CFile& file, int indent) {
  LoadTypeLibrary();
  if (m_strTag.IsEmpty()) {
    ORVEX_LOG(CLog::Error, "%s : no element name to save under", m_strName.c_str());
    return 0;
  }
  BOOL ok = CXMLData::WriteString(file, BuildStartTag(), indent);
  const int children = SaveXMLChild(file, indent + 1);
  ok = CXMLData::WriteString(file, "</" + m_strTag + ">\r\n", indent) && ok;
  return ok && children ? 1 : 0;
}

// ---- defaults ----

int CTypeImpl::LoadDefaultValue() {
  LoadTypeLibrary();
  for (const auto& entry : m_entries) {
    const bool readable = entry->HasGetter() || entry->IsStored();
    if (!entry->IsProperty() || entry->IsReadOnly() || !readable) continue;
    entry->m_default = entry->getPropAsString(this);
    entry->m_hasDefault = true;
  }
  return 1;
}

int CTypeImpl::ClearTypeInfoToDefault(int index) {
  CTypeInfo* entry = GetTypeInfo(index);
  if (!entry || !entry->m_hasDefault) return 0;
  return entry->setPropAsString(this, entry->m_default);
}

int CTypeImpl::ClearTypeInfoToDefault(const char* name) { return ClearTypeInfoToDefault(GetIdxOfName(name)); }

// ---- dump ----

int CTypeImpl::fnDump(void*, const char*, void*& result) {
  LoadTypeLibrary();
  CString text;
  text.Format("Name : %s\nClass : %s\n", m_strName.c_str(), m_strClassName.c_str());
  for (const auto& entry : m_entries) {
    if (!entry->IsProperty() || entry->IsHidden()) continue;
    const CString value = entry->IsSecret() ? CString("********") : entry->GetPropText(this);
    text.AppendFormat("%s : %s\n", entry->m_name.c_str(), value.c_str());
  }
  ORVEX_LOG(CLog::Info, "%s", text.c_str());
  if (m_pScript) m_pScript->StringToValue(text, &result);
  return 1;
}

// ---- value helpers ----

int CTypeImpl::ReturnStr(std::u16string& out, const CString& text) {
  out = text.ToUtf16();
  return 1;
}

int CTypeImpl::ReturnInt(std::u16string& out, int value) {
  const std::string digits = std::to_string(value);
  out.assign(digits.begin(), digits.end());
  return 1;
}

int CTypeImpl::ReturnBool(std::u16string& out, BOOL value) {
  out = value ? u"1" : u"0";
  return 1;
}

int CTypeImpl::ToInt(const std::u16string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

BOOL CTypeImpl::ToBool(const std::u16string& text) {
  CString word(text);
  word.Trim();
  if (word.CompareNoCase("true") == 0) return TRUE;
  if (word.CompareNoCase("false") == 0) return FALSE;
  return ToInt(text) != 0;
}
