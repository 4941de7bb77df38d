// Definitions: the records and fields of a data source, read from a request file or from the
// <definition> element inside the form, and written back the same way.
//
//   <definition Name="..." Description="...">
//     <input>
//       <record Name="Query" Single="1">
//         <field Name="Code" Type="1" Length="6" Format="" Valid="" Const="" Binding="" Description=""/>
//       </record>
//     </input>
//     <output> ... </output>
//   </definition>
//
// Single="1": the record holds one row; otherwise it repeats.
#include <cstdlib>
#include <set>
#include <string>

#include "FeedwellImpl.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "RecordInfo.h"
#include "XMLData.h"
#include "XMLParser.h"
#include "api/BindInfo.h"
#include "api/Bindable.h"
#include "platform/path.h"

namespace {

const char kDefinition[] = "definition";

// Field attributes and the setters they feed, in the order they are written.
struct FieldAttribute {
  const char* name;
  // Called only when the element has the attribute, so a field whose element lacks it keeps the
  // value it was created with.
  void (IField::*set)(const char*);
  const char* (IField::*get)();
};
// MakeFiled and SaveDefinition both walk this table, so a row added here is read and written
// without touching either of them.
const FieldAttribute kFieldAttributes[] = {
    {"Format", &IField::SetFieldFormat, &IField::GetFieldFormat},
    {"Valid", &IField::SetValidRE, &IField::GetValidRE},
    {"Const", &IField::SetConstValue, &IField::GetConstValue},
    {"Binding", &IField::SetBindingName, &IField::GetBindingName},
    {"Description", &IField::SetFieldDescription, &IField::GetFieldDescription},
};

// An item of a subscribed control bound to one of our fields, by the field's "record.field".
struct KeptBinding {
  IBindable* bindable;
  CString item;
  // Held as text because the field object itself is destroyed before the binding is restored.
  CString field;
};

}  // namespace

// Turns the name given in DefFile into a full path under the request folder. The folder is the
// Request setting, taken relative to the main directory unless absolute, or the data directory
// when the setting is empty. An empty result means the name was refused, and ProcessIODefinition
// tests for that.
CString CFeedwellImpl::ResolveDefFile(const char* name) {
  CString folder = CMemoryImpl::GetValue("Directory", "Request");
  if (folder.IsEmpty()) folder = CMemoryImpl::GetDataDir();
  else if (!orvex::path::IsAbsolute(folder)) folder = orvex::path::Join(CMemoryImpl::GetMainDir(), folder);
  // Form files write request files as "\sub\name.xml": relative to the request folder.
  CString relative = orvex::path::Normalize(name ? name : "");
  while (relative.GetLength() > 0 && relative[0] == '/') relative = relative.Mid(1);
  // Leading slashes are gone by now: "/sub/name.xml" has become "sub/name.xml". A null name has
  // become an empty one.
  CString full;
  if (!orvex::path::ConfinedJoin(folder, relative, orvex::path::NameRule::RelativePath, full)) return CString();
  return full;
}

// Returns 1 when the definition was loaded. Each failure leaves the source without records: the
// first two exits clear them here, and LoadDefinition clears them before it looks at the node.
// Bindings are lost in those cases too, as only a successful load restores them.
int CFeedwellImpl::ProcessIODefinition(const char* path) {
  const CString file = ResolveDefFile(path);
  if (file.IsEmpty()) {
    ORVEX_LOG(CLog::Error, "Definition file outside the request folder : %s", path ? path : "");
    RemoveAllRecords();
    return 0;
  }
  CXMLParser parser;
  if (!parser.Open(file)) {
    ORVEX_LOG(CLog::Error, "Cannot read definition file %s : %s", file.c_str(), parser.GetErrorText().c_str());
    RemoveAllRecords();
    return 0;
  }
  orvex::XmlNode root = parser.GetRoot();
  // The definition may be the root element or a direct child of it. If it is neither,
  // LoadDefinition gets the node that was not found and returns FALSE.
  if (root.GetNodeName() != kDefinition) root = root.GetFirstChildElement(kDefinition);
  if (!LoadDefinition(root)) {
    ORVEX_LOG(CLog::Error, "No definition in %s", file.c_str());
    return 0;
  }
  return 1;
}

// Replaces all records and fields in a fixed order: note the bindings, remove the old records,
// build the new ones, link the length fields, then bind again. The fields are new objects even if
// the definition is unchanged, so an IField pointer taken before the call is dangling after it.
BOOL CFeedwellImpl::LoadDefinition(orvex::XmlNode definition) {
  // Controls bound to fields the new definition has again stay bound to them.
  std::vector<KeptBinding> kept;
  for (IBindable* bindable : m_subscribers) {
    CBindInfo info;
    bindable->GetBindables(info);
    // Names and fields are parallel arrays, so the shorter one sets the limit. Entries bound to
    // another source are skipped below, because removing our records does not destroy their
    // fields.
    for (INT_PTR i = 0; i < info.m_arrNames.GetSize() && i < info.m_arrFields.GetSize(); ++i) {
      IField* field = info.m_arrFields[i];
      if (field && field->GetFeedwell() == this && field->GetRecordInfo())
        kept.push_back({bindable, info.m_arrNames[i], field->GetRecordInfo()->GetName() + "." + field->GetFieldName()});
    }
  }
  // Must follow the loop above: it makes the subscribers drop their bindings and frees the fields
  // whose names were just copied. It also comes before the check of the node, so a bad definition
  // empties the source.
  RemoveAllRecords();
  if (definition.IsNull() || definition.GetNodeName() != kDefinition) return FALSE;
  m_strDefName = definition.GetAttribute("Name");
  m_strDefDescription = definition.GetAttribute("Description");
  // Both sides are read by the same code. If one of the two elements is absent, its list is null
  // and the inner loop does not run.
  for (const auto& [side, output] : {std::pair{"input", FALSE}, std::pair{"output", TRUE}}) {
    orvex::XmlNode list = definition.GetFirstChildElement(side);
    for (orvex::XmlNode node = list.IsNull() ? list : list.GetFirstChildElement("record"); !node.IsNull();
         node = node.GetNextSiblingElement("record")) {
      // atoi gives 0 for text that is not a number, so Single="yes" is passed on as 0, just like
      // Single="0".
      CRecordInfo* record = AddRecord(node.GetAttribute("Name"), std::atoi(node.GetAttribute("Single")), output);
      record->SetLengthType(std::atoi(node.GetAttribute("LenType")));
      record->SetFixedCount(std::atoi(node.GetAttribute("FixedCount")));
      record->SetLengthFieldName(node.GetAttribute("LenField"));
      MakeFiled(record, &node);
    }
  }
  // A length field may lie in a record read after the one it counts.
  for (auto* list : {&m_parseInfo.GetInput(), &m_parseInfo.GetOutput()})
    for (INT_PTR r = 0; r < list->GetSize(); ++r)
      if (CRecordInfo* record = (*list)[r]; !record->GetLengthFieldName().IsEmpty())
        record->SetLengthField(GetField(record->GetLengthFieldName()));
  // The lookup is by name among the new fields. An item that was bound to "Query.Code" gets the
  // new Query.Code; if the new definition has no such field, the item stays unbound.
  for (const KeptBinding& binding : kept)
    if (IField* field = GetField(binding.field)) binding.bindable->SetBind(binding.item, field);
  return TRUE;
}

// Adds a field to the record for each <field> child. The element must point to an orvex::XmlNode,
// since the cast below cannot check it. Returns 0 only for a null argument.
int CFeedwellImpl::MakeFiled(CRecordInfo* record, void* element) {
  if (!record || !element) return 0;
  const orvex::XmlNode& node = *static_cast<orvex::XmlNode*>(element);
  for (orvex::XmlNode item = node.GetFirstChildElement("field"); !item.IsNull();
       item = item.GetNextSiblingElement("field")) {
    const int type = std::atoi(item.GetAttribute("Type"));
    // A type out of range is only logged and the field is added all the same, so that it keeps its
    // place in the record. CheckFieldItem is what reports it as a problem.
    if (type < FIELD_STRING || type > FIELD_CONST_DOUBLE)
      ORVEX_LOG(CLog::Warning, "Field %s.%s has type %d", record->GetName().c_str(), item.GetAttribute("Name").c_str(),
                type);
    CField* field = AddField(record, item.GetAttribute("Name"), type);
    field->SetFieldLength(std::atoi(item.GetAttribute("Length")));
    // An attribute that is present but empty still reaches its setter: Format="" calls
    // SetFieldFormat with an empty string.
    for (const FieldAttribute& attribute : kFieldAttributes)
      if (item.HasAttribute(attribute.name)) (field->*attribute.set)(item.GetAttribute(attribute.name));
  }
  return 1;
}

// Writes the form that LoadDefinition reads. A failed write does not stop the rest; the result is
// TRUE only if every write succeeded.
BOOL CFeedwellImpl::SaveDefinition(CFile& file, int indent) {
  // Null becomes empty text. The result is a temporary that lives to the end of the full
  // expression, which is why its c_str() may be passed straight to Format but must not be stored.
  auto attr = [](const char* text) { return CXMLData::EscapeAttribute(text ? text : ""); };
  CString line;
  line.Format("<%s Name=\"%s\" Description=\"%s\">\r\n", kDefinition, attr(m_strDefName).c_str(),
              attr(m_strDefDescription).c_str());
  BOOL ok = CXMLData::WriteString(file, line, indent);
  for (const auto& [side, list] : {std::pair{"input", &m_parseInfo.GetInput()}, std::pair{"output", &m_parseInfo.GetOutput()}}) {
    line.Format("<%s>\r\n", side);
    // The write stands before "&& ok" so that it still runs after an earlier failure; the other
    // way round, it would be skipped.
    ok = CXMLData::WriteString(file, line, indent + 1) && ok;
    for (INT_PTR r = 0; r < list->GetSize(); ++r) {
      CRecordInfo* record = (*list)[r];
      line.Format("<record Name=\"%s\" Single=\"%d\"", attr(record->GetName()).c_str(), record->GetArray() ? 1 : 0);
      // The length rule only where there is one, so that plain records read as before.
      if (record->GetLengthType()) line += CString::Formatted(" LenType=\"%d\"", record->GetLengthType());
      if (record->GetFixedCount()) line += CString::Formatted(" FixedCount=\"%d\"", record->GetFixedCount());
      if (!record->GetLengthFieldName().IsEmpty())
        line += CString(" LenField=\"") + attr(record->GetLengthFieldName()) + "\"";
      line += ">\r\n";
      ok = CXMLData::WriteString(file, line, indent + 2) && ok;
      for (int f = 0; f < record->GetFieldCount(); ++f) {
        IField* field = record->GetField(f);
        line.Format("<field Name=\"%s\" Type=\"%d\" Length=\"%ld\"", attr(field->GetFieldName()).c_str(),
                    field->GetType(), field->GetFieldLength());
        // Empty values are left out, so a field with only a format gets Format and none of the
        // other four.
        for (const FieldAttribute& attribute : kFieldAttributes) {
          const char* value = (field->*attribute.get)();
          if (value && *value) line += CString(" ") + attribute.name + "=\"" + attr(value) + "\"";
        }
        // Fields lie three levels below the definition: with indent 2, the definition is at 2, the
        // side at 3, the record at 4 and the field at 5.
        ok = CXMLData::WriteString(file, line + " />\r\n", indent + 3) && ok;
      }
      ok = CXMLData::WriteString(file, "</record>\r\n", indent + 2) && ok;
    }
    line.Format("</%s>\r\n", side);
    ok = CXMLData::WriteString(file, line, indent + 1) && ok;
  }
  line.Format("</%s>\r\n", kDefinition);
  return CXMLData::WriteString(file, line, indent) && ok;
}

// An inline definition wins over one loaded from DefFile, because LoadDefinition starts by
// removing all records.
int CFeedwellImpl::LoadXMLChild(orvex::XmlNode node) {
  CCtrlBase::LoadXMLChild(node);
  orvex::XmlNode definition = node.GetFirstChildElement(kDefinition);
  // A form whose source names a request file and has no inline copy keeps what DefFile loaded.
  if (definition.IsNull()) return 1;
  return LoadDefinition(definition) ? 1 : 0;
}

int CFeedwellImpl::SaveXMLChild(CFile& file, int indent) {
  int ok = CCtrlBase::SaveXMLChild(file, indent);
  // With a request file named, the definition is written inline only for type 1. With no file
  // named it is written for every type, as the form then holds the only copy.
  if (!m_strDefFile.IsEmpty() && m_nType != 1) return ok;
  return SaveDefinition(file, indent) && ok ? 1 : 0;
}

// Stops at the first problem, puts its text in *problem and returns 0; returns 1 if none is found.
// The caller may pass null when the text is not wanted.
int CFeedwellImpl::CheckFieldItem(CString* problem) {
  auto fail = [problem](CString text) {
    if (problem) *problem = std::move(text);
    return 0;
  };
  // Fields are found by "record.field": a dot inside a name, or a name given twice, hides one.
  auto badName = [](const CString& name) { return name.IsEmpty() || name.Find('.') >= 0; };
  // One set serves both sides, because a lookup by record name searches input and output alike.
  // Field names get a fresh set for each record, so Query.Code and Reply.Code may stand together.
  std::set<std::string> records;
  for (const auto* list : {&m_parseInfo.GetInput(), &m_parseInfo.GetOutput()}) {
    for (INT_PTR r = 0; r < list->GetSize(); ++r) {
      const CRecordInfo* record = (*list)[r];
      const CString& name = record->GetName();
      const char* side = list == &m_parseInfo.GetInput() ? "input" : "output";
      if (badName(name))
        return fail(CString::Formatted("Record %d of the %s needs a name without a dot.", static_cast<int>(r) + 1, side));
      if (!records.insert(name.str()).second) return fail(CString::Formatted("Record %s is defined twice.", name.c_str()));
      if (record->GetLengthType() == CRecordInfo::LENGTH_FIELD && !GetField(record->GetLengthFieldName()))
        return fail(CString::Formatted("Record %s is counted by a field that does not exist.", name.c_str()));
      std::set<std::string> fields;
      for (int f = 0; f < record->GetFieldCount(); ++f) {
        IField* field = record->GetField(f);
        // A null field gets an empty name and is refused by the next test, so the code after that
        // can use the pointer.
        const CString fieldName = field ? field->GetFieldName() : "";
        if (badName(fieldName))
          return fail(CString::Formatted("Field %d of record %s needs a name without a dot.", f + 1, name.c_str()));
        if (!fields.insert(fieldName.str()).second)
          return fail(CString::Formatted("Field %s.%s is defined twice.", name.c_str(), fieldName.c_str()));
        if (field->GetType() < FIELD_STRING || field->GetType() > FIELD_CONST_DOUBLE)
          return fail(CString::Formatted("Field %s.%s has no type.", name.c_str(), fieldName.c_str()));
      }
    }
  }
  return 1;
}
