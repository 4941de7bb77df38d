/*
 * Checks XML escaping against exact strings, and the line writer by a round trip: a file is
 * written, its raw bytes are inspected, xmllint judges it and XmlDocument reads the same values
 * back.
 */
#include <gtest/gtest.h>

#include "platform/xmldocument.h"
#include "platform/xmllinewriter.h"
#include "xmltestutil.h"

using namespace orvex;

namespace {

TEST(XmlEscaping, TextAttributesAndCdata) {
  EXPECT_EQ(XmlEscapeText("a<b & c>d \"q\""), "a&lt;b &amp; c&gt;d \"q\"");
  // The tab has to become a character reference, because a parser turns a literal tab in an
  // attribute value into a space and the round trip would lose it.
  EXPECT_EQ(XmlEscapeAttribute("\"x\" & 'y'\t<"), "&quot;x&quot; &amp; &apos;y&apos;&#9;&lt;");
  EXPECT_EQ(XmlCDataSection("a]]>b"), "<![CDATA[a]]]]><![CDATA[>b]]>");
  // A terminator is cut between "]]" and ">", so neither half ends a section early. Two
  // terminators in a row therefore give three sections holding "]]", ">]]" and ">".
  EXPECT_EQ(XmlCDataSection("]]>]]>"), "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>");
  EXPECT_EQ(XmlCDataSection(""), "<![CDATA[]]>");
}

TEST(XmlLineWriter, WritesUtf16LinesThatTheDocumentReadsBack) {
  ScratchDir dir;
  const std::string path = dir / "lines.xml";
  const std::string script = "if (a ]]> b) {\n  x = \"]]>\";\n}";
  const std::string caption = "\"매수\" & 'sell'\tnow";
  XmlLineWriter writer;
  ASSERT_TRUE(writer.Open(path.c_str()));
  writer.WriteDeclaration();
  writer.WriteLine("<Form Caption=\"" + XmlEscapeAttribute(caption).str() + "\">");
  writer.WriteLine("<Text>" + XmlEscapeText("1 < 2 & 3").str() + "</Text>", 1);
  writer.WriteLine("<script>" + XmlCDataSection(script).str() + "</script>", 1);
  writer.Write("</Form>");
  ASSERT_TRUE(writer.Close());

  const std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_NE(bytes.find(Utf16Bytes(u"\r\n\t<Text>", false)), std::string::npos);
  // Write adds no line ending, so the file ends with the seven characters of the closing tag at
  // two bytes each, which makes 14.
  EXPECT_EQ(bytes.substr(bytes.size() - 14), Utf16Bytes(u"</Form>", false));
  EXPECT_TRUE(XmllintAccepts(path));

  XmlDocument doc;
  ASSERT_TRUE(doc.Load(path.c_str())) << doc.GetErrorText();
  const XmlNode root = doc.GetDocumentElement();
  EXPECT_EQ(root.GetAttribute("Caption"), caption.c_str());
  EXPECT_EQ(root.GetFirstChildElement("Text").GetText(), "1 < 2 & 3");
  EXPECT_EQ(root.GetFirstChildElement("script").GetText(), script.c_str());
}

TEST(XmlLineWriter, ReportsAFileThatCannotBeWritten) {
  ScratchDir dir;
  XmlLineWriter writer;
  EXPECT_FALSE(writer.Open((dir / "no/such/folder/x.xml").c_str()));
  // Writing after a failed Open is tolerated, and the failure is still reported by Close.
  writer.WriteLine("<a/>");
  EXPECT_FALSE(writer.Close());
}

}  // namespace

TEST(XmlEscaping, DropsCharactersXmlRefuses) {
  // The literal is split after \x01 because a hex escape takes in following hex digits, and "b" is
  // one.
  EXPECT_EQ(orvex::XmlEscapeText("a\x01" "b\x1F\tc\xEF\xBF\xBE"), "ab\tc");
  EXPECT_EQ(orvex::XmlEscapeAttribute("a\x0B" "b\n"), "ab&#10;");
  EXPECT_EQ(orvex::XmlCDataSection("x\x07y\xEF\xBF\xBF"), "<![CDATA[xy]]>");
  EXPECT_EQ(orvex::XmlEscapeText("\xEF\xBF\xBD \xEA\xB0\x80"), "\xEF\xBF\xBD \xEA\xB0\x80");  // U+FFFD and Hangul stay
}
