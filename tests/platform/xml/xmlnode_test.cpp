/*
 * Exercises the node handles of XmlDocument: reading types, names, values and text, walking
 * children and siblings, and editing the tree. The fixture parses one sample into a fresh document
 * for each of its tests, so an edit in one cannot disturb another. Refused edits and failed
 * lookups show up as null handles, false or empty strings rather than exceptions. Edited trees are
 * also serialized and parsed again, which checks that the written XML matches the tree in memory.
 */
#include <gtest/gtest.h>

#include "platform/xmldocument.h"

using namespace orvex;

namespace {

// The expected counts below depend on this exact layout. The indentation between elements is there
// to show that it yields no text nodes, while the mixed content of Button and script must keep its
// text.
const char* const kSample =
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    "<?form-designer keep?>\n"
    "<!-- saved by the designer -->\n"
    "<Form Name=\"f1\" caption=\"Orders\" Width=\"300\">\n"
    "  <controls>\n"
    "    <Edit Name=\"e1\"/>\n"
    "    <!-- a note -->\n"
    "    <Button Name=\"b1\">Go <b>now</b></Button>\n"
    "    <Edit Name=\"e2\"/>\n"
    "  </controls>\n"
    "  <script><![CDATA[x = 1;]]> y = 2;</script>\n"
    "</Form>\n";

class XmlNodeTest : public ::testing::Test {
 protected:
  // The fatal assertion keeps a test body from running on a document that did not parse.
  void SetUp() override { ASSERT_TRUE(doc.LoadXml(std::string_view(kSample))) << doc.GetErrorText(); }
  XmlNode Root() { return doc.GetDocumentElement(); }
  XmlDocument doc;
};

TEST_F(XmlNodeTest, NodeTypesAndNamesFollowTheDomNumbers) {
  const XmlNode document = doc.GetDocumentNode();
  EXPECT_EQ(document.GetNodeType(), XML_NODE_DOCUMENT);
  EXPECT_EQ(document.GetNodeName(), "#document");
  const std::vector<XmlNode> top = document.GetChildNodes();
  // The XML declaration counts as a processing instruction, so the top level holds the
  // declaration, the form-designer instruction, the comment and the root; the line breaks between
  // them add nothing.
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0].GetNodeType(), XML_NODE_PROCESSING_INSTRUCTION);
  EXPECT_EQ(top[0].GetNodeName(), "xml");
  EXPECT_EQ(top[0].GetNodeValue(), "version=\"1.0\" encoding=\"UTF-16\"");
  EXPECT_EQ(top[1].GetNodeType(), XML_NODE_PROCESSING_INSTRUCTION);
  EXPECT_EQ(top[1].GetNodeName(), "form-designer");
  EXPECT_EQ(top[1].GetNodeValue(), "keep");
  EXPECT_EQ(top[2].GetNodeType(), XML_NODE_COMMENT);
  EXPECT_EQ(top[2].GetNodeValue(), " saved by the designer ");
  EXPECT_EQ(top[3], Root());
  EXPECT_EQ(Root().GetNodeType(), XML_NODE_ELEMENT);

  const XmlNode script = Root().GetFirstChildElement("script");
  // The CDATA section and the text right after it stay two separate nodes instead of being merged.
  ASSERT_EQ(script.GetChildNodes().size(), 2u);
  EXPECT_EQ(script.GetFirstChild().GetNodeType(), XML_NODE_CDATA);
  EXPECT_EQ(script.GetFirstChild().GetNodeName(), "#cdata-section");
  EXPECT_EQ(script.GetLastChild().GetNodeType(), XML_NODE_TEXT);
  EXPECT_EQ(script.GetLastChild().GetNodeName(), "#text");
  EXPECT_EQ(Root().GetAttributeAt(0).GetNodeType(), XML_NODE_ATTRIBUTE);
}

TEST_F(XmlNodeTest, ChildrenAndSiblingsInDocumentOrder) {
  const XmlNode controls = Root().GetFirstChildElement("controls");
  std::vector<CString> names;
  // The loop ends on the null handle that follows the last sibling, which converts to false.
  for (XmlNode n = controls.GetFirstChild(); n; n = n.GetNextSibling()) names.push_back(n.GetNodeName());
  EXPECT_EQ(names, (std::vector<CString>{"Edit", "#comment", "Button", "Edit"}));
  names.clear();
  for (XmlNode n = controls.GetLastChild(); n; n = n.GetPreviousSibling()) names.push_back(n.GetNodeName());
  EXPECT_EQ(names, (std::vector<CString>{"Edit", "Button", "#comment", "Edit"}));

  EXPECT_EQ(controls.GetFirstChild().GetParentNode(), controls);
  EXPECT_EQ(Root().GetParentNode(), doc.GetDocumentNode());
  EXPECT_TRUE(doc.GetDocumentNode().GetParentNode().IsNull());

  const std::vector<XmlNode> edits = controls.SelectChildren("Edit");
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[1].GetAttribute("Name"), "e2");
  // "*" matches elements of whatever name but not the comment, so the four children give two Edit
  // and one Button.
  EXPECT_EQ(controls.SelectChildren("*").size(), 3u);
  EXPECT_EQ(edits[0].GetNextSiblingElement("Edit"), edits[1]);
  EXPECT_EQ(edits[0].GetNextSiblingElement().GetNodeName(), "Button");
  // Name lookup respects case unless the second argument is true, so "edit" finds the first Edit
  // in the second call alone.
  EXPECT_TRUE(controls.GetFirstChildElement("edit").IsNull());
  EXPECT_EQ(controls.GetFirstChildElement("edit", true), edits[0]);
}

TEST_F(XmlNodeTest, AttributesInOrderAndByName) {
  const std::vector<XmlNode> attrs = Root().GetAttributes();
  ASSERT_EQ(attrs.size(), 3u);
  EXPECT_EQ(Root().GetAttributeCount(), 3);
  EXPECT_EQ(attrs[0].GetNodeName(), "Name");
  EXPECT_EQ(attrs[1].GetNodeName(), "caption");
  EXPECT_EQ(attrs[2].GetText(), "300");
  EXPECT_EQ(Root().GetAttributeAt(2), attrs[2]);
  // With three attributes the valid indexes are 0 to 2; an index past either end gives a null
  // handle.
  EXPECT_TRUE(Root().GetAttributeAt(3).IsNull());
  EXPECT_TRUE(Root().GetAttributeAt(-1).IsNull());
  EXPECT_EQ(Root().GetAttribute("caption"), "Orders");
  EXPECT_EQ(Root().GetAttribute("Caption"), "");
  EXPECT_FALSE(Root().HasAttribute("Caption"));
  EXPECT_EQ(Root().GetAttribute("Caption", true), "Orders");
  // As in the DOM, an attribute belongs to its element without being its child, so it has no
  // parent node.
  EXPECT_TRUE(attrs[0].GetParentNode().IsNull());
}

TEST_F(XmlNodeTest, TextJoinsDescendantsIncludingCdata) {
  // The text is joined in document order with nothing added: "x = 1;" from the CDATA section and "
  // y = 2;" from the text node, whose leading space is the one seen in the result.
  EXPECT_EQ(Root().GetFirstChildElement("script").GetText(), "x = 1; y = 2;");
  EXPECT_EQ(Root().GetFirstChildElement("controls").GetFirstChildElement("Button").GetText(), "Go now");
  XmlNode button = Root().GetFirstChildElement("controls").GetFirstChildElement("Button");
  ASSERT_TRUE(button.SetText("Stop"));
  // SetText replaces the whole content: the text "Go " and the b element both give way to one text
  // node.
  EXPECT_EQ(button.GetChildNodes().size(), 1u);
  EXPECT_EQ(button.GetText(), "Stop");
}

TEST_F(XmlNodeTest, EditingMovesNodesAndKeepsRemovedOnesUsable) {
  XmlNode controls = Root().GetFirstChildElement("controls");
  XmlNode button = controls.GetFirstChildElement("Button");
  XmlNode label = doc.CreateElement("Label");
  ASSERT_FALSE(label.IsNull());
  // A created node belongs to the document but hangs nowhere until it is inserted.
  EXPECT_TRUE(label.GetParentNode().IsNull());
  EXPECT_EQ(controls.InsertBefore(label, button), label);
  EXPECT_EQ(button.GetPreviousSibling(), label);

  // Removal detaches the node without destroying it. The handle keeps its subtree, so its text is
  // still readable and it can be appended again below, while the serialized document no longer
  // mentions it.
  EXPECT_EQ(controls.RemoveChild(button), button);
  EXPECT_TRUE(button.GetParentNode().IsNull());
  EXPECT_TRUE(button.GetNextSibling().IsNull());
  EXPECT_EQ(controls.SelectChildren("Button").size(), 0u);
  EXPECT_EQ(button.GetText(), "Go now");
  EXPECT_EQ(doc.GetXml().Find("Button"), -1);

  EXPECT_EQ(Root().AppendChild(button), button);
  EXPECT_EQ(Root().GetLastChild(), button);
  // Moving a node that is already in the tree takes it away from its old place.
  EXPECT_EQ(Root().AppendChild(label), label);
  EXPECT_EQ(controls.SelectChildren("Label").size(), 0u);
  EXPECT_EQ(label.GetParentNode(), Root());

  // Parsing the serialized result shows that the moves reached the written XML too; Label was
  // appended after Button, so it must come last.
  XmlDocument back;
  ASSERT_TRUE(back.LoadXml(doc.GetXml().view())) << back.GetErrorText();
  EXPECT_EQ(back.GetDocumentElement().GetLastChild().GetNodeName(), "Label");
}

TEST_F(XmlNodeTest, RefusesChangesThatWouldBreakTheTree) {
  XmlNode controls = Root().GetFirstChildElement("controls");
  // Root is an ancestor of controls, so this move would close a cycle and cut the subtree off from
  // the document.
  EXPECT_TRUE(controls.AppendChild(Root()).IsNull()) << "a node into its own subtree";
  EXPECT_TRUE(controls.AppendChild(controls).IsNull());
  // The document already has Form as its root, and XML allows a single root element with no loose
  // text beside it.
  EXPECT_TRUE(doc.GetDocumentNode().AppendChild(doc.CreateElement("Second")).IsNull()) << "a second root";
  EXPECT_TRUE(doc.GetDocumentNode().AppendChild(doc.CreateTextNode("loose")).IsNull());
  XmlDocument other;
  // A node stays tied to the document that created it and cannot be appended to another one.
  EXPECT_TRUE(controls.AppendChild(other.CreateElement("Foreign")).IsNull());
  EXPECT_TRUE(controls.RemoveChild(Root()).IsNull()) << "not a child of this node";
  // The new element is valid here; the refusal comes from the reference node, which is not a child
  // of controls.
  EXPECT_TRUE(controls.InsertBefore(doc.CreateElement("X"), Root()).IsNull()) << "reference elsewhere";
  EXPECT_TRUE(doc.CreateElement("two words").IsNull());
  EXPECT_TRUE(doc.CreateElement("").IsNull());
  EXPECT_FALSE(Root().SetAttribute("bad name", "v"));
  EXPECT_TRUE(controls.AppendChild(XmlNode()).IsNull());
}

TEST(XmlNode, NewDocumentAndNullHandlesAreHarmless) {
  XmlDocument doc;
  EXPECT_TRUE(doc.GetDocumentElement().IsNull());
  XmlNode none;
  EXPECT_EQ(none.GetNodeType(), XML_NODE_NONE);
  EXPECT_EQ(none.GetNodeName(), "");
  EXPECT_EQ(none.GetText(), "");
  EXPECT_TRUE(none.GetFirstChild().IsNull());
  EXPECT_TRUE(none.SelectChildren("a").empty());
  EXPECT_FALSE(none.SetAttribute("a", "b"));
  EXPECT_FALSE(none.SetText("x"));

  // An empty document accepts its first element, the same call that is refused once a root exists.
  XmlNode root = doc.GetDocumentNode().AppendChild(doc.CreateElement("Root"));
  ASSERT_FALSE(root.IsNull());
  // XML forbids "--" inside a comment and "-" at its end. The node is created from such text
  // anyway, and what gets written must still parse as a comment; the exact text is not compared.
  root.AppendChild(doc.CreateComment("a -- b -"));
  EXPECT_TRUE(root.SetAttribute("k", "1"));
  // Setting an existing name replaces its value, so the count stays at 1.
  EXPECT_TRUE(root.SetAttribute("k", "2"));
  EXPECT_EQ(root.GetAttributeCount(), 1);
  EXPECT_TRUE(root.RemoveAttribute("k"));
  XmlDocument back;
  ASSERT_TRUE(back.LoadXml(doc.GetXml().view())) << doc.GetXml().GetString();
  EXPECT_EQ(back.GetDocumentElement().GetFirstChild().GetNodeType(), XML_NODE_COMMENT);
}

}  // namespace
