#include "MenuFile.h"

#include <set>

#include "platform/path.h"

using orvex::XmlNode;

namespace {

bool IsKind(long kind) {
  switch (kind) {
    case IMenuItemData::KIND_FORM:
    case IMenuItemData::KIND_VIEWCOMMAND:
    case IMenuItemData::KIND_PROGRAM:
    case IMenuItemData::KIND_FORMDIALOG:
      return true;
    default:
      return false;
  }
}

bool IsElement(const XmlNode& node, const char* name) {
  return node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase(name) == 0;
}

CString Describe(const XmlNode& node) {
  CString text = "<" + node.GetNodeName() + ">";
  const CString title = node.GetAttribute("Title", true);
  const CString code = node.GetAttribute("TrCode", true);
  if (!title.IsEmpty()) text += " \"" + title + "\"";
  if (!code.IsEmpty()) text += " (" + code + ")";
  return text;
}

// Reads one file; keeps what the checks across entries need (codes taken, next command id).
class CMenuReader {
 public:
  CMenuReader(const char* path, const CStringArray& rightNames) : m_path(path), m_rightNames(rightNames) {}

  void ReadEntries(const XmlNode& parent, CMenuItem& folder) {
    for (XmlNode child = parent.GetFirstChild(); child; child = child.GetNextSibling()) {
      if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
      if (IsElement(child, "Folder"))
        ReadFolder(child, folder);
      else if (IsElement(child, "Item"))
        ReadItem(child, folder);
      else if (IsElement(child, "Separator"))
        folder.AddEntry(std::make_unique<CMenuItem>(&folder, true));
      else
        harnish::LogBadEntry(m_path, Describe(child), "unknown element");
    }
  }

 private:
  void ReadFolder(const XmlNode& node, CMenuItem& parent) {
    if (m_depth >= kMaxFolderDepth) {
      harnish::LogBadEntry(m_path, Describe(node), "folders nested deeper than 16");
      return;
    }
    auto folder = std::make_unique<CMenuItem>(&parent);
    folder->SetTitle(node.GetAttribute("Title", true));
    folder->SetExplicitName(node.GetAttribute("Name", true));
    long displayed = 1;
    if (folder->GetTitle().IsEmpty()) {
      harnish::LogBadEntry(m_path, Describe(node), "no title");
      return;
    }
    if (!ReadNumber(node, "Display", displayed)) {
      harnish::LogBadEntry(m_path, Describe(node), "Display is not a number");
      return;
    }
    folder->SetDisplayed(displayed);
    ++m_depth;
    ReadEntries(node, *folder);
    --m_depth;
    parent.AddEntry(std::move(folder));
  }

  void ReadItem(const XmlNode& node, CMenuItem& parent) {
    auto item = std::make_unique<CMenuItem>(&parent);
    if (const char* reason = FillItem(node, *item)) {
      harnish::LogBadEntry(m_path, Describe(node), reason);
      return;
    }
    if (m_nextId > CMenuFile::LAST_COMMAND_ID) {
      harnish::LogBadEntry(m_path, Describe(node), "no command id left (1000 to 2000)");
      return;
    }
    item->SetCommandId(m_nextId++);
    if (!item->GetTrCode().IsEmpty()) m_codes.insert(item->GetTrCode());
    ReadRights(node, *item);
    parent.AddEntry(std::move(item));
  }

  // Null when the item can be used, else why not.
  const char* FillItem(const XmlNode& node, CMenuItem& item) {
    long kind = IMenuItemData::KIND_FORM, multi = 1, group = 0, displayed = 1;
    if (!ReadNumber(node, "Kind", kind) || !IsKind(kind)) return "unknown Kind";
    if (!ReadNumber(node, "Multi", multi) || !ReadNumber(node, "Group", group) || group < 0 ||
        !ReadNumber(node, "Display", displayed))
      return "Multi, Group or Display is not a number";
    item.SetKind(static_cast<int>(kind));
    item.SetMultiCopy(multi);
    item.SetScreenGroup(static_cast<int>(group));
    item.SetDisplayed(displayed);
    item.SetTitle(node.GetAttribute("Title", true));
    item.SetExplicitName(node.GetAttribute("Name", true));
    item.SetExplicitCaption(node.GetAttribute("Caption", true));
    item.SetTrCode(node.GetAttribute("TrCode", true));
    item.SetFormFile(node.GetAttribute("File", true));
    if (item.GetTitle().IsEmpty()) return "no title";
    if (const char* reason = CheckCode(item)) return reason;
    return CheckFile(item);
  }

  const char* CheckCode(CMenuItem& item) const {
    const CString code = item.GetTrCode();
    const bool opensForm = item.GetKind() == IMenuItemData::KIND_FORM || item.GetKind() == IMenuItemData::KIND_FORMDIALOG;
    if (code.IsEmpty()) return opensForm ? "no TrCode" : nullptr;
    if (!harnish::IsValidCode(code)) return "TrCode with blanks, commas or over 32 characters";
    if (m_codes.count(code)) return "TrCode used twice";
    return nullptr;
  }

  static const char* CheckFile(CMenuItem& item) {
    const CString file = item.GetFormFile();
    long command = 0;
    switch (item.GetKind()) {
      case IMenuItemData::KIND_VIEWCOMMAND:
        return harnish::ParseNumber(file, command) && command > 0 && command <= 0xFFFF ? nullptr
                                                                                       : "File is not a command number";
      case IMenuItemData::KIND_PROGRAM:
        return orvex::path::IsConfinedName(file, orvex::path::NameRule::RelativePath) ? nullptr
                                                                                      : "program outside the bin folder";
      default:
        return orvex::path::IsConfinedName(file, orvex::path::NameRule::RelativePath) ? nullptr
                                                                                      : "form file outside the form folder";
    }
  }

  void ReadRights(const XmlNode& node, CMenuItem& item) {
    for (XmlNode child = node.GetFirstChild(); child; child = child.GetNextSibling()) {
      if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
      long role = 0;
      if (!IsElement(child, "Right")) {
        harnish::LogBadEntry(m_path, Describe(node) + " " + Describe(child), "unknown element");
      } else if (!harnish::ParseNumber(child.GetAttribute("Role", true), role)) {
        harnish::LogBadEntry(m_path, Describe(node) + " " + Describe(child), "Role is not a number");
      } else {
        CStringArray bad;
        item.SetRights(role, item.GetRights(role) | CMenuFile::ParseRights(child.GetText(), m_rightNames, bad));
        for (INT_PTR i = 0; i < bad.GetSize(); ++i)
          harnish::LogBadEntry(m_path, Describe(node) + " right \"" + bad[i] + "\"", "unknown right");
      }
    }
  }

  // A missing attribute keeps the default.
  static bool ReadNumber(const XmlNode& node, const char* name, long& value) {
    return !node.HasAttribute(name, true) || harnish::ParseNumber(node.GetAttribute(name, true), value);
  }

  // Every level is a popup of the menu bar: no menu goes near this.
  static constexpr int kMaxFolderDepth = 16;

  const char* m_path;
  const CStringArray& m_rightNames;
  int m_depth = 0;
  std::set<CString> m_codes;
  UINT m_nextId = CMenuFile::FIRST_COMMAND_ID;
};

void SetNumber(XmlNode& element, const char* name, long value) {
  element.SetAttribute(name, CString::Formatted("%ld", value));
}

void WriteEntries(orvex::XmlDocument& document, CMenuItem& folder, XmlNode& parent, const CStringArray& rightNames);

void WriteItem(orvex::XmlDocument& document, CMenuItem& item, XmlNode& element, const CStringArray& rightNames) {
  if (!item.GetTrCode().IsEmpty()) element.SetAttribute("TrCode", item.GetTrCode());
  element.SetAttribute("Title", item.GetTitle());
  if (!item.GetExplicitName().IsEmpty()) element.SetAttribute("Name", item.GetExplicitName());
  if (!item.GetExplicitCaption().IsEmpty()) element.SetAttribute("Caption", item.GetExplicitCaption());
  element.SetAttribute("File", item.GetFormFile());
  SetNumber(element, "Kind", item.GetKind());
  SetNumber(element, "Multi", item.IsMultiCopy());
  if (item.GetScreenGroup()) SetNumber(element, "Group", item.GetScreenGroup());
  if (!item.IsDisplayed()) SetNumber(element, "Display", 0);
  for (const auto& [role, rights] : item.GetRoleRights()) {
    XmlNode right = element.AppendChild(document.CreateElement("Right"));
    SetNumber(right, "Role", role);
    const CString names = CMenuFile::FormatRights(rights, rightNames);
    if (!names.IsEmpty()) right.SetText(names);
  }
}

void WriteEntries(orvex::XmlDocument& document, CMenuItem& folder, XmlNode& parent, const CStringArray& rightNames) {
  for (const auto& entry : folder.GetEntries()) {
    if (entry->IsSeparator()) {
      parent.AppendChild(document.CreateElement("Separator"));
      continue;
    }
    XmlNode element = parent.AppendChild(document.CreateElement(entry->IsFolder() ? "Folder" : "Item"));
    if (!entry->IsFolder()) {
      WriteItem(document, *entry, element, rightNames);
      continue;
    }
    element.SetAttribute("Title", entry->GetTitle());
    if (!entry->GetExplicitName().IsEmpty()) element.SetAttribute("Name", entry->GetExplicitName());
    if (!entry->IsDisplayed()) SetNumber(element, "Display", 0);
    WriteEntries(document, *entry, element, rightNames);
  }
}

}  // namespace

harnish::ReadResult CMenuFile::Read(const char* path, CMenuItem& root, const CStringArray& rightNames,
                                    harnish::FileHead* head) {
  orvex::XmlDocument document;
  const harnish::ReadResult result = harnish::ReadListFile(path, document);
  if (result != harnish::ReadResult::Read) return result;
  CMenuReader(path, rightNames).ReadEntries(document.GetDocumentElement(), root);
  if (head) *head = harnish::ReadFileHead(path, document);
  return result;
}

bool CMenuFile::Write(CMenuItem& root, const char* path, const CStringArray& rightNames,
                      const harnish::FileHead* head) {
  orvex::XmlDocument document;
  XmlNode element = document.GetDocumentNode().AppendChild(document.CreateElement("MainMenu"));
  WriteEntries(document, root, element, rightNames);
  return harnish::WriteListFile(document, path, false, head);
}

BYTE CMenuFile::ParseRights(const char* text, const CStringArray& rightNames, CStringArray& bad) {
  CStringArray parts;
  harnish::SplitList(text, parts);
  BYTE rights = 0;
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    long number = 0;
    for (INT_PTR n = 0; n < rightNames.GetSize() && n < 8 && !number; ++n)
      if (parts[i].CompareNoCase(rightNames[n]) == 0) number = static_cast<long>(n + 1);
    if (!number && !harnish::ParseNumber(parts[i], number)) number = 0;
    if (number >= 1 && number <= 8)
      rights |= static_cast<BYTE>(0x80 >> (number - 1));
    else
      bad.Add(parts[i]);
  }
  return rights;
}

CString CMenuFile::FormatRights(BYTE rights, const CStringArray& rightNames) {
  CString text;
  for (int n = 0; n < 8; ++n) {
    if (!(rights & (0x80 >> n))) continue;
    if (!text.IsEmpty()) text += ",";
    text += n < rightNames.GetSize() ? rightNames[n] : CString::Formatted("%d", n + 1);
  }
  return text;
}
