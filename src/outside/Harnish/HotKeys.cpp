#include "HotKeys.h"

#include <cctype>

#include "ListFile.h"
#include "platform/xmldocument.h"

using orvex::XmlNode;

namespace {

const int kLetters = 26;
const int kFirstFunctionKey = 2;
const int kVkF1 = 0x70;

}  // namespace

CHotKeys::CHotKeys() = default;

CHotKeys::~CHotKeys() = default;

int CHotKeys::KeyIndex(const char* key) {
  if (!key) return -1;
  const CString text(key);
  if (text.GetLength() == 1 && std::isalpha(static_cast<unsigned char>(text[0])))
    return std::toupper(static_cast<unsigned char>(text[0])) - 'A';
  long number = 0;
  if (text.GetLength() < 2 || (text[0] != 'F' && text[0] != 'f') || !std::isdigit(static_cast<unsigned char>(text[1])) ||
      !harnish::ParseNumber(text.Mid(1), number) || number < kFirstFunctionKey || number > 10)
    return -1;
  return kLetters + static_cast<int>(number) - kFirstFunctionKey;
}

CString CHotKeys::KeyText(int index) {
  if (index < kLetters) return CString(static_cast<char>('A' + index));
  return CString::Formatted("F%d", index - kLetters + kFirstFunctionKey);
}

int CHotKeys::KeyCode(int index) {
  return index < kLetters ? 'A' + index : kVkF1 + index - kLetters + kFirstFunctionKey - 1;
}

int CHotKeys::Load(const char* path) {
  m_strPath = path ? path : "";
  // Loading the first file again starts over, so that a second round of loads does not take
  // the user's keys for the installation's.
  if (!m_loaded.empty() && m_loaded.front() == m_strPath) {
    m_codes = {};
    m_loaded.clear();
  }
  m_loaded.push_back(m_strPath);
  m_defaults = m_codes;
  orvex::XmlDocument document;
  const harnish::ReadResult result = harnish::ReadListFile(m_strPath, document);
  m_bUnreadable = result == harnish::ReadResult::Unreadable;
  if (result != harnish::ReadResult::Read) return 0;
  for (XmlNode child = document.GetDocumentElement().GetFirstChild(); child; child = child.GetNextSibling()) {
    if (child.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
    const CString name = child.GetAttribute("Name", true);
    const CString code = child.GetAttribute("TrCode", true);
    const int index = KeyIndex(name);
    const char* reason = child.GetNodeName().CompareNoCase("Key") != 0     ? "unknown element"
                         : index < 0                                       ? "not a hot key (A to Z, F2 to F10)"
                         : !code.IsEmpty() && !harnish::IsValidCode(code) ? "not a screen code"
                                                                           : nullptr;
    if (reason)
      harnish::LogBadEntry(m_strPath, "<" + child.GetNodeName() + "> \"" + name + "\"", reason);
    else
      m_codes[index] = code;
  }
  return 1;
}

void CHotKeys::SetModified(int modified) {
  m_bModified = modified != 0;
  if (modified) m_bUnsaved = true;
}

int CHotKeys::Commit() {
  if (!m_bModified) return 0;
  if (m_bUnsaved) Save();
  m_bModified = false;
  return 1;
}

int CHotKeys::SetHotKey(const char* key, IMenuItemData* item) {
  const int index = KeyIndex(key);
  if (index < 0) return 0;
  const CString code = item ? item->GetTrCode() : CString();
  if (item && !harnish::IsValidCode(code)) return 0;
  m_codes[index] = code;
  return 1;
}

IMenuItemData* CHotKeys::ItemOf(int index) {
  return m_pMenu && !m_codes[index].IsEmpty() ? m_pMenu->FindItem(m_codes[index], 0) : nullptr;
}

IMenuItemData* CHotKeys::FindHotKey(const char* key) {
  const int index = KeyIndex(key);
  return index < 0 ? nullptr : ItemOf(index);
}

CString CHotKeys::Label(int index) {
  IMenuItemData* item = ItemOf(index);
  const CString name = item ? item->GetName() : CString();
  if (index < kLetters) return CString::Formatted("Ctrl + %c : %s", 'A' + index, name.c_str());
  return CString::Formatted("F%d : %s", index - kLetters + kFirstFunctionKey, name.c_str());
}

int CHotKeys::Save() {
  if (m_strPath.IsEmpty()) return 0;
  orvex::XmlDocument document;
  XmlNode root = document.GetDocumentNode().AppendChild(document.CreateElement("HotKeys"));
  for (int index = 0; index < KEY_COUNT; ++index) {
    if (m_codes[index] == m_defaults[index]) continue;
    XmlNode key = root.AppendChild(document.CreateElement("Key"));
    key.SetAttribute("Name", KeyText(index));
    key.SetAttribute("TrCode", m_codes[index]);
  }
  if (!harnish::WriteListFile(document, m_strPath, m_bUnreadable)) return 0;
  m_bUnreadable = m_bUnsaved = false;
  return 1;
}
