/*
 * Turns the menu XML into a tree of CMenuItem entries and writes edits back into the same XML. On
 * reading, CMenuReader walks the elements depth first, checks them, numbers the items in file
 * order and ties each accepted entry to its element; a rejected one is logged and skipped. On
 * writing, CMenuWriter follows the entries in order and touches only what reads differently from
 * the entry, creating elements for entries that have none. Both directions share ReadNumber and
 * ParseRights, and the defaults in FillItem and WriteItem must stay equal.
 */
#include "MenuFile.h"

#include <set>
#include <vector>

#include "platform/path.h"

using orvex::XmlNode;

namespace {

// The folder kind is refused for an <Item>: CMenuItem::IsFolder goes by the kind alone, so such an
// item would be treated as a folder from then on.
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

// Names an entry for the log, for example <Item> "Current Price" (0101); a title or code that is
// empty is left off.
CString Describe(const XmlNode& node) {
  CString text = "<" + node.GetNodeName() + ">";
  const CString title = node.GetAttribute("Title", true);
  const CString code = node.GetAttribute("TrCode", true);
  if (!title.IsEmpty()) text += " \"" + title + "\"";
  if (!code.IsEmpty()) text += " (" + code + ")";
  return text;
}

// A missing attribute keeps the default.
bool ReadNumber(const XmlNode& node, const char* name, long& value) {
  // True with `value` untouched when the attribute is missing. An attribute that is present but
  // blank is an error, since ParseNumber refuses empty text.
  return !node.HasAttribute(name, true) || harnish::ParseNumber(node.GetAttribute(name, true), value);
}

bool RoleOf(const XmlNode& right, long& role) { return harnish::ParseNumber(right.GetAttribute("Role", true), role); }

// Reads one file; keeps what the checks across entries need (codes taken, next command id).
class CMenuReader {
 public:
  // The path and the name list are kept by pointer and reference, so both must outlive the reader.
  CMenuReader(const char* path, const CStringArray& rightNames) : m_path(path), m_rightNames(rightNames) {}

  void ReadEntries(const XmlNode& parent, CMenuItem& folder) {
    for (XmlNode child = parent.GetFirstChild(); child; child = child.GetNextSibling()) {
      // Comments and text between elements are passed over without a log line; they stay in the
      // document and so in a saved file.
      if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
      if (IsElement(child, "Folder"))
        ReadFolder(child, folder);
      else if (IsElement(child, "Item"))
        ReadItem(child, folder);
      else if (IsElement(child, "Separator"))
        folder.AddEntry(std::make_unique<CMenuItem>(&folder, true))->SetSource(child);
      else
        harnish::LogBadEntry(m_path, Describe(child), "unknown element");
    }
  }

 private:
  void ReadFolder(const XmlNode& node, CMenuItem& parent) {
    // Top-level folders are met at depth 0, so 16 levels are accepted and a folder on the 17th is
    // dropped with its contents.
    if (m_depth >= kMaxFolderDepth) {
      harnish::LogBadEntry(m_path, Describe(node), "folders nested deeper than 16");
      return;
    }
    auto folder = std::make_unique<CMenuItem>(&parent);
    folder->SetTitle(node.GetAttribute("Title", true));
    folder->SetExplicitName(node.GetAttribute("Name", true));
    long displayed = 1;
    // The checks come before the contents are read: a refused folder takes everything inside it
    // along, and its items use up no command ids or codes.
    if (folder->GetTitle().IsEmpty()) {
      harnish::LogBadEntry(m_path, Describe(node), "no title");
      return;
    }
    if (!ReadNumber(node, "Display", displayed)) {
      harnish::LogBadEntry(m_path, Describe(node), "Display is not a number");
      return;
    }
    folder->SetDisplayed(displayed);
    folder->SetSource(node);
    ++m_depth;
    ReadEntries(node, *folder);
    --m_depth;
    parent.AddEntry(std::move(folder));
  }

  void ReadItem(const XmlNode& node, CMenuItem& parent) {
    auto item = std::make_unique<CMenuItem>(&parent);
    // The id and the code are taken only after the item has passed, so a rejected item neither
    // wastes an id nor blocks its TrCode for a later one.
    if (const char* reason = FillItem(node, *item)) {
      harnish::LogBadEntry(m_path, Describe(node), reason);
      return;
    }
    // The last id is itself usable, which makes room for 1001 items.
    if (m_nextId > CMenuFile::LAST_COMMAND_ID) {
      harnish::LogBadEntry(m_path, Describe(node), "no command id left (1000 to 2000)");
      return;
    }
    item->SetCommandId(m_nextId++);
    item->SetSource(node);
    // Items without a code are not recorded, so any number of them can stand side by side.
    if (!item->GetTrCode().IsEmpty()) m_codes.insert(item->GetTrCode());
    // Faulty rights are logged one by one but do not cost the item its place.
    ReadRights(node, *item);
    parent.AddEntry(std::move(item));
  }

  // Null when the item can be used, else why not.
  const char* FillItem(const XmlNode& node, CMenuItem& item) {
    // What a missing attribute means. WriteItem passes the same values as fallbacks; if the two
    // differ, a save would omit attributes that the next load needs.
    long kind = IMenuItemData::KIND_FORM, multi = 1, group = 0, displayed = 1;
    if (!ReadNumber(node, "Kind", kind) || !IsKind(kind)) return "unknown Kind";
    if (!ReadNumber(node, "Multi", multi) || !ReadNumber(node, "Group", group) || group < 0 ||
        !ReadNumber(node, "Display", displayed))
      return "Multi, Group or Display is not a number";
    // The setters run before CheckCode and CheckFile because those read the filled item, not the
    // node.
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

  // Only the two form kinds need a code, but a code given on a program or command must be well
  // formed and unused as well.
  const char* CheckCode(CMenuItem& item) const {
    const CString code = item.GetTrCode();
    const bool opensForm = item.GetKind() == IMenuItemData::KIND_FORM || item.GetKind() == IMenuItemData::KIND_FORMDIALOG;
    if (code.IsEmpty()) return opensForm ? "no TrCode" : nullptr;
    if (!harnish::IsValidCode(code)) return "TrCode with blanks, commas or over 32 characters";
    if (m_codes.count(code)) return "TrCode used twice";
    return nullptr;
  }

  // What File means depends on the kind: a command number from 1 to 65535, or a relative name that
  // must not leave its folder. ParseNumber runs first in the test because it sets `command`.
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
      } else if (!RoleOf(child, role)) {
        harnish::LogBadEntry(m_path, Describe(node) + " " + Describe(child), "Role is not a number");
      } else {
        CStringArray bad;
        // Several <Right> elements of one role add up: "Open" as first name (0x80) and "Inquiry"
        // as second (0x40) give 0xC0. The role is recorded even when the result is 0, and the item
        // then no longer counts as open to everyone.
        item.SetRights(role, item.GetRights(role) | CMenuFile::ParseRights(child.GetText(), m_rightNames, bad));
        for (INT_PTR i = 0; i < bad.GetSize(); ++i)
          harnish::LogBadEntry(m_path, Describe(node) + " right \"" + bad[i] + "\"", "unknown right");
      }
    }
  }

  // Every level is a popup of the menu bar: no menu goes near this.
  static constexpr int kMaxFolderDepth = 16;

  const char* m_path;
  const CStringArray& m_rightNames;
  int m_depth = 0;
  std::set<CString> m_codes;
  // Each Read uses a new reader, so numbering restarts at the first id and items of two loads can
  // carry the same ids.
  UINT m_nextId = CMenuFile::FIRST_COMMAND_ID;
};

// Writes an entry's changes into its element: an attribute is written only where what the
// element reads as (a missing one reads as its default) differs from the entry, so everything
// else of a hand-written file stays as it was. A new element (`fresh`) gets every attribute a
// new file has.
class CMenuWriter {
 public:
  CMenuWriter(orvex::XmlDocument& document, const CStringArray& rightNames) : m_document(document), m_rightNames(rightNames) {}

  void WriteEntries(CMenuItem& folder, XmlNode parent) {
    XmlNode previous;
    // Elements that were left out on loading have no entry here, so they are not visited and
    // remain in the file.
    for (const auto& entry : folder.GetEntries()) {
      XmlNode element = entry->GetSource();
      const bool fresh = !element;
      if (fresh) {
        const char* name = entry->IsSeparator() ? "Separator" : entry->IsFolder() ? "Folder" : "Item";
        // A new element goes directly behind the element of the entry before it, or to the front
        // when there is none. With nothing after that position `next` is null, which has to mean
        // "append".
        const XmlNode next = previous ? previous.GetNextSibling() : parent.GetFirstChild();
        element = parent.InsertBefore(m_document.CreateElement(name), next);
        // Remembered so that the next save finds this element instead of adding a second one.
        entry->SetSource(element);
      }
      // Set for separators too, before they are skipped, since a new entry after a separator needs
      // it as its anchor.
      previous = element;
      if (entry->IsSeparator()) continue;
      if (entry->IsFolder()) {
        Text(element, "Title", entry->GetTitle(), fresh);
        Text(element, "Name", entry->GetExplicitName(), false);
        Number(element, "Display", entry->IsDisplayed(), 1, false);
        WriteEntries(*entry, element);
        continue;
      }
      WriteItem(*entry, element, fresh);
    }
  }

 private:
  // A new item gets Title, File, Kind and Multi even at their defaults; the other attributes
  // appear only when they differ from what their absence means.
  void WriteItem(CMenuItem& item, XmlNode& element, bool fresh) {
    Text(element, "TrCode", item.GetTrCode(), false);
    Text(element, "Title", item.GetTitle(), fresh);
    Text(element, "Name", item.GetExplicitName(), false);
    Text(element, "Caption", item.GetExplicitCaption(), false);
    Text(element, "File", item.GetFormFile(), fresh);
    Number(element, "Kind", item.GetKind(), IMenuItemData::KIND_FORM, fresh);
    Number(element, "Multi", item.IsMultiCopy(), 1, fresh);
    Number(element, "Group", item.GetScreenGroup(), 0, false);
    Number(element, "Display", item.IsDisplayed(), 1, false);
    // Only roles the item knows are visited, so a <Right> whose Role is not a number stays as it
    // is.
    for (const auto& [role, rights] : item.GetRoleRights()) WriteRight(element, role, rights);
  }

  // The role's first <Right> holds the rights (the others it was gathered from go); a role the
  // element has none for gets one after its last.
  void WriteRight(XmlNode& element, long role, BYTE rights) {
    std::vector<XmlNode> held;
    XmlNode last;
    BYTE read = 0;
    for (XmlNode child = element.GetFirstChildElement("Right", true); child; child = child.GetNextSiblingElement("Right", true)) {
      long value = 0;
      if (!RoleOf(child, value)) continue;
      // Follows the last readable <Right> of whatever role, the place after which a new one is
      // put.
      last = child;
      if (value != role) continue;
      CStringArray bad;
      read |= CMenuFile::ParseRights(child.GetText(), m_rightNames, bad);
      held.push_back(child);
    }
    // Equal rights leave the text alone, including its spelling and any unknown names in it.
    if (!held.empty() && read == rights) return;
    const CString names = CMenuFile::FormatRights(rights, m_rightNames);
    // An element is added even for rights of 0: without any <Right> the item would be open to
    // everyone after the next load.
    if (held.empty()) {
      XmlNode right = element.InsertBefore(m_document.CreateElement("Right"), last ? last.GetNextSibling() : XmlNode());
      right.SetAttribute("Role", CString::Formatted("%ld", role));
      if (!names.IsEmpty()) right.SetText(names);
      return;
    }
    held.front().SetText(names);
    // The further elements must go, because a load would add their bits again. If role 1 had
    // "Open" and "Inquiry" in two elements and keeps only Open, the first says "Open" and the
    // second is removed.
    for (std::size_t i = 1; i < held.size(); ++i) element.RemoveChild(held[i]);
  }

  // The attribute as the file spells its name (names are read without regard to case).
  static CString NameIn(const XmlNode& element, const char* name) {
    const XmlNode attribute = element.GetAttributeNode(name, true);
    return attribute ? attribute.GetNodeName() : CString(name);
  }

  static void Text(XmlNode& element, const char* name, const CString& value, bool always) {
    if (!always && element.GetAttribute(name, true) == value) return;
    // An emptied text removes its attribute, so the entry falls back as if it had never been
    // given; with `always` the empty value is written.
    if (value.IsEmpty() && !always) element.RemoveAttribute(NameIn(element, name));
    else element.SetAttribute(NameIn(element, name), value);
  }

  static void Number(XmlNode& element, const char* name, long value, long fallback, bool always) {
    // Starts at the fallback, so a missing attribute compares as its default: Group 0 writes
    // nothing, Group 3 adds Group="3". An unreadable number is overwritten.
    long read = fallback;
    if (!always && ReadNumber(element, name, read) && read == value) return;
    element.SetAttribute(NameIn(element, name), CString::Formatted("%ld", value));
  }

  orvex::XmlDocument& m_document;
  const CStringArray& m_rightNames;
};

}  // namespace

harnish::ReadResult CMenuFile::Read(const char* path, CMenuItem& root, const CStringArray& rightNames,
                                    orvex::XmlDocument& document) {
  // When reading fails `root` is left untouched, but `document` may have been changed.
  const harnish::ReadResult result = harnish::ReadListFile(path, document);
  if (result != harnish::ReadResult::Read) return result;
  CMenuReader(path, rightNames).ReadEntries(document.GetDocumentElement(), root);
  return result;
}

bool CMenuFile::Write(CMenuItem& root, const char* path, const CStringArray& rightNames, orvex::XmlDocument& document) {
  XmlNode element = document.GetDocumentElement();
  // An empty document gets its root element here, which lets a menu without a file behind it be
  // saved.
  if (!element) element = document.GetDocumentNode().AppendChild(document.CreateElement("MainMenu"));
  // The document is changed before it is written out, and keeps the changes if writing fails.
  CMenuWriter(document, rightNames).WriteEntries(root, element);
  return harnish::WriteListFile(document, path, false);
}

// `bad` is added to, not cleared. A part is tried as a name first and as a number second, so a
// right named "3" hides the number 3.
BYTE CMenuFile::ParseRights(const char* text, const CStringArray& rightNames, CStringArray& bad) {
  CStringArray parts;
  harnish::SplitList(text, parts);
  BYTE rights = 0;
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    long number = 0;
    // A byte holds eight rights, so names past the eighth are ignored; of two equal names the
    // first counts.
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

// Reverses ParseRights: 0xC0 with the names Open and Inquiry gives "Open,Inquiry". A bit beyond
// the names is written as its number, so 0x01 with six names gives "8".
CString CMenuFile::FormatRights(BYTE rights, const CStringArray& rightNames) {
  CString text;
  for (int n = 0; n < 8; ++n) {
    if (!(rights & (0x80 >> n))) continue;
    if (!text.IsEmpty()) text += ",";
    text += n < rightNames.GetSize() ? rightNames[n] : CString::Formatted("%d", n + 1);
  }
  return text;
}
