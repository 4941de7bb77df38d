/*
 * Implements the node handle over pugixml: reading names, values and text, walking the tree,
 * editing attributes and moving nodes. A handle is a raw pointer to a node, or to an attribute
 * together with its owner, so it is good only while the document keeps that node. For an attribute
 * handle the node lookup yields a null node, which is why the methods that serve attributes test
 * for one first and the tree walks find nothing. Nodes outside the tree wait under a hidden holder
 * element at document level. Navigation steps over that holder and treats its children as having
 * no parent or siblings, while moves go through one check that keeps the document well-formed.
 */
#include <cctype>
#include <cstring>

#include "xmlinternal.h"
#include "xmltext.h"

namespace orvex {

namespace {

using A = XmlNodeAccess;

// Ignoring case folds only A to Z; other bytes must match exactly. The loop stops at the shorter
// name's end, so the last comparison is true only when both ended: "ab" against "abc" compares the
// terminator with 'c' and fails.
bool SameName(const char* a, const char* b, bool ignoreCase) {
  if (!ignoreCase) return std::strcmp(a, b) == 0;
  for (; *a && *b; ++a, ++b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(*a) != lower(*b)) return false;
  }
  return *a == *b;
}

// A null or empty name, or "*", matches any element except the holder.
bool MatchesElement(pugi::xml_node n, const char* name, bool ignoreCase) {
  if (n.type() != pugi::node_element || IsDetachedHolder(n)) return false;
  if (!name || !*name || std::strcmp(name, "*") == 0) return true;
  return SameName(n.name(), name, ignoreCase);
}

// One step is enough, because DetachedHolder creates a holder only when the document has none.
// Both directions are needed: a holder made before the root is appended stands in front of it, one
// made later stands behind.
pugi::xml_node SkipHolderForward(pugi::xml_node n) { return IsDetachedHolder(n) ? n.next_sibling() : n; }
pugi::xml_node SkipHolderBackward(pugi::xml_node n) { return IsDetachedHolder(n) ? n.previous_sibling() : n; }

// Text and CDATA of the subtree in document order, walked without recursion. The holder of
// detached nodes is a child of the document node only, and its subtree is not part of the text.
void CollectText(pugi::xml_node root, std::string& out) {
  int depth = 0;
  for (pugi::xml_node c = root.first_child(); c;) {
    if (IsDetachedHolder(c)) {
      // Going to the sibling, not to NextInTree, keeps the walk from entering the holder's
      // children.
      c = c.next_sibling();
      continue;
    }
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    c = NextInTree(c, root, depth);
  }
}

// Joins the attributes with single blanks, for example version="1.0" encoding="UTF-8".
CString DeclarationValue(pugi::xml_node n) {
  CString out;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    if (!out.IsEmpty()) out += ' ';
    out.AppendFormat("%s=\"%s\"", a.name(), a.value());
  }
  return out;
}

// The first match in document order wins, so when case is ignored, an element with both Id and ID
// yields whichever stands first.
pugi::xml_attribute FindAttribute(pugi::xml_node n, const char* name, bool ignoreCase) {
  if (!name) return {};
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    if (SameName(a.name(), name, ignoreCase)) return a;
  }
  return {};
}

bool HasRootElement(pugi::xml_node document) {
  for (pugi::xml_node c = document.first_child(); c; c = c.next_sibling()) {
    // The empty name accepts any element but the holder, so detached elements do not count as a
    // root.
    if (MatchesElement(c, "", false)) return true;
  }
  return false;
}

// A child may move here when both belong to the same document, the kinds fit, and the child
// is not this node or one of its ancestors.
bool CanAdopt(pugi::xml_node parent, pugi::xml_node child) {
  if (!parent || !child || child == parent || IsDetachedHolder(child)) return false;
  if (parent.type() != pugi::node_element && parent.type() != pugi::node_document) return false;
  // pugixml moves nodes only within one document, so differing roots are refused here.
  if (child.type() == pugi::node_document || child.root() != parent.root()) return false;
  // Only a node with children can be an ancestor of the parent; leaves skip the walk up, which
  // keeps building deep trees linear.
  for (pugi::xml_node p = child.first_child() ? parent : pugi::xml_node(); p; p = p.parent()) {
    if (p == child) return false;
  }
  // The document level takes no text and only one element, the same rule that loading applies. An
  // element already at this level may still be reordered, since that adds no second root; a
  // detached one has the holder as its parent and is counted as new.
  if (parent.type() == pugi::node_document) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return false;
    if (child.type() == pugi::node_element && child.parent() != parent && HasRootElement(parent)) return false;
  }
  return true;
}

}  // namespace

// Goes down first, then to the next sibling, else climbs until an ancestor has one. With a holding
// b, and c after a, the walk from a gives b (depth 1), then climbs to a (depth 0) and gives c.
// Stopping at the root keeps it from running on into the root's own siblings.
pugi::xml_node NextInTree(pugi::xml_node n, pugi::xml_node root, int& depth) {
  if (n.first_child()) {
    ++depth;
    return n.first_child();
  }
  for (; n && n != root; n = n.parent(), --depth)
    if (n.next_sibling()) return n.next_sibling();
  return pugi::xml_node();
}

// The parent test limits the match to document level. A null node is simply not a holder, so
// callers may pass the result of a failed step.
bool IsDetachedHolder(pugi::xml_node n) {
  return n.type() == pugi::node_element && n.parent().type() == pugi::node_document &&
         std::strcmp(n.name(), kDetachedHolder) == 0;
}

pugi::xml_node DetachedHolder(pugi::xml_node anyNode) {
  pugi::xml_node document = anyNode.root();
  for (pugi::xml_node c = document.first_child(); c; c = c.next_sibling()) {
    if (IsDetachedHolder(c)) return c;
  }
  pugi::xml_node holder = document.append_child(pugi::node_element);
  holder.set_name(kDetachedHolder);
  return holder;
}

// Bytes from 0x80 up pass without being decoded. Because "#" is refused, CreateElement cannot make
// an element with the holder's name. The unsigned casts matter: the character functions are
// undefined for negative values.
bool IsXmlName(const char* name) {
  if (!name || !*name) return false;
  auto start = [](unsigned char c) { return c >= 0x80 || c == '_' || c == ':' || std::isalpha(c); };
  if (!start(static_cast<unsigned char>(*name))) return false;
  for (const char* p = name + 1; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!start(c) && !std::isdigit(c) && c != '-' && c != '.') return false;
  }
  return true;
}

// The attribute test has to come first, since an attribute handle gives a null node and would be
// reported as none. A declaration counts as a processing instruction.
int XmlNode::GetNodeType() const {
  if (m_attr) return XML_NODE_ATTRIBUTE;
  switch (A::Node(*this).type()) {
    case pugi::node_document: return XML_NODE_DOCUMENT;
    case pugi::node_element: return XML_NODE_ELEMENT;
    case pugi::node_pcdata: return XML_NODE_TEXT;
    case pugi::node_cdata: return XML_NODE_CDATA;
    case pugi::node_comment: return XML_NODE_COMMENT;
    case pugi::node_pi:
    case pugi::node_declaration: return XML_NODE_PROCESSING_INSTRUCTION;
    default: return XML_NODE_NONE;
  }
}

CString XmlNode::GetNodeName() const {
  if (m_attr) return A::Attr(*this).name();
  const pugi::xml_node n = A::Node(*this);
  switch (n.type()) {
    case pugi::node_document: return "#document";
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    default: return n.name();
  }
}

// Elements and the document have no value of their own and give an empty string; GetText gathers
// their content.
CString XmlNode::GetNodeValue() const {
  if (m_attr) return A::Attr(*this).value();
  const pugi::xml_node n = A::Node(*this);
  switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi: return n.value();
    case pugi::node_declaration: return DeclarationValue(n);
    default: return "";
  }
}

// For an element or the document, joins the text and CDATA of all levels and leaves comments out:
// "x", a child holding "y", then "z" gives "xyz". Other kinds give their own value.
CString XmlNode::GetText() const {
  const pugi::xml_node n = A::Node(*this);
  if (m_attr || (n.type() != pugi::node_element && n.type() != pugi::node_document)) return GetNodeValue();
  std::string out;
  CollectText(n, out);
  return CString(std::move(out));
}

bool XmlNode::SetText(const char* raw) {
  const std::string allowed = xmltext::DropRefusedCharacters(raw ? raw : "");
  const char* text = allowed.c_str();
  if (m_attr) return A::Attr(*this).set_value(text);
  pugi::xml_node n = A::Node(*this);
  switch (n.type()) {
    // The old children are destroyed, not kept under the holder as RemoveChild does, so handles to
    // them or to anything below them must not be used afterwards. Empty text leaves the element
    // without children.
    case pugi::node_element:
      while (n.first_child()) n.remove_child(n.first_child());
      return !*text || n.append_child(pugi::node_pcdata).set_value(text);
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi: return n.set_value(text);
    default: return false;
  }
}

// A detached node reports no parent, so the holder never reaches the caller.
XmlNode XmlNode::GetParentNode() const {
  const pugi::xml_node p = A::Node(*this).parent();
  return IsDetachedHolder(p) ? XmlNode() : A::Make(p);
}

XmlNode XmlNode::GetFirstChild() const { return A::Make(SkipHolderForward(A::Node(*this).first_child())); }
XmlNode XmlNode::GetLastChild() const { return A::Make(SkipHolderBackward(A::Node(*this).last_child())); }

XmlNode XmlNode::GetNextSibling() const {
  const pugi::xml_node n = A::Node(*this);
  // Nodes under the holder are neighbours only by storage, so a detached node has no siblings to
  // report.
  if (IsDetachedHolder(n.parent())) return XmlNode();
  return A::Make(SkipHolderForward(n.next_sibling()));
}

XmlNode XmlNode::GetPreviousSibling() const {
  const pugi::xml_node n = A::Node(*this);
  if (IsDetachedHolder(n.parent())) return XmlNode();
  return A::Make(SkipHolderBackward(n.previous_sibling()));
}

// The list is taken in full before it is returned, so a caller can move or remove children while
// going through it.
std::vector<XmlNode> XmlNode::GetChildNodes() const {
  std::vector<XmlNode> out;
  for (XmlNode c = GetFirstChild(); c; c = c.GetNextSibling()) out.push_back(c);
  return out;
}

XmlNode XmlNode::GetFirstChildElement(const char* name, bool ignoreCase) const {
  for (pugi::xml_node c = A::Node(*this).first_child(); c; c = c.next_sibling()) {
    if (MatchesElement(c, name, ignoreCase)) return A::Make(c);
  }
  return XmlNode();
}

XmlNode XmlNode::GetNextSiblingElement(const char* name, bool ignoreCase) const {
  const pugi::xml_node n = A::Node(*this);
  if (IsDetachedHolder(n.parent())) return XmlNode();
  for (pugi::xml_node c = n.next_sibling(); c; c = c.next_sibling()) {
    if (MatchesElement(c, name, ignoreCase)) return A::Make(c);
  }
  return XmlNode();
}

std::vector<XmlNode> XmlNode::SelectChildren(const char* name, bool ignoreCase) const {
  std::vector<XmlNode> out;
  for (pugi::xml_node c = A::Node(*this).first_child(); c; c = c.next_sibling()) {
    if (MatchesElement(c, name, ignoreCase)) out.push_back(A::Make(c));
  }
  return out;
}

int XmlNode::GetAttributeCount() const {
  int count = 0;
  for (pugi::xml_attribute a = A::Node(*this).first_attribute(); a; a = a.next_attribute()) ++count;
  return count;
}

XmlNode XmlNode::GetAttributeAt(int index) const {
  const pugi::xml_node n = A::Node(*this);
  pugi::xml_attribute a = n.first_attribute();
  for (int i = 0; a && i < index; ++i) a = a.next_attribute();
  // A negative index skips the loop and would otherwise give the first attribute. An index past
  // the end leaves a null attribute, for which Make returns a null handle.
  return index < 0 ? XmlNode() : A::Make(n, a);
}

std::vector<XmlNode> XmlNode::GetAttributes() const {
  std::vector<XmlNode> out;
  const pugi::xml_node n = A::Node(*this);
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) out.push_back(A::Make(n, a));
  return out;
}

XmlNode XmlNode::GetAttributeNode(const char* name, bool ignoreCase) const {
  const pugi::xml_node n = A::Node(*this);
  return A::Make(n, FindAttribute(n, name, ignoreCase));
}

// A missing attribute and an empty one both give an empty string; HasAttribute tells them apart.
CString XmlNode::GetAttribute(const char* name, bool ignoreCase) const {
  return FindAttribute(A::Node(*this), name, ignoreCase).value();
}

bool XmlNode::HasAttribute(const char* name, bool ignoreCase) const {
  return static_cast<bool>(FindAttribute(A::Node(*this), name, ignoreCase));
}

// Only elements and declarations take attributes. The lookup is case-sensitive, so setting "id"
// beside "ID" adds a second attribute; an existing one keeps its place. A null value is stored as
// empty.
bool XmlNode::SetAttribute(const char* name, const char* value) {
  pugi::xml_node n = A::Node(*this);
  if (n.type() != pugi::node_element && n.type() != pugi::node_declaration) return false;
  if (!IsXmlName(name)) return false;
  pugi::xml_attribute a = n.attribute(name);
  if (!a) a = n.append_attribute(name);
  return a.set_value(xmltext::DropRefusedCharacters(value ? value : "").c_str());
}

bool XmlNode::RemoveAttribute(const char* name) {
  return name && A::Node(*this).remove_attribute(name);
}

// The node moves with its whole subtree and is not copied, so handles to it stay good. A node that
// is already a child here goes to the end. A refused move returns a null handle and changes
// nothing.
XmlNode XmlNode::AppendChild(const XmlNode& child) {
  pugi::xml_node parent = A::Node(*this);
  const pugi::xml_node c = A::Node(child);
  if (child.m_attr || !CanAdopt(parent, c)) return XmlNode();
  return A::Make(parent.append_move(c));
}

XmlNode XmlNode::InsertBefore(const XmlNode& child, const XmlNode& reference) {
  if (reference.IsNull()) return AppendChild(child);
  pugi::xml_node parent = A::Node(*this);
  const pugi::xml_node c = A::Node(child);
  const pugi::xml_node ref = A::Node(reference);
  // The reference must be a direct child of this node, and a node cannot be placed before itself.
  if (child.m_attr || reference.m_attr || ref.parent() != parent || c == ref || !CanAdopt(parent, c)) {
    return XmlNode();
  }
  return A::Make(parent.insert_move_before(c, ref));
}

// Moves the child with its subtree under the holder instead of freeing it, so the returned handle
// can be given to AppendChild or InsertBefore later. Only a direct child is accepted.
XmlNode XmlNode::RemoveChild(const XmlNode& child) {
  const pugi::xml_node parent = A::Node(*this);
  const pugi::xml_node c = A::Node(child);
  if (child.m_attr || !parent || !c || c.parent() != parent || IsDetachedHolder(c)) return XmlNode();
  return A::Make(DetachedHolder(parent).append_move(c));
}

}  // namespace orvex
