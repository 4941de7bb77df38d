/*
 * Checks writing XML piece by piece as UTF-16 and reading it back through the parser. The writer's
 * output is judged twice, by xmllint for well-formedness and by the parser for content, so an
 * error shared by writer and parser has less chance to pass.
 */
#include <gtest/gtest.h>

#include "XMLData.h"
#include "XMLParser.h"
#include "platform/file.h"
#include "trevance_test_util.h"

namespace {

std::string Utf16Le(const std::u16string& text) {
  // Copies the units as they lie in memory, which gives little-endian bytes on a little-endian
  // machine.
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

}  // namespace

TEST(XMLData, DocumentWrittenLineByLineIsUtf16LeAndWellFormed) {
  ScratchDir dir;
  const std::string path = dir / "doc.xml";
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_TRUE(CXMLData::StartUniCode(file));
  EXPECT_TRUE(CXMLData::WriteString(file, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", 0));
  // Attributes follow as name and value pairs, and the null pointer ends the list. Values are
  // given unescaped.
  EXPECT_TRUE(CXMLData::WriteHeader(file, 0, 1, "SHEETSAVE", "NAME", "SHEET \"1\" & <2>", nullptr));
  EXPECT_TRUE(CXMLData::WriteNodeStart(file, 1, 0, "NODE", "TEXT", "한글", "ARG", "5", nullptr));
  EXPECT_TRUE(CXMLData::WriteString(file, "<TEXT>", 1));
  EXPECT_TRUE(CXMLData::WriteString(file, CXMLData::EscapeText("a<b && c>d"), 0));
  EXPECT_TRUE(CXMLData::WriteString(file, "</TEXT>\n", 0));
  // The sequence "]]>" would end a CDATA section early, so the content must be split around it;
  // the parser joins the pieces to the same text below.
  EXPECT_TRUE(CXMLData::WriteString(file, "<script>" + CXMLData::CDataSection("if a]]>b:\n\tpass") + "</script>\r\n", 1));
  EXPECT_TRUE(CXMLData::WriteNodeEnd(file, 0, "SHEETSAVE", 0));
  file.Close();

  const std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.substr(2, 4), Utf16Le(u"<?"));
  EXPECT_NE(bytes.find(Utf16Le(u"\t<NODE TEXT=\"한글\" ARG=\"5\" />\r\n")), std::string::npos);
  EXPECT_TRUE(XmllintAccepts(path));

  CXMLParser parser;
  ASSERT_TRUE(parser.Open(path.c_str(), 1));
  const orvex::XmlNode root = parser.GetRoot();
  EXPECT_EQ(root.GetAttribute("NAME"), "SHEET \"1\" & <2>");
  // The element was written as TEXT; passing true lets the lower-case name find it.
  EXPECT_EQ(root.GetFirstChildElement("text", true).GetText(), "a<b && c>d");
  EXPECT_EQ(root.GetFirstChildElement("script").GetText(), "if a]]>b:\n\tpass");
}

TEST(XMLParser, ReadsFilesAndTextsAndSavesBack) {
  ScratchDir dir;
  // A UTF-16LE file with a byte-order mark, reached through a path with backslashes.
  WriteBytes(dir / "in.xml", "\xFF\xFE" + Utf16Le(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><root a=\"값\"><!--c--><item/></root>"));
  CXMLParser parser;
  const std::string windowsStyle = dir / "sub\\..\\in.xml";
  // The folder must exist before the path is opened, as the system resolves "sub/.." through the
  // real folder.
  std::filesystem::create_directory(dir / "sub");
  ASSERT_TRUE(parser.Open(windowsStyle.c_str(), 1)) << parser.GetErrorText().c_str();
  orvex::XmlNode root = parser.GetRoot();
  EXPECT_EQ(root.GetAttribute("a"), "값");
  EXPECT_EQ(root.GetFirstChild().GetNodeType(), orvex::XML_NODE_COMMENT);
  root.SetAttribute("b", "2");
  // Without an argument Save writes to the path that was opened.
  EXPECT_TRUE(parser.Save());
  EXPECT_TRUE(XmllintAccepts(dir / "in.xml"));

  CXMLParser again;
  ASSERT_TRUE(again.Open((dir / "in.xml").c_str()));
  EXPECT_EQ(again.GetRoot().GetAttribute("b"), "2");

  // In-memory text that still declares UTF-16 (what the form reader hands over).
  ASSERT_TRUE(again.loadXML("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Edit Name=\"이름\"/>"));
  EXPECT_EQ(again.GetRoot().GetAttribute("Name"), "이름");
  // Loading from text drops the path of the file opened before.
  EXPECT_TRUE(again.GetPath().IsEmpty());
}

TEST(XMLParser, FailuresLeaveNoRoot) {
  ScratchDir dir;
  CXMLParser parser;
  EXPECT_FALSE(parser.Open((dir / "missing.xml").c_str(), 1));
  EXPECT_TRUE(parser.GetRoot().IsNull());
  // The tags do not match, so the text is rejected, and an error text is left for the caller.
  EXPECT_FALSE(parser.loadXML("<open><unclosed></open>"));
  EXPECT_TRUE(parser.GetRoot().IsNull());
  EXPECT_FALSE(parser.GetErrorText().IsEmpty());
  EXPECT_FALSE(parser.loadXML(nullptr));
  // After the failed loads there is no document, so saving is refused even with a path.
  EXPECT_FALSE(parser.Save((dir / "x.xml").c_str()));
}
