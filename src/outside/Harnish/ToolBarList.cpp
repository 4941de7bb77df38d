#include "ToolBarList.h"

#include "ListFile.h"
#include "platform/path.h"
#include "platform/xmldocument.h"

using orvex::XmlNode;

namespace {

bool IsElement(const XmlNode& node, const char* name) {
  return node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase(name) == 0;
}

// Null when the button can be used, else why not.
const char* ReadTool(const XmlNode& node, CToolItem& tool) {
  long style = IToolItem::STYLE_ICON_CAPTION, kind = IToolItem::KIND_MENUITEM;
  auto number = [&node](const char* name, long& value) {
    return !node.HasAttribute(name, true) || harnish::ParseNumber(node.GetAttribute(name, true), value);
  };
  if (!number("Style", style) || !number("Kind", kind)) return "Style or Kind is not a number";
  tool.m_nStyle = static_cast<int>(style);
  tool.m_nKind = static_cast<int>(kind);
  tool.m_strCaption = node.GetAttribute("Caption", true);
  tool.m_strIconFile = node.GetAttribute("Icon", true);
  tool.m_strTrCode = node.GetAttribute("TrCode", true);
  tool.m_strProgram = node.GetAttribute("Program", true);
  const auto rule = orvex::path::NameRule::RelativePath;
  if (!tool.m_strIconFile.IsEmpty() && !orvex::path::IsConfinedName(tool.m_strIconFile, rule))
    return "icon outside the image folder";
  if (kind == IToolItem::KIND_MENUITEM) return harnish::IsValidCode(tool.m_strTrCode) ? nullptr : "no usable TrCode";
  if (kind == IToolItem::KIND_PROGRAM)
    return orvex::path::IsConfinedName(tool.m_strProgram, rule) ? nullptr : "program outside the bin folder";
  return "unknown Kind";
}

CString Describe(const XmlNode& node) {
  return "<" + node.GetNodeName() + "> \"" + node.GetAttribute("Caption", true) + "\"";
}

}  // namespace

CToolBarList::CToolBarList() = default;

CToolBarList::~CToolBarList() = default;

int CToolBarList::Load(const char* path) {
  orvex::XmlDocument document;
  if (harnish::ReadListFile(path, document) != harnish::ReadResult::Read) return 0;
  m_strPath = path;
  for (auto& group : m_groups) m_retired.push_back(std::move(group));
  m_groups.clear();
  UINT nextId = FIRST_COMMAND_ID;
  for (XmlNode child = document.GetDocumentElement().GetFirstChild(); child; child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    if (!IsElement(child, "Group")) {
      harnish::LogBadEntry(m_strPath, Describe(child), "not inside a <Group>");
      continue;
    }
    auto group = std::make_unique<Group>();
    group->name = child.GetAttribute("Name", true);
    ReadGroup(child, *group, nextId);
    m_groups.push_back(std::move(group));
  }
  return 1;
}

void CToolBarList::ReadGroup(const XmlNode& node, Group& group, UINT& nextId) {
  for (XmlNode child = node.GetFirstChild(); child; child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    auto tool = std::make_unique<CToolItem>();
    const char* reason = !IsElement(child, "Tool")       ? "unknown element"
                         : nextId > LAST_COMMAND_ID       ? "no command id left (3000 to 4000)"
                                                          : ReadTool(child, *tool);
    if (reason) {
      harnish::LogBadEntry(m_strPath, Describe(child), reason);
      continue;
    }
    tool->m_nId = nextId++;
    group.items.push_back(std::move(tool));
  }
}

CString CToolBarList::GetGroupName(int group) {
  return group >= 0 && group < GetGroupCount() ? m_groups[group]->name : CString();
}

int CToolBarList::GetItemCount(int group) {
  return group >= 0 && group < GetGroupCount() ? static_cast<int>(m_groups[group]->items.size()) : 0;
}

IToolItem* CToolBarList::GetItem(int group, int index) {
  if (index < 0 || index >= GetItemCount(group)) return nullptr;
  return m_groups[group]->items[index].get();
}

IToolItem* CToolBarList::FindItem(UINT id) {
  for (const auto& group : m_groups)
    for (const auto& tool : group->items)
      if (tool->GetId() == id) return tool.get();
  return nullptr;
}

int CToolBarList::RunProgram(IToolItem* item) {
  if (!item || item->GetKind() != IToolItem::KIND_PROGRAM) return 0;
  return harnish::RunBinProgram(item->GetProgram());
}
