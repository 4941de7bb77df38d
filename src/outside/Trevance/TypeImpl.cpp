#include "TypeImpl.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "IScript.h"
#include "Quillon/Log.h"
#include "ScriptBudget.h"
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
  if (!owner || !m_decl->getter) return 0;
  return (static_cast<CTypeImpl*>(owner)->*m_decl->getter)(out);
}

int CTypeInfo::CallSetter(ITypeImpl* owner, const std::u16string& text) const {
  if (!owner || !m_decl->setter) return 0;
  return (static_cast<CTypeImpl*>(owner)->*m_decl->setter)(text);
}

int CTypeInfo::CallMethod(ITypeImpl* owner, void* args, const char* format, void*& result) const {
  if (!owner || !m_decl->handler) return 0;
  return (static_cast<CTypeImpl*>(owner)->*m_decl->handler)(args, format, result);
}

std::u16string CTypeInfo::getPropAsString(ITypeImpl* owner) const {
  if (!m_decl->getter) return m_stored;
  std::u16string out;
  if (!CallGetter(owner, out)) return std::u16string();
  return out;
}

int CTypeInfo::setPropAsString(ITypeImpl* owner, const std::u16string& text) {
  if (m_decl->setter) return CallSetter(owner, text);
  if (m_decl->getter) return 0;
  m_stored = text;
  return 1;
}

// ---- type tables ----

using Declaration = CTypeInfo::Declaration;

// One declaration as a class makes it, before anything is copied.
struct CTypeImpl::DeclArgs {
  CTypeInfo::Kind kind;
  const char* name;
  const char* category = "";
  const char* type = "";
  int editor = 0;
  const char* choices = "";
  const char* filter = "";
  const char* signature = "";
  const char* format = "";
  const char* description = "";
  TYPE_GETTER getter = nullptr;
  TYPE_SETTER setter = nullptr;
  TYPE_HANDLER handler = nullptr;

  bool Matches(const Declaration& d) const {
    return d.kind == kind && d.editor == editor && d.getter == getter && d.setter == setter && d.handler == handler &&
           d.name == Text(name) && d.category == Text(category) && d.type == Text(type) &&
           d.choices == Text(choices) && d.filter == Text(filter) && d.signature == Text(signature) &&
           d.format == Text(format) && d.description == Text(description);
  }

  std::unique_ptr<Declaration> Make() const {
    auto d = std::make_unique<Declaration>();
    d->kind = kind;
    d->name = Text(name);
    d->category = Text(category);
    d->type = Text(type);
    d->editor = editor;
    d->choices = Text(choices);
    d->filter = Text(filter);
    d->signature = Text(signature);
    d->format = Text(format);
    d->description = Text(description);
    d->getter = getter;
    d->setter = setter;
    d->handler = handler;
    return d;
  }
};

struct CTypeImpl::Table {
  std::vector<const Declaration*> entries;
  std::unordered_map<std::string_view, int> index;  // views of the declarations' names
  std::vector<std::unique_ptr<Declaration>> owned;   // kept whole: a class record points into them
  std::shared_ptr<const Table> borrowed;             // the table a copy took its declarations from

  int Find(std::string_view name) const {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
  }

  // The entry's place, and whether it replaced an entry of the same name there.
  std::pair<int, bool> Put(const Declaration* d) {
    auto it = index.find(d->name.view());
    if (it != index.end()) {
      entries[it->second] = d;  // the key still views the replaced name: the same text, kept alive
      return {it->second, true};
    }
    const int at = static_cast<int>(entries.size());
    index.emplace(d->name.view(), at);
    entries.push_back(d);
    return {at, false};
  }

  int Remove(std::string_view name) {
    const int at = Find(name);
    if (at < 0) return -1;
    entries.erase(entries.begin() + at);
    index.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i]->name.view(), static_cast<int>(i));
    return at;
  }
};

// What the first object of a class declared, in order: a declaration, or (null) a deletion.
struct CTypeImpl::Step {
  const Declaration* declared;
  CString deleted;
};

struct CTypeImpl::Record {
  std::vector<Step> steps;
  std::shared_ptr<const Table> table;  // what the steps built; owns their declarations
};

struct CTypeImpl::Registry {
  std::mutex lock;
  std::unordered_map<std::type_index, std::shared_ptr<const Record>> byClass;
};

CTypeImpl::Registry& CTypeImpl::Records() {
  static Registry* records = new Registry();  // objects are made until the process ends
  return *records;
}

struct CTypeImpl::Build {
  std::shared_ptr<const Record> replay;  // the class's record while the object declares alike
  std::size_t matched = 0;                    // steps of the record declared alike so far
  std::vector<Step> steps;                    // what the class's first object declares
  std::vector<CString> secrets;               // marked while declaring alike, applied after
  bool recording = false;
};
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
  const std::type_index type(typeid(*this));
  Registry& records = Records();
  m_build = std::make_unique<Build>();
  {
    std::lock_guard<std::mutex> hold(records.lock);
    auto it = records.byClass.find(type);
    if (it != records.byClass.end()) m_build->replay = it->second;
  }
  if (!m_build->replay) {
    m_build->recording = true;
    m_table = std::make_shared<Table>();
  }
  InitTypeLibrary();
  std::unique_ptr<Build> done = std::move(m_build);
  const std::vector<CString> secrets = std::move(done->secrets);
  if (done->replay && done->matched < done->replay->steps.size()) {
    m_build = std::move(done);
    Diverge();  // declared only part of what the class's record holds
    m_build.reset();
  } else if (done->replay) {
    m_table = std::const_pointer_cast<Table>(done->replay->table);
    m_tableShared = true;
  } else if (done->recording) {
    auto record = std::make_shared<Record>();
    record->steps = std::move(done->steps);
    record->table = m_table;
    m_tableShared = true;
    std::lock_guard<std::mutex> hold(records.lock);
    records.byClass.try_emplace(type, std::move(record));
  }
  for (const CString& name : secrets) SetPropertySecret(name, TRUE);
  return 1;
}

void CTypeImpl::InitTypeLibrary() {
  AddProperty("Name", "General", "s", EDITOR_TEXT, "", "", &CTypeImpl::getName, &CTypeImpl::setName, "Object Name");
  AddProperty("ClassName", "General", "s", EDITOR_READONLY, "", "", &CTypeImpl::getClsName, nullptr, "Class Name");
  AddProperty("ClassID", "General", "s", EDITOR_READONLY, "", "", &CTypeImpl::getClsId, nullptr, "Class ID");
  AddMethod("Dump", "()", "", &CTypeImpl::fnDump, "Dump object properties to the log");
}

// Leaves the class's record: the steps declared alike so far, then everything after them, go
// into a table of this object's own.
void CTypeImpl::Diverge() {
  Build& build = *m_build;
  auto own = std::make_shared<Table>();
  own->borrowed = build.replay->table;
  for (std::size_t i = 0; i < build.matched; ++i) {
    const Step& step = build.replay->steps[i];
    if (step.declared) {
      own->Put(step.declared);
    } else {
      own->Remove(step.deleted.view());
    }
  }
  build.replay.reset();
  m_table = std::move(own);
  m_tableShared = false;
}

CTypeImpl::Table& CTypeImpl::OwnTable() {
  if (m_build && !m_table) Diverge();
  if (m_tableShared) {
    auto own = std::make_shared<Table>();
    own->entries = m_table->entries;
    own->index = m_table->index;
    own->borrowed = m_table;
    m_table = std::move(own);
    m_tableShared = false;
  }
  return *m_table;
}

const CTypeImpl::Table& CTypeImpl::Entries() {
  LoadTypeLibrary();
  if (!m_table) Diverge();  // asked while declaring, before the record is matched whole
  return *m_table;
}

void CTypeImpl::Declare(const DeclArgs& args) {
  LoadTypeLibrary();  // a declaration made later goes after (or over) the class's own
  if (m_build && m_build->replay) {
    const std::vector<Step>& steps = m_build->replay->steps;
    const std::size_t next = m_build->matched;
    if (next < steps.size() && steps[next].declared && args.Matches(*steps[next].declared)) {
      ++m_build->matched;
      return;
    }
    Diverge();
  }
  Table& table = OwnTable();
  table.owned.push_back(args.Make());
  const Declaration* made = table.owned.back().get();
  const auto [at, replaced] = table.Put(made);
  if (replaced && at < static_cast<int>(m_infos.size())) m_infos[at].reset();  // redeclared: new content
  if (m_build && m_build->recording) m_build->steps.push_back(Step{made, CString()});
}

void CTypeImpl::Delete(const char* name) {
  const int at = OwnTable().Remove(Text(name));
  if (at < 0) return;
  if (at < static_cast<int>(m_infos.size())) m_infos.erase(m_infos.begin() + at);
  if (m_build && m_build->recording) m_build->steps.push_back(Step{nullptr, CString(Text(name))});
}

void CTypeImpl::AddPropertyEntry(const char* name, const char* category, const char* type, int editor,
                                 const char* choices, const char* filter, TYPE_GETTER getter, TYPE_SETTER setter,
                                 const char* description) {
  DeclArgs args{CTypeInfo::kProperty, name};
  args.category = category;
  args.type = type;
  args.editor = editor;
  args.choices = choices;
  args.filter = filter;
  args.getter = getter;
  args.setter = setter;
  args.description = description;
  Declare(args);
}

void CTypeImpl::AddMethodEntry(const char* name, const char* signature, const char* format, TYPE_HANDLER handler,
                               const char* description) {
  DeclArgs args{CTypeInfo::kMethod, name};
  args.signature = signature;
  args.format = format;
  args.handler = handler;
  args.description = description;
  Declare(args);
}

void CTypeImpl::AddEvent(const char* name, const char* signature, const char* description) {
  DeclArgs args{CTypeInfo::kEvent, name};
  args.signature = signature;
  args.description = description;
  Declare(args);
}

bool CTypeImpl::SharesTypeTableWith(CTypeImpl& other) { return &Entries() == &other.Entries(); }

CTypeInfo* CTypeImpl::InfoAt(int index) {
  const Table& table = Entries();
  if (index < 0 || index >= static_cast<int>(table.entries.size())) return nullptr;
  if (m_infos.size() < table.entries.size()) m_infos.resize(table.entries.size());
  auto& info = m_infos[static_cast<std::size_t>(index)];
  if (!info) info = std::make_unique<CTypeInfo>(table.entries[static_cast<std::size_t>(index)]);
  return info.get();
}

// The object's view of the entry when one was made; null otherwise (nothing of its own yet).
CTypeInfo* CTypeImpl::KnownInfo(int index) const {
  return index >= 0 && index < static_cast<int>(m_infos.size()) ? m_infos[static_cast<std::size_t>(index)].get()
                                                                   : nullptr;
}

CTypeInfo* CTypeImpl::GetTypeInfo(int index) { return InfoAt(index); }

CTypeInfo* CTypeImpl::GetTypeInfo(const char* name) { return InfoAt(Entries().Find(Text(name))); }

CString CTypeImpl::GetNameOfIdx(int index) {
  const Table& table = Entries();
  return index >= 0 && index < static_cast<int>(table.entries.size()) ? table.entries[index]->name : CString();
}

int CTypeImpl::GetIdxOfName(const char* name) { return Entries().Find(Text(name)); }

int CTypeImpl::GetTypeCount() { return static_cast<int>(Entries().entries.size()); }

int CTypeImpl::DeleteProperty(const char* name) {
  LoadTypeLibrary();
  if (m_build && m_build->replay) {
    const std::vector<Step>& steps = m_build->replay->steps;
    const std::size_t next = m_build->matched;
    if (next < steps.size() && !steps[next].declared && steps[next].deleted == Text(name)) {
      ++m_build->matched;
      return 1;
    }
    Diverge();
  }
  if (Entries().Find(Text(name)) < 0) return 0;
  Delete(name);
  return 1;
}

int CTypeImpl::SetPropertySecret(const char* name, BOOL secret) {
  if (m_build && m_build->replay && secret) {
    // A password edit marks its text as it declares; that alone keeps the class's table.
    const Table& last = *m_build->replay->table;
    const int at = last.Find(Text(name));
    if (at < 0 || last.entries[static_cast<std::size_t>(at)]->kind != CTypeInfo::kProperty) return 0;
    m_build->secrets.emplace_back(Text(name));
    return 1;
  }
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
  const int ran = CScriptBudget::CallHandler(this, m_pScript, function, m_strName, &value, format ? format : "", args);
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
    const int at = Entries().Find(name.view());
    const Declaration* entry = at < 0 ? nullptr : Entries().entries[static_cast<std::size_t>(at)];
    if (!entry || entry->kind != CTypeInfo::kProperty) {
      m_extraAttributes.emplace_back(name, attr.GetNodeValue());
      continue;
    }
    if (entry->getter && !entry->setter) continue;  // written by no save of ours; the getter stays the truth
    const std::u16string text = attr.GetNodeValue().ToUtf16();
    // Only a stored property keeps text in the object's own view of the entry.
    const int set = entry->setter ? CTypeInfo(entry).CallSetter(this, text) : InfoAt(at)->setPropAsString(this, text);
    if (!set) ORVEX_LOG(CLog::Warning, "%s : property %s was not accepted", m_strName.c_str(), name.c_str());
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
  const std::vector<const Declaration*> entries = Entries().entries;  // a getter may declare more
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Declaration& entry = *entries[i];
    if (entry.kind != CTypeInfo::kProperty) continue;
    if (entry.getter && entry.setter) {
      attribute(entry.name, CTypeInfo(&entry).GetPropText(this));
    } else if (!entry.getter && !entry.setter) {
      const CTypeInfo* own = KnownInfo(static_cast<int>(i));
      attribute(entry.name, own ? CString(own->m_stored) : CString());
    }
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
  for (int i = 0; i < GetTypeCount(); ++i) {
    CTypeInfo* entry = InfoAt(i);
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
  CString text;
  text.Format("Name : %s\nClass : %s\n", m_strName.c_str(), m_strClassName.c_str());
  const std::vector<const Declaration*> entries = Entries().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CTypeInfo* own = KnownInfo(static_cast<int>(i));
    const CTypeInfo shared(entries[i]);
    const CTypeInfo& entry = own ? *own : shared;
    if (!entry.IsProperty() || entry.IsHidden()) continue;
    const CString value = entry.IsSecret() ? CString("********") : entry.GetPropText(this);
    text.AppendFormat("%s : %s\n", entry.GetName().c_str(), value.c_str());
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
