// Bridge between the public handles and pugixml, shared by the sources of this library only.
// Detached nodes (created, or removed from the tree) are kept under one hidden element of the
// document, so pugixml can move them into place later; every walk and every save skips it.
#pragma once

#include <cstddef>

#include <pugixml.hpp>

#include "platform/xmlnode.h"

namespace orvex {

// Not a valid XML name, so no parsed document can contain an element called this.
inline constexpr const char* kDetachedHolder = "#detached";

// Deeper documents are refused on load and on save: every reader of the system walks its
// documents recursively, and no file it reads comes near this.
inline constexpr int kMaxXmlDepth = 512;

// Larger files are refused before they are read: the whole file is held in memory with its parsed
// tree beside it, and the forms, settings and layouts the system keeps in XML are far smaller.
inline constexpr std::size_t kMaxXmlFileBytes = std::size_t{256} << 20;

struct XmlNodeAccess {
  static pugi::xml_node Node(const XmlNode& n) {
    return n.m_attr ? pugi::xml_node() : pugi::xml_node(static_cast<pugi::xml_node_struct*>(n.m_node));
  }
  static pugi::xml_attribute Attr(const XmlNode& n) {
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(n.m_attr));
  }
  static XmlNode Make(pugi::xml_node n) {
    XmlNode out;
    out.m_node = n.internal_object();
    return out;
  }
  static XmlNode Make(pugi::xml_node owner, pugi::xml_attribute a) {
    XmlNode out;
    if (!a) return out;
    out.m_node = owner.internal_object();
    out.m_attr = a.internal_object();
    return out;
  }
};

bool IsDetachedHolder(pugi::xml_node n);
// The next node of a depth-first walk of the subtree under `root` (root itself not included
// again), or null at its end; `depth` follows the moves (children one deeper than their parent).
pugi::xml_node NextInTree(pugi::xml_node n, pugi::xml_node root, int& depth);
// The holder of detached nodes of the document `anyNode` belongs to (created on first use).
pugi::xml_node DetachedHolder(pugi::xml_node anyNode);
// XML names: a letter, "_" or ":" (or any non-ASCII character) first, then also digits, "-", ".".
bool IsXmlName(const char* name);

}  // namespace orvex
