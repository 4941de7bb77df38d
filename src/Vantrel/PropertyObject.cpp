/*
 * Gives an object a list of named nodes, each either a text value with optional getter and setter
 * or a pointer to a child object, and uses that one list for access by path, XML reading and
 * writing, and a tree view. A path such as SCALINGBAR[2].BARTYPE is cut at its first dot; the head
 * picks a child and the rest is resolved by that child. Getters and setters run on the object that
 * holds the node, so a node must be read through its owner. List order matters: name lookups take
 * the first match, and files are written in that order.
 */
#include "PropertyObject.h"

#include <algorithm>
#include <cstdlib>

#include "Quillon/Log.h"
#include "XMLData.h"
#include "platform/messagebox.h"
#include "platform/treeview.h"

namespace {

// Only "&" and "<" can break a value line; everything else stays as it was typed.
CString EscapeValue(const CString& text) {
  if (text.FindOneOf("&<") < 0) return text;
  CString out;
  out.Preallocate(text.GetLength() + 8);
  for (char ch : text.view()) {
    if (ch == '&') out += "&amp;";
    else if (ch == '<') out += "&lt;";
    else out += ch;
  }
  return out;
}

// Depends on the order of the enumerators: a new kind placed between PROP_SWITCH and PROP_OTHER is
// written to files unless it is excluded here.
bool IsWrittenValue(int kind) { return kind >= PROP_SWITCH && kind <= PROP_OTHER && kind != PROP_HIDDEN && kind != PROP_OBJECT; }

// Splits "HEAD.REST" at the first "." after the first character; false when there is none.
bool SplitPath(const CString& path, CString& head, CString& rest) {
  const int dot = path.Find('.', 1);
  if (dot < 0) return false;
  head = path.Left(dot);
  // For "A." this is empty while the result is still true; callers test for that and treat the
  // path as not found.
  rest = path.Mid(dot + 1);
  return true;
}

}  // namespace

// Splits one path segment into a name and a way to choose among children of that name. SHEET[12]
// asks for index 12, SHEET(12) for position 12 counted from 0, and SHEET[*] for all of them. For
// SHEET[12] the length is 9 and the bracket is at 5, so 9 - 5 - 2 = 2 characters are kept as the
// number. The last character is dropped without being checked, and a bracket in first place makes
// the whole text the name.
CPropPathSegment CPropPathSegment::Parse(const CString& text) {
  CPropPathSegment seg;
  const int open = text.FindOneOf("[(");
  if (open <= 0) {
    seg.name = text;
    return seg;
  }
  seg.name = text.Left(open);
  const CString inner = text.Mid(open + 1, std::max(0, text.GetLength() - open - 2));
  if (text[open] == '(') {
    seg.form = kPosition;
  } else {
    seg.form = inner == "*" ? kAll : kIndex;
  }
  seg.number = std::atoi(inner);
  return seg;
}

CPropertyObject::CPropertyObject() = default;

CPropertyObject::~CPropertyObject() = default;

void CPropertyObject::InitProperty() {}

// ---- registration ----

void CPropertyObject::AppendValue(int kind, const CString& name, const CString& value, PROP_GETTER getter,
                                  PROP_SETTER setter) {
  // A child node needs its object pointer, which only InsertProperty sets.
  if (kind == PROP_OBJECT) return;
  auto node = std::make_unique<CPropertyNode>();
  node->m_nKind = kind;
  node->m_strName = name;
  node->m_strValue = value;
  node->m_pGetter = getter;
  node->m_pSetter = setter;
  m_nodes.push_back(std::move(node));
}

void CPropertyObject::AppendProperty(CPropertyObject* child, int newIdx) {
  InsertProperty(static_cast<int>(m_nodes.size()), child, newIdx);
}

void CPropertyObject::AppendProperty(const CPropertyNode* node) {
  // ReadNode and SetPropA call accessors through this, so those in the copy run on this object,
  // and the node has to come from an object of a compatible class.
  if (node) m_nodes.push_back(std::make_unique<CPropertyNode>(*node));
}

// The new index is worked out before the node joins the list, so the child does not count itself.
// A negative position, or one past the end, appends. The node copies the child's name at this
// moment and FindPos compares the two later, so a child renamed afterwards is no longer found.
void CPropertyObject::InsertProperty(int pos, CPropertyObject* child, int newIdx) {
  if (!child) return;
  if (newIdx) child->SetIdx(GetNewIdx(child->GetName()));
  auto node = std::make_unique<CPropertyNode>();
  node->m_nKind = PROP_OBJECT;
  node->m_strName = child->GetName();
  node->m_pChild = child;
  const int count = static_cast<int>(m_nodes.size());
  const int at = (pos < 0 || pos >= count) ? count : pos;
  m_nodes.insert(m_nodes.begin() + at, std::move(node));
}

void CPropertyObject::InsertProperty(CPropertyObject* child, int newIdx) {
  if (child) InsertProperty(GetInsertPos(child), child, newIdx);
}

// Puts a child right after the last node of the same name, which keeps such nodes together in
// files and in the tree; a new name goes to the end.
int CPropertyObject::GetInsertPos(CPropertyObject* child) const {
  int pos = static_cast<int>(m_nodes.size());
  for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i)
    if (m_nodes[i]->m_strName == child->GetName()) pos = i + 1;
  return pos;
}

int CPropertyObject::GetNewIdx(const CString& name) const {
  // One above the highest index in use, so gaps are not filled: children 0 and 3 give 4, and no
  // children give 0.
  int idx = 0;
  for (const auto& node : m_nodes)
    if (node->m_nKind == PROP_OBJECT && node->m_pChild && node->m_strName == name)
      idx = std::max(idx, node->m_pChild->GetIdx() + 1);
  return idx;
}

// Replaces the stored text only and does not run the setter; the overload without a kind does
// both.
void CPropertyObject::ModifyProperty(int kind, const CString& name, const CString& value) {
  if (kind == PROP_OBJECT) return;
  for (const auto& node : m_nodes)
    if (node->m_nKind == kind && node->m_strName == name) {
      node->m_strValue = value;
      return;
    }
}

void CPropertyObject::ModifyProperty(const CString& name, const CString& value) {
  for (const auto& node : m_nodes) {
    if (node->m_nKind == PROP_OBJECT || node->m_strName != name) continue;
    node->m_strValue = value;
    if (node->m_pSetter) (this->*node->m_pSetter)(value);
    return;
  }
}

void CPropertyObject::RemoveProperty(int kind, const CString& name, const CString& value) {
  auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const auto& node) {
    return node->m_nKind == kind && node->m_strName == name && node->m_strValue == value;
  });
  if (it != m_nodes.end()) m_nodes.erase(it);
}

// Drops the node but leaves the child alive, so deleting the child stays with its owner. It has to
// be done while the child still exists, since FindPos reads its name.
void CPropertyObject::RemoveProperty(CPropertyObject* child) {
  const int pos = FindPos(child);
  if (pos >= 0) m_nodes.erase(m_nodes.begin() + pos);
}

void CPropertyObject::ReomveAllProperty() { m_nodes.clear(); }

void CPropertyObject::SwapProperty(CPropertyObject* a, CPropertyObject* b) {
  const int pa = FindPos(a), pb = FindPos(b);
  if (pa >= 0 && pb >= 0) std::swap(m_nodes[pa], m_nodes[pb]);
}

int CPropertyObject::FindPos(CPropertyObject* child) const {
  if (!child) return -1;
  for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) {
    const CPropertyNode& node = *m_nodes[i];
    if (node.m_nKind == PROP_OBJECT && node.m_pChild == child && node.m_strName == child->GetName()) return i;
  }
  return -1;
}

CPropertyNode* CPropertyObject::GetPropertyAt(int pos) const {
  return pos >= 0 && pos < static_cast<int>(m_nodes.size()) ? m_nodes[pos].get() : nullptr;
}

// ---- lookups ----

CPropertyNode* CPropertyObject::FindProperty(CPropertyObject* child) const {
  const int pos = FindPos(child);
  return pos >= 0 ? m_nodes[pos].get() : nullptr;
}

CPropertyNode* CPropertyObject::FindProperty(const CString& name, int idx) const {
  for (const auto& node : m_nodes)
    if (node->m_nKind == PROP_OBJECT && node->m_pChild && node->m_strName == name && node->m_pChild->GetIdx() == idx)
      return node.get();
  return nullptr;
}

CPropertyNode* CPropertyObject::FindPropertyByPos(const CString& name, int pos) const {
  if (pos < 0) return nullptr;
  // The count goes down only on nodes that match, because the && tests before it stop first. With
  // pos 1 the first match compares 1 with 0 and leaves pos at 0, and the second match is returned.
  for (const auto& node : m_nodes)
    if (node->m_nKind == PROP_OBJECT && node->m_strName == name && pos-- == 0) return node.get();
  return nullptr;
}

CPropertyNode* CPropertyObject::FindProperty(int kind, const CString& name, const CString&) const {
  for (const auto& node : m_nodes)
    if (node->m_nKind != PROP_OBJECT && node->m_nKind == kind && node->m_strName == name) return node.get();
  return nullptr;
}

CPropertyNode* CPropertyObject::FindFirst(const CString& name) const {
  for (const auto& node : m_nodes)
    if (node->m_strName == name) return node.get();
  return nullptr;
}

// There is no separate case for [*] here: its number parses as 0, so a read through such a segment
// goes to the child with index 0. Only SetPropA visits all children.
CPropertyObject* CPropertyObject::ChildAt(const CString& head) {
  const CPropPathSegment seg = CPropPathSegment::Parse(head);
  CPropertyNode* node = seg.form == CPropPathSegment::kPosition ? FindPropertyByPos(seg.name, seg.number)
                                                                 : FindProperty(seg.name, seg.number);
  return node ? node->m_pChild : nullptr;
}

CPropertyNode* CPropertyObject::FindPathQuiet(const CString& path) {
  CString head, rest;
  if (!SplitPath(path, head, rest)) return FindFirst(path);
  CPropertyObject* child = rest.IsEmpty() ? nullptr : ChildAt(head);
  return child ? child->FindPathQuiet(rest) : nullptr;
}

// A missing child is logged and also shown in a message box, which blocks until it is closed.
// FindPathQuiet and SetPropA go through other lookups and fail without it.
CPropertyObject* CPropertyObject::ReadChild(const CString& head) {
  if (CPropertyObject* child = ChildAt(head)) return child;
  const CPropPathSegment seg = CPropPathSegment::Parse(head);
  CString text;
  text.Format("%s에서 %s속성을 찾을수 없습니다.", m_strName.c_str(), seg.name.c_str());
  ORVEX_LOG(CLog::Warning, "%s", text.c_str());
  ::MessageBox(nullptr, text, nullptr, MB_OK);
  return nullptr;
}

CPropertyNode* CPropertyObject::FindProperty(const CString& path) {
  CString head, rest;
  if (!SplitPath(path, head, rest)) return FindFirst(path);
  if (rest.IsEmpty()) return nullptr;
  CPropertyObject* child = ReadChild(head);
  return child ? child->FindProperty(rest) : nullptr;
}

// ---- access by path ----

int CPropertyObject::SetPropA(const CString& path, const CString& value) {
  // Returns 1 when a value was set, and 0 without a message when the path leads nowhere or the
  // node has no setter. The setter runs first and the text is stored afterwards: "1" for BARTYPE
  // becomes the number in the object, then the text of the node.
  CString head, rest;
  if (!SplitPath(path, head, rest)) {
    CPropertyNode* node = FindFirst(path);
    if (!node || node->m_nKind == PROP_OBJECT || !node->m_pSetter) return 0;
    (this->*node->m_pSetter)(value);
    // A command keeps its empty text: it is an action, not a value.
    if (node->m_nKind != PROP_COMMAND) ModifyProperty(node->m_nKind, node->m_strName, value);
    return 1;
  }
  if (rest.IsEmpty()) return 0;
  const CPropPathSegment seg = CPropPathSegment::Parse(head);
  if (seg.form == CPropPathSegment::kAll) {
    // Walks positions 0, 1, 2 and so on until no node of that name is left. The result tells
    // whether such a node exists, not whether the children accepted the value.
    int found = 0;
    for (int p = 0;; ++p) {
      CPropertyNode* node = FindPropertyByPos(seg.name, p);
      if (!node) break;
      ++found;
      if (node->m_pChild) node->m_pChild->SetPropA(rest, value);
    }
    return found ? 1 : 0;
  }
  CPropertyNode* node = seg.form == CPropPathSegment::kPosition ? FindPropertyByPos(seg.name, seg.number)
                                                                 : FindProperty(seg.name, seg.number);
  if (!node || !node->m_pChild) return 0;
  return node->m_pChild->SetPropA(rest, value);
}

int CPropertyObject::SetPropA(const CString& path, int value) { return SetPropA(path, CString::Formatted("%d", value)); }

// The order is left, top, right, bottom, as in 10,20,110,220, and the setter that receives the
// text has to read it the same way.
int CPropertyObject::SetPropA(const CString& path, const RECT& value) {
  return SetPropA(path, CString::Formatted("%d,%d,%d,%d", static_cast<int>(value.left), static_cast<int>(value.top),
                                           static_cast<int>(value.right), static_cast<int>(value.bottom)));
}

// Refreshes the stored text from the getter before returning it; without a getter, the text last
// stored is the value.
CString CPropertyObject::ReadNode(CPropertyNode* node) {
  if (node->m_pGetter) node->m_strValue = (this->*node->m_pGetter)();
  return node->m_strValue;
}

CString CPropertyObject::GetPropA(const CString& path) {
  CString head, rest;
  if (!SplitPath(path, head, rest)) {
    CPropertyNode* node = FindFirst(path);
    return node ? ReadNode(node) : CString();
  }
  if (rest.IsEmpty()) return CString();
  // Read through the owner of the node, so that its getter runs on that object.
  CPropertyObject* child = ReadChild(head);
  return child ? child->GetPropA(rest) : CString();
}

// Copies plain values by name in the order of the source's list, running this object's setters.
// Child objects and names unknown here are passed over.
int CPropertyObject::CopyProp(CPropertyObject* from) {
  if (!from || from == this) return 0;
  for (std::size_t i = 0; i < from->m_nodes.size(); ++i) {
    CPropertyNode* source = from->m_nodes[i].get();
    if (source->m_nKind == PROP_OBJECT) continue;
    CPropertyNode* node = FindFirst(source->m_strName);
    if (!node || node->m_nKind == PROP_OBJECT) continue;
    // The source's value as it is now: a node with a getter keeps no text of its own until read.
    const CString value = from->ReadNode(source);
    if (node->m_pSetter) (this->*node->m_pSetter)(value);
    // The match includes the source's kind, so if this object has the name under another kind, its
    // setter has run but its stored text stays unchanged.
    if (source->m_nKind != PROP_COMMAND) ModifyProperty(source->m_nKind, source->m_strName, value);
  }
  return 0;
}

// ---- tree ----

int CPropertyObject::GetTreeImgPos(int kind, int selected) {
  struct Row {
    int kind, image;
  };
  static constexpr Row kImages[] = {{PROP_SWITCH, 2}, {PROP_INT, 4},   {PROP_REAL, 8},   {PROP_TEXT, 10},
                                    {PROP_COLOR, 12}, {PROP_OBJECT, 20}, {PROP_RECT, 18}, {PROP_EDGES, 16},
                                    {PROP_FIELD, 14}, {PROP_OTHER, 6},  {PROP_COMMAND, 22}};
  // Images come in pairs, normal and then selected: PROP_INT gives 4 and 5. A kind that is not in
  // the table falls back to 0 and 1.
  int image = 0;
  for (const Row& row : kImages)
    if (row.kind == kind) image = row.image;
  return image + (selected ? 1 : 0);
}

// A child becomes one item that carries its pointer as item data, so the tree must not be used
// after that child is gone. A value becomes two items, its name and below it its text, and the
// lower one is returned; a command has only its name.
HTREEITEM CPropertyObject::AppendTreeNode(CTreeCtrl* tree, HTREEITEM parent, CPropertyNode* node, HTREEITEM after) {
  if (!tree || !node) return nullptr;
  const int image = GetTreeImgPos(node->m_nKind, 0), selected = GetTreeImgPos(node->m_nKind, 1);
  if (node->m_nKind == PROP_OBJECT) {
    const CString text = CString::Formatted("%s(%d)", node->m_strName.c_str(), node->m_pChild ? node->m_pChild->GetIdx() : 0);
    HTREEITEM item = tree->InsertItem(text, image, selected, parent, after);
    tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(node->m_pChild));
    return item;
  }
  HTREEITEM item = tree->InsertItem(node->m_strName, image, selected, parent, after);
  if (node->m_nKind == PROP_COMMAND) return item;
  HTREEITEM value = tree->InsertItem(ReadNode(node), 0, 1, item, TVI_LAST);
  tree->SetItemData(value, 0);
  return value;
}

// Inserts so that the new item becomes child number pos, counted from 0. For pos 2 the loop steps
// once, from the first child to the second, and the item goes after it. A position beyond the
// number of children gives null.
HTREEITEM CPropertyObject::InsertNode(int pos, CTreeCtrl* tree, HTREEITEM parent, CPropertyNode* node) {
  if (!tree) return nullptr;
  if (pos <= 0) return AppendTreeNode(tree, parent, node, TVI_FIRST);
  HTREEITEM after = tree->GetChildItem(parent);
  for (int i = 1; after && i < pos; ++i) after = tree->GetNextSiblingItem(after);
  return after ? AppendTreeNode(tree, parent, node, after) : nullptr;
}

HTREEITEM CPropertyObject::AppendTreeNode(CTreeCtrl* tree, HTREEITEM parent, const CString& text) {
  return tree ? tree->InsertItem(text, parent, TVI_LAST) : nullptr;
}

void CPropertyObject::GetPropertyTree(CTreeCtrl* tree, HTREEITEM parent) {
  for (const auto& node : m_nodes) {
    HTREEITEM item = AppendTreeNode(tree, parent, node.get(), TVI_LAST);
    if (node->m_nKind == PROP_OBJECT && node->m_pChild) node->m_pChild->GetPropertyTree(tree, item);
  }
}

// ---- XML ----

CString CPropertyObject::GetPropertyOpenTag(int idx) { return CString::Formatted("<%s IDX='%d'>", m_strName.c_str(), idx); }

CString CPropertyObject::GetPropertyCloseTag() { return "</" + m_strName + ">"; }

void CPropertyObject::WriteString(CFile& file, const CString& text, int indent) {
  CXMLData::WriteString(file, CString('\t', std::max(indent, 0)) + text, 0);
}

// A child gets the same indent as its own tags because WriteDataExtra adds the extra level itself.
// Tags and content are asked of the child, which lets a class such as CRawElement replace them.
// Values are read through the getter, so files hold the current state.
void CPropertyObject::WriteProperty(CFile& file, CPropertyNode* node, int indent) {
  if (node->m_nKind == PROP_OBJECT) {
    if (!node->m_pChild) return;
    CPropertyObject* child = node->m_pChild;
    WriteString(file, child->GetPropertyOpenTag(child->GetIdx()) + "\r\n", indent);
    child->WriteDataExtra(file, indent);
    WriteString(file, child->GetPropertyCloseTag() + "\r\n", indent);
    return;
  }
  if (!IsWrittenValue(node->m_nKind)) return;
  const CString value = ReadNode(node);
  WriteString(file, "<" + node->m_strName + ">" + EscapeValue(value) + "</" + node->m_strName + ">\r\n", indent);
}

void CPropertyObject::WriteDataExtra(CFile& file, int indent) {
  // A getter may register or drop nodes; walk by position so the loop stays valid.
  for (std::size_t i = 0; i < m_nodes.size(); ++i) WriteProperty(file, m_nodes[i].get(), indent + 1);
}

namespace {

int ReadIdxAttribute(orvex::XmlNode node) {
  // Stays -1 without the attribute, which lets ReadDataHook tell a missing index from index 0.
  int idx = -1;
  for (const orvex::XmlNode& attr : node.GetAttributes())
    if (attr.GetNodeName().CompareNoCase("IDX") == 0) idx = std::atoi(attr.GetNodeValue());
  return idx;
}

}  // namespace

void CPropertyObject::ReadIdx(orvex::XmlNode node) {
  for (const orvex::XmlNode& attr : node.GetAttributes())
    if (attr.GetNodeName().CompareNoCase("IDX") == 0) m_nIdx = std::atoi(attr.GetNodeValue());
}

// Returns 0 for an element it has no node for, which lets a derived class create the child, as the
// scaling bar does for its entries. An element with an index is matched against child objects
// only; one without an index takes the first node of its name, value or child.
int CPropertyObject::ReadDataHook(orvex::XmlNode element) {
  if (element.GetNodeType() != orvex::XML_NODE_ELEMENT) return 0;
  const CString name = element.GetNodeName();
  const int idx = ReadIdxAttribute(element);
  // An element name is looked up as a name, never as a path, so a file cannot reach into
  // other objects or raise a message box while it is read.
  CPropertyNode* node = idx >= 0 ? FindProperty(name, idx) : FindFirst(name);
  if (!node) return 0;
  if (node->m_nKind == PROP_OBJECT) {
    if (!node->m_pChild) return 0;
    for (orvex::XmlNode child = element.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
      node->m_pChild->ReadDataHook(child);
    return 1;
  }
  // Commands (load a template, save trend lines ...) are run by scripts and dialogs, never by
  // the content of a file being read.
  if (node->m_nKind == PROP_COMMAND || !node->m_pSetter) return 1;
  const CString text = element.GetText();
  (this->*node->m_pSetter)(text);
  ModifyProperty(node->m_nKind, name, text);
  return 1;
}
