// XmlNode: a light handle on one node of an XmlDocument (element, attribute, text, CDATA,
// comment, processing instruction or the document itself), with the node type numbers and
// the navigation that DOM-based code expects. A handle stays valid while its document lives;
// a null handle answers every query with an empty result.
#pragma once

#include <vector>

#include "platform/cstring.h"

namespace orvex {

// The DOM node type numbers (stored files and script code compare against these values).
enum XmlNodeType {
  XML_NODE_NONE = 0,
  XML_NODE_ELEMENT = 1,
  XML_NODE_ATTRIBUTE = 2,
  XML_NODE_TEXT = 3,
  XML_NODE_CDATA = 4,
  XML_NODE_PROCESSING_INSTRUCTION = 7,
  XML_NODE_COMMENT = 8,
  XML_NODE_DOCUMENT = 9,
};

class XmlNode {
 public:
  XmlNode() = default;

  bool IsNull() const { return m_node == nullptr && m_attr == nullptr; }
  explicit operator bool() const { return !IsNull(); }
  friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.m_node == b.m_node && a.m_attr == b.m_attr; }
  friend bool operator!=(const XmlNode& a, const XmlNode& b) { return !(a == b); }

  int GetNodeType() const;
  // Element or attribute name; "#text", "#cdata-section", "#comment", "#document"; the
  // target of a processing instruction ("xml" for the declaration).
  CString GetNodeName() const;
  // Value of a text, CDATA, comment, attribute or processing instruction; "" for elements.
  CString GetNodeValue() const;
  // The text of the node and all its descendants (text and CDATA joined in order); for other
  // kinds the node value.
  CString GetText() const;
  // On an element: replaces all children with one text node. On other kinds: sets the value.
  bool SetText(const char* text);

  // Tree navigation. Detached nodes (created and not yet appended, or removed) have no parent.
  XmlNode GetParentNode() const;
  XmlNode GetFirstChild() const;
  XmlNode GetLastChild() const;
  XmlNode GetNextSibling() const;
  XmlNode GetPreviousSibling() const;
  bool HasChildNodes() const { return !GetFirstChild().IsNull(); }
  std::vector<XmlNode> GetChildNodes() const;

  // Child elements by name ("" or "*" matches every element).
  XmlNode GetFirstChildElement(const char* name = "", bool ignoreCase = false) const;
  XmlNode GetNextSiblingElement(const char* name = "", bool ignoreCase = false) const;
  std::vector<XmlNode> SelectChildren(const char* name, bool ignoreCase = false) const;

  // Attributes of an element, in document order; each is a node of type XML_NODE_ATTRIBUTE.
  int GetAttributeCount() const;
  XmlNode GetAttributeAt(int index) const;
  std::vector<XmlNode> GetAttributes() const;
  XmlNode GetAttributeNode(const char* name, bool ignoreCase = false) const;
  // "" when the attribute is missing; HasAttribute tells the two apart.
  CString GetAttribute(const char* name, bool ignoreCase = false) const;
  bool HasAttribute(const char* name, bool ignoreCase = false) const;
  // Sets the value, appending the attribute when it does not exist yet.
  bool SetAttribute(const char* name, const char* value);
  bool RemoveAttribute(const char* name);

  // Structure changes. The new child may come from XmlDocument::Create* or from elsewhere in
  // the same document (it is moved); nodes of another document are refused (null result).
  XmlNode AppendChild(const XmlNode& child);
  XmlNode InsertBefore(const XmlNode& child, const XmlNode& reference);
  // Detaches the child; the returned handle stays usable and can be appended again.
  XmlNode RemoveChild(const XmlNode& child);

 private:
  friend class XmlDocument;
  friend struct XmlNodeAccess;
  void* m_node = nullptr;  // element, text ... or the owner element of an attribute
  void* m_attr = nullptr;  // set for attribute nodes
};

}  // namespace orvex
