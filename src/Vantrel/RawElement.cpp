/*
 * Holds an XML element as ready-made lines of text so that it can be written back with its
 * attributes and nested content. The constructor walks the element once and stores each line with
 * its depth; writing then replays the lines through the property writer's tag and content hooks,
 * without needing the XML nodes again.
 */
#include "RawElement.h"

namespace {

CString Escaped(const CString& text, bool attribute) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char ch = text[i];
    if (ch == '&') out += "&amp;";
    else if (ch == '<') out += "&lt;";
    else if (ch == '>') out += "&gt;";
    else if (attribute && ch == '"') out += "&quot;";
    else out += ch;
  }
  return out;
}

CString OpenTag(orvex::XmlNode element, bool empty) {
  CString tag = "<" + element.GetNodeName();
  for (const orvex::XmlNode& attr : element.GetAttributes())
    tag += " " + attr.GetNodeName() + "=\"" + Escaped(attr.GetNodeValue(), true) + "\"";
  return tag + (empty ? "/>" : ">");
}

// An element whose only children are text: one line "<A>text</A>".
bool TextOnly(orvex::XmlNode element) {
  for (orvex::XmlNode child = element.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    if (child.GetNodeType() == orvex::XML_NODE_ELEMENT) return false;
  return true;
}

}  // namespace

CRawElement::CRawElement(orvex::XmlNode element) {
  SetName(element.GetNodeName());
  ReadIdx(element);
  m_strOpen = OpenTag(element, false);
  m_strClose = "</" + element.GetNodeName() + ">";
  for (orvex::XmlNode child = element.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
    Collect(child, 1);
}

void CRawElement::Collect(orvex::XmlNode node, int depth) {
  switch (node.GetNodeType()) {
    case orvex::XML_NODE_ELEMENT:
      if (TextOnly(node)) {
        const CString text = node.GetText();
        m_lines.push_back({depth, text.IsEmpty() ? OpenTag(node, true)
                                                 : OpenTag(node, false) + Escaped(text, false) + "</" +
                                                       node.GetNodeName() + ">"});
        return;
      }
      m_lines.push_back({depth, OpenTag(node, false)});
      for (orvex::XmlNode child = node.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
        Collect(child, depth + 1);
      m_lines.push_back({depth, "</" + node.GetNodeName() + ">"});
      return;
    case orvex::XML_NODE_TEXT: {
      CString text = node.GetNodeValue();
      // Text that is only white space is layout between elements; it is dropped, as writing makes
      // its own indents.
      if (!text.Trim().IsEmpty()) m_lines.push_back({depth, Escaped(text, false)});
      return;
    }
    case orvex::XML_NODE_CDATA: {
      CString body = node.GetNodeValue();
      // A CDATA section ends at the first ]]>, so a body containing that sequence is split inside
      // it: the first section keeps the two brackets and the next one starts with the > sign.
      body.Replace("]]>", "]]]]><![CDATA[>");
      m_lines.push_back({depth, "<![CDATA[" + body + "]]>"});
      return;
    }
    default: return;
  }
}

// The index argument is ignored: the stored tag already has its attributes, so an index assigned
// later is not written.
CString CRawElement::GetPropertyOpenTag(int) { return m_strOpen; }
CString CRawElement::GetPropertyCloseTag() { return m_strClose; }

void CRawElement::WriteDataExtra(CFile& file, int indent) {
  for (const Line& line : m_lines) WriteString(file, line.text + "\r\n", indent + line.depth);
}
