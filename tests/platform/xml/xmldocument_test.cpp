#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/xmldocument.h"
#include "platform/xmllinewriter.h"
#include "support/FailingDisk.h"
#include "xmltestutil.h"

using orvex::XmlDocument;
using orvex::XmlEncoding;
using orvex::XmlNode;
using namespace std::string_literals;

namespace {

const char* const kScript = "if (a ]]> b && c < d) { s = \"]]>\"; }\nreturn 1;";
const char* const kQuoted = "say \"hi\" & 'bye' <now>";

// A form-shaped document built through the DOM: Korean text, quotes and "&" in attributes,
// a script whose text contains the CDATA terminator, a comment and nested elements.
void BuildForm(XmlDocument& doc) {
  XmlNode root = doc.GetDocumentNode().AppendChild(doc.CreateElement("Form"));
  root.SetAttribute("Name", "주문");
  root.SetAttribute("Caption", kQuoted);
  root.AppendChild(doc.CreateComment("controls follow"));
  XmlNode controls = root.AppendChild(doc.CreateElement("controls"));
  XmlNode edit = controls.AppendChild(doc.CreateElement("Edit"));
  edit.SetAttribute("Text", "한글 & more");
  edit.SetText("a < b");
  XmlNode script = root.AppendChild(doc.CreateElement("script"));
  script.AppendChild(doc.CreateCDATASection(kScript));
}

TEST(XmlDocument, SavedFileIsUtf16WithBomReadsBackIdenticallyAndPassesXmllint) {
  ScratchDir dir;
  const std::string path = dir / "form.xml";
  XmlDocument doc;
  BuildForm(doc);
  ASSERT_TRUE(doc.Save(path.c_str())) << doc.GetErrorText();

  const std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(bytes.substr(2, 20), Utf16Bytes(u"<?xml vers", false));
  EXPECT_NE(bytes.find(Utf16Bytes(u"encoding=\"UTF-16\"", false)), std::string::npos);
  EXPECT_NE(bytes.find(Utf16Bytes(u"\r\n", false)), std::string::npos);
  EXPECT_TRUE(XmllintAccepts(path));

  XmlDocument back;
  ASSERT_TRUE(back.Load(path.c_str())) << back.GetErrorText();
  EXPECT_EQ(back.SaveToBytes(), bytes);

  const XmlNode root = back.GetDocumentElement();
  EXPECT_EQ(root.GetAttribute("Name"), "주문");
  EXPECT_EQ(root.GetAttribute("Caption"), kQuoted);
  const XmlNode edit = root.GetFirstChildElement("controls").GetFirstChildElement("Edit");
  EXPECT_EQ(edit.GetAttribute("Text"), "한글 & more");
  EXPECT_EQ(edit.GetText(), "a < b");
  EXPECT_EQ(root.GetFirstChildElement("script").GetText(), kScript);
}

// Callers build paths with backslashes ("\\Chart\\x.xml"): they name folders, never a file
// whose name holds a backslash.
TEST(XmlDocument, BackslashesInAPathNameFolders) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "Chart");
  const std::string windowsStyle = dir / "Chart\\\\layout.xml";
  XmlDocument doc;
  BuildForm(doc);
  ASSERT_TRUE(doc.Save(windowsStyle.c_str())) << doc.GetErrorText();
  EXPECT_TRUE(std::filesystem::exists(dir / "Chart/layout.xml"));
  EXPECT_FALSE(std::filesystem::exists(windowsStyle));
  XmlDocument back;
  ASSERT_TRUE(back.Load(windowsStyle.c_str())) << back.GetErrorText();
  EXPECT_EQ(back.GetDocumentElement().GetAttribute("Name"), "주문");
  orvex::XmlLineWriter lines;
  ASSERT_TRUE(lines.Open((dir / "Chart\\lines.xml").c_str()));
  lines.Close();
  EXPECT_TRUE(std::filesystem::exists(dir / "Chart/lines.xml"));
}

TEST(XmlDocument, SavesUtf8WhenAsked) {
  ScratchDir dir;
  const std::string path = dir / "plain.xml";
  XmlDocument doc;
  BuildForm(doc);
  ASSERT_TRUE(doc.Save(path.c_str(), XmlEncoding::Utf8));
  const std::string bytes = ReadBytes(path);
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
  EXPECT_TRUE(XmllintAccepts(path));
  XmlDocument back;
  ASSERT_TRUE(back.Load(path.c_str()));
  EXPECT_EQ(back.GetDocumentElement().GetFirstChildElement("script").GetText(), kScript);
}

TEST(XmlDocument, LineEndsInsideTextSurviveWithoutGrowing) {
  XmlDocument doc;
  XmlNode root = doc.GetDocumentNode().AppendChild(doc.CreateElement("script"));
  root.AppendChild(doc.CreateCDATASection("one\r\ntwo\nthree"));
  XmlDocument back;
  ASSERT_TRUE(back.LoadXml(doc.GetXml().view()));
  EXPECT_EQ(back.GetDocumentElement().GetText(), "one\ntwo\nthree");
  EXPECT_EQ(back.GetXml(), doc.GetXml());
}

struct EncodingCase {
  const char* name;
  std::string bytes;
};

std::string SampleIn(const std::u16string& text, const char* how) {
  const std::string s(how);
  if (s == "utf16le") return "\xFF\xFE" + Utf16Bytes(text, false);
  if (s == "utf16le-nobom") return Utf16Bytes(text, false);
  if (s == "utf16be") return "\xFE\xFF" + Utf16Bytes(text, true);
  if (s == "utf16be-nobom") return Utf16Bytes(text, true);
  std::string utf8 = CString::FromUtf16(text).str();
  return s == "utf8bom" ? "\xEF\xBB\xBF" + utf8 : utf8;
}

TEST(XmlDocument, ReadsEveryInputEncoding) {
  const std::u16string utf16Decl = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<R a=\"값\">텍스트</R>";
  const std::u16string utf8Decl = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R a=\"값\">텍스트</R>";
  const EncodingCase cases[] = {
      {"UTF-16LE with BOM", SampleIn(utf16Decl, "utf16le")},
      {"UTF-16LE without BOM", SampleIn(utf16Decl, "utf16le-nobom")},
      {"UTF-16BE with BOM", SampleIn(utf16Decl, "utf16be")},
      {"UTF-16BE without BOM", SampleIn(utf16Decl, "utf16be-nobom")},
      {"UTF-8 with BOM", SampleIn(utf8Decl, "utf8bom")},
      {"UTF-8 without BOM", SampleIn(utf8Decl, "utf8")},
      {"8-bit text declaring UTF-16", SampleIn(utf16Decl, "utf8")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadBytes(c.bytes.data(), c.bytes.size())) << doc.GetErrorText();
    EXPECT_EQ(doc.GetDocumentElement().GetAttribute("a"), "값");
    EXPECT_EQ(doc.GetDocumentElement().GetText(), "텍스트");
  }
  XmlDocument fromText;
  ASSERT_TRUE(fromText.LoadXml(std::u16string_view(u"\uFEFF<R a=\"값\"/>")));
  EXPECT_EQ(fromText.GetDocumentElement().GetAttribute("a"), "값");
}

// UTF-16 text becomes UTF-8 of every length: one byte (ASCII), two (Latin), three (Hangul) and
// four (a surrogate pair), in either byte order, long enough to be more than a few characters.
TEST(XmlDocument, Utf16TextOfEveryUtf8LengthReadsBackExactly) {
  std::u16string text;
  std::string utf8;
  for (int i = 0; i < 300; ++i) {
    text += u"a\u00E9\uAC12\U0001F600";
    utf8 += "a\xC3\xA9\xEA\xB0\x92\xF0\x9F\x98\x80";
  }
  const std::u16string form = u"<R a=\"" + text + u"\">" + text + u"</R>";
  for (const char* how : {"utf16le", "utf16le-nobom", "utf16be", "utf16be-nobom"}) {
    SCOPED_TRACE(how);
    const std::string bytes = SampleIn(form, how);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadBytes(bytes.data(), bytes.size())) << doc.GetErrorText();
    EXPECT_EQ(doc.GetDocumentElement().GetAttribute("a"), utf8.c_str());
    EXPECT_EQ(doc.GetDocumentElement().GetText(), utf8.c_str());
  }
}

struct BadCase {
  const char* name;
  std::string bytes;  // written to a file; "<missing>" means no file at all
  const char* expect;  // part of the error message
  int line;            // 0 when the error has no position
};

TEST(XmlDocument, BadInputGivesAClearErrorAndAnEmptyDocument) {
  const BadCase cases[] = {
      {"missing file", "<missing>", "cannot open the file", 0},
      {"zero bytes", "", "the file is empty", 0},
      {"only blanks", "  \r\n", "no XML text", 0},
      {"truncated", "<a>\n  <b x=\"1\">text</b>\n", "unexpected end of document", 3},
      {"cut after a start tag", "<a>\n<b x=\"1\">", "unexpected end of document", 2},
      {"cut inside a tag", "<a>\n<b x=\"1", "", 2},
      {"mismatched tags", "<a>\n<b></c>\n</a>", "mismatch", 2},
      {"two roots", "<a/>\n<b/>", "more than one root element", 2},
      {"text beside the root", "<a/>tail", "text outside the root element", 1},
      {"unpaired high surrogate", "\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0"s, "invalid UTF-16 at byte 8", 0},
      {"lone low surrogate", "\xFF\xFE<\0\x00\xDC"s, "invalid UTF-16 at byte 4", 0},
      {"odd byte count", "\xFF\xFE<\0a\0/\0>"s, "invalid UTF-16 at byte 8", 0},
      {"invalid UTF-8", "<a>\n\xC0\xAF</a>", "invalid UTF-8", 2},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "bad.xml";
    std::filesystem::remove(path);
    if (c.bytes != "<missing>") WriteBytes(path, c.bytes);
    XmlDocument doc;
    ASSERT_FALSE(doc.Load(path.c_str()));
    EXPECT_TRUE(doc.GetDocumentElement().IsNull());
    EXPECT_NE(doc.GetError().message.Find(c.expect), -1) << doc.GetErrorText();
    EXPECT_EQ(doc.GetError().source, path.c_str());
    EXPECT_EQ(doc.GetError().line, c.line) << doc.GetErrorText();
    EXPECT_NE(doc.GetErrorText().Find(path.c_str()), -1);
  }
}

// A file past the bound is refused before it is read (sparse here: it takes no disk).
TEST(XmlDocument, AFileLargerThanTheBoundIsRefusedUnread) {
  ScratchDir dir;
  const std::string path = dir / "huge.xml";
  WriteBytes(path, "<a/>");
  constexpr std::uintmax_t kBound = std::uintmax_t{256} << 20;
  std::filesystem::resize_file(path, kBound + 1);
  XmlDocument doc;
  ASSERT_FALSE(doc.Load(path.c_str()));
  EXPECT_NE(doc.GetError().message.Find("larger than 256 MiB"), -1) << doc.GetErrorText();
  EXPECT_NE(doc.GetErrorText().Find(path.c_str()), -1);
}

TEST(XmlDocument, ErrorTextNamesLineAndColumn) {
  XmlDocument doc;
  ASSERT_FALSE(doc.LoadXml(std::string_view("<a>\n  <b></c>\n</a>")));
  EXPECT_EQ(doc.GetError().line, 2);
  EXPECT_GT(doc.GetError().column, 1);
  EXPECT_EQ(doc.GetErrorText().Find("line 2, column "), 0);
  ASSERT_TRUE(doc.LoadXml(std::string_view("<ok/>")));
  EXPECT_TRUE(doc.GetError().message.IsEmpty());
}

}  // namespace

// Hostile depth: refused at load with where and why; a document built deeper by code is refused
// on save instead of indenting for minutes; text gathering walks without recursion.
TEST(XmlDocument, DepthIsBoundedAtLoadAndSave) {
  auto nested = [](int levels) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<a>";
    xml += "x";
    for (int i = 0; i < levels; ++i) xml += "</a>";
    return xml;
  };
  orvex::XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(nested(512)));
  EXPECT_EQ(doc.GetDocumentElement().GetText(), "x");
  EXPECT_FALSE(doc.SaveToBytes().empty());

  EXPECT_FALSE(doc.LoadXml(nested(300000)));
  EXPECT_EQ(doc.GetErrorText(), "line 1, column 1537: elements nested deeper than 512 levels");
  EXPECT_TRUE(doc.GetDocumentElement().IsNull());

  orvex::XmlDocument built;
  orvex::XmlNode parent = built.GetDocumentNode().AppendChild(built.CreateElement("a"));
  for (int i = 0; i < 2000; ++i) parent = parent.AppendChild(built.CreateElement("a"));
  parent.SetText("deep");
  EXPECT_EQ(built.GetDocumentElement().GetText(), "deep");
  ScratchDir dir;
  EXPECT_FALSE(built.Save((dir / "deep.xml").c_str()));
  EXPECT_EQ(built.GetErrorText(), (dir / "deep.xml") + ": elements nested deeper than 512 levels");
  EXPECT_TRUE(built.SaveToBytes().empty());
}

// Characters XML refuses even as references (C0 controls but TAB, LF, CR; U+FFFE, U+FFFF) never
// enter a document, whether they come from a file's references or from code, nor what it saves.
TEST(XmlDocument, SavedFilesHoldNoCharactersXmlRefuses) {
  orvex::XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml(std::string_view("<a v=\"1&#1;2&#9;3\">x&#x1F;y\xEF\xBF\xBEz<b>\tt\n</b></a>")));
  EXPECT_EQ(doc.GetDocumentElement().GetAttribute("v"), "12\t3");  // already on load
  doc.GetDocumentElement().SetAttribute("w", "p\x02q\xEF\xBF\xBFr");
  EXPECT_EQ(doc.GetDocumentElement().GetAttribute("w"), "pqr");
  ScratchDir dir;
  ASSERT_TRUE(doc.Save((dir / "clean.xml").c_str()));
  EXPECT_TRUE(XmllintAccepts(dir / "clean.xml"));
  orvex::XmlDocument back;
  ASSERT_TRUE(back.Load((dir / "clean.xml").c_str()));
  const orvex::XmlNode root = back.GetDocumentElement();
  EXPECT_EQ(root.GetAttribute("v"), "12\t3");
  EXPECT_EQ(root.GetAttribute("w"), "pqr");
  EXPECT_EQ(root.GetText(), "xyz\tt\n");
  // References to a surrogate or beyond Unicode (or to a number that wraps) leave no bytes.
  orvex::XmlDocument far;
  ASSERT_TRUE(far.LoadXml(std::string_view("<a v=\"&#55296;x\">&#1114112;y&#166666666666666666666;z</a>")));
  EXPECT_EQ(far.GetDocumentElement().GetAttribute("v"), "x");
  EXPECT_TRUE(orvex::IsValidUtf8(far.GetDocumentElement().GetText().GetString()));
  const std::string saved = far.SaveToBytes();
  orvex::XmlDocument again;
  EXPECT_TRUE(again.LoadBytes(saved.data(), saved.size())) << again.GetErrorText().GetString();
}

// Text between tags that is blank once the refused characters are gone goes on load, as blank text
// does, so a save reloads and saves again to the same bytes.
TEST(XmlDocument, TextLeftBlankByRefusedCharactersSavesAsItReloads) {
  for (const char* xml : {"<a><b/>\x08  <c/></a>", "<a><b/>&#1;<c/></a>", "<a>\x01</a>", "<a>&#0;x</a>"}) {
    orvex::XmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(std::string_view(xml))) << xml;
    const std::string saved = doc.SaveToBytes();
    orvex::XmlDocument again;
    ASSERT_TRUE(again.LoadBytes(saved.data(), saved.size())) << xml;
    EXPECT_EQ(again.SaveToBytes(), saved) << xml;
  }
}

// A name cannot drop a character as text does: a document whose names hold U+FFFE or U+FFFF is
// refused with where.
TEST(XmlDocument, NamesHoldingCharactersXmlRefusesAreRefused) {
  for (const char* xml : {"<a>\n<b\xEF\xBF\xBF/></a>", "<a>\n<b c\xEF\xBF\xBE=\"1\"/></a>", "<?p\xEF\xBF\xBF x?><a/>"}) {
    orvex::XmlDocument doc;
    EXPECT_FALSE(doc.LoadXml(std::string_view(xml))) << xml;
    EXPECT_NE(doc.GetErrorText().Find("a name holds a character XML refuses"), -1) << doc.GetErrorText().GetString();
  }
}

// A save that cannot be finished keeps the file there was and says why.
TEST(XmlDocument, AFailedSaveKeepsTheOldFileAndNamesTheReason) {
  ScratchDir dir;
  const std::string path = dir / "layout.xml";
  orvex::XmlDocument old;
  ASSERT_TRUE(old.LoadXml(std::string_view("<a><b>old</b></a>")));
  ASSERT_TRUE(old.Save(path.c_str()));
  const std::string before = ReadBytes(path);
  orvex::XmlDocument fresh;
  ASSERT_TRUE(fresh.LoadXml(std::string_view("<a><b>new and longer</b></a>")));
  {
    FailingDisk disk(10);
    EXPECT_FALSE(fresh.Save(path.c_str()));
  }
  EXPECT_NE(fresh.GetErrorText().Find("cannot write the file (No space left on device)"), -1)
      << fresh.GetErrorText().GetString();
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(FolderNames(dir / ""), std::set<std::string>{"layout.xml"});
  // A program killed while it saves the document leaves it as it was too.
  ASSERT_TRUE(KillMidSave([&] { fresh.Save(path.c_str()); }, 0));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(FolderNames(dir / ""), std::set<std::string>{"layout.xml"});
}

namespace {

// A hand-written file: declaration, a comment before the root and one inside it, a document type,
// two-blank indentation, a blank line, a single-quoted attribute, references, CDATA, a processing
// instruction and empty elements closed without a blank.
const std::string kHandWritten =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- notes a person wrote -->\n"
    "<!DOCTYPE Menu>\n"
    "<Menu>\n"
    "  <Item Code='0101' Title=\"A &amp; B\"/>\n"
    "\n"
    "  <Item Code=\"0102\" Title=\"C&#x41;\">\n"
    "    <Right Role=\"1\">Open</Right>\n"
    "  </Item>\n"
    "  <!-- kept too -->\n"
    "  <Item Code=\"0103\" Title=\"D\"/>\n"
    "  <Script><![CDATA[a < b]]></Script>\n"
    "  <?note keep?>\n"
    "</Menu>\n";

std::string WithCrLf(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
  return text;
}

XmlNode ItemOf(const XmlDocument& doc, const char* code) {
  for (XmlNode item = doc.GetDocumentElement().GetFirstChildElement("Item"); item;
       item = item.GetNextSiblingElement("Item"))
    if (item.GetAttribute("Code") == code) return item;
  return XmlNode();
}

}  // namespace

// A file read and written back unchanged is the same file, byte for byte, whatever its encoding,
// byte-order mark, line ends and manner.
TEST(XmlDocument, AFileLoadedKeepingItsSourceSavesBackByteForByte) {
  const std::string utf16 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
  const std::u16string wide16 = CString(WithCrLf(utf16 + kHandWritten.substr(kHandWritten.find('\n')))).ToUtf16();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-8", kHandWritten},
      {"UTF-8 with byte-order mark and CR LF", "\xEF\xBB\xBF" + WithCrLf(kHandWritten)},
      {"UTF-16LE with byte-order mark", "\xFF\xFE"s + Utf16Bytes(wide16, false)},
      {"UTF-16BE with byte-order mark", "\xFE\xFF"s + Utf16Bytes(wide16, true)},
      {"UTF-16LE without byte-order mark", Utf16Bytes(wide16, false)},
      {"one line, tabs", "<a>\t<b x=\"1\" />\t<c>t</c></a>"},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "file.xml";
    WriteBytes(path, c.bytes);
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadKeepingSource(path.c_str())) << doc.GetErrorText().GetString();
    EXPECT_EQ(doc.SaveAsLoadedToBytes(), c.bytes);
    ASSERT_TRUE(doc.SaveAsLoaded((dir / "again.xml").c_str()));
    EXPECT_EQ(ReadBytes(dir / "again.xml"), c.bytes);
  }
}

// An edit rewrites only the lines of what it changed, in the file's own manner: its quotes, its
// indentation step and line ends, its way of closing an empty element.
TEST(XmlDocument, SavingAsLoadedRewritesOnlyWhatChanged) {
  const struct {
    const char* what;
    std::function<void(XmlDocument&)> edit;
    const char* before;  // the source's lines that change (one text), "" when lines are only added
    const char* after;
  } cases[] = {
      {"an attribute's value", [](XmlDocument& d) { ItemOf(d, "0101").SetAttribute("Title", "A & C"); },
       "  <Item Code='0101' Title=\"A &amp; B\"/>\n", "  <Item Code='0101' Title=\"A &amp; C\"/>\n"},
      {"a new attribute", [](XmlDocument& d) { ItemOf(d, "0103").SetAttribute("Multi", "0"); },
       "  <Item Code=\"0103\" Title=\"D\"/>\n", "  <Item Code=\"0103\" Title=\"D\" Multi=\"0\"/>\n"},
      {"an element taken out",
       [](XmlDocument& d) { d.GetDocumentElement().RemoveChild(ItemOf(d, "0102")); },
       "  <Item Code=\"0102\" Title=\"C&#x41;\">\n    <Right Role=\"1\">Open</Right>\n  </Item>\n", ""},
      {"a child given to an empty element",
       [](XmlDocument& d) {
         XmlNode right = ItemOf(d, "0101").AppendChild(d.CreateElement("Right"));
         right.SetAttribute("Role", "2");
         right.SetText("Open");
       },
       "  <Item Code='0101' Title=\"A &amp; B\"/>\n",
       "  <Item Code='0101' Title=\"A &amp; B\">\n    <Right Role=\"2\">Open</Right>\n  </Item>\n"},
      {"a new last child",
       [](XmlDocument& d) { d.GetDocumentElement().AppendChild(d.CreateElement("Separator")); },
       "", "  <Separator/>\n"},
      {"a text", [](XmlDocument& d) { ItemOf(d, "0102").GetFirstChildElement("Right").SetText("Inquiry"); },
       "    <Right Role=\"1\">Open</Right>\n", "    <Right Role=\"1\">Inquiry</Right>\n"},
  };
  for (const bool crlf : {false, true}) {
    const std::string source = crlf ? WithCrLf(kHandWritten) : kHandWritten;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (crlf ? ", CR LF" : ""));
      ScratchDir dir;
      WriteBytes(dir / "file.xml", source);
      XmlDocument doc;
      ASSERT_TRUE(doc.LoadKeepingSource((dir / "file.xml").c_str()));
      c.edit(doc);
      std::string expected = kHandWritten;
      if (*c.before) {
        const std::size_t at = expected.find(c.before);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, std::strlen(c.before), c.after);
      } else {
        expected.insert(expected.rfind("</Menu>"), c.after);
      }
      EXPECT_EQ(doc.SaveAsLoadedToBytes(), crlf ? WithCrLf(expected) : expected);
    }
  }
  // A root that held only a line end: a new child is indented by a tab (nothing shows another
  // step) and closed as this system closes empty elements; a document built in memory is saved
  // as Save saves it.
  ScratchDir dir;
  WriteBytes(dir / "links.xml", "<Links>\n</Links>\n");
  XmlDocument links;
  ASSERT_TRUE(links.LoadKeepingSource((dir / "links.xml").c_str()));
  links.GetDocumentElement().AppendChild(links.CreateElement("Link")).SetAttribute("Code", "1");
  EXPECT_EQ(links.SaveAsLoadedToBytes(), "<Links>\n\t<Link Code=\"1\" />\n</Links>\n");
  XmlDocument built;
  built.GetDocumentNode().AppendChild(built.CreateElement("Links"));
  EXPECT_EQ(built.SaveAsLoadedToBytes(), built.SaveToBytes());
  EXPECT_EQ(built.SaveToBytes().rfind("\xFF\xFE", 0), 0u);
}
