// The XML request and reply: the request text (well-formed for xmllint, values escaped, Base64
// values that Python's own SEED reads back), and what a reply fills or reports.
#include <gtest/gtest.h>

#include <cstring>

#include "HalvrinTcp.h"
#include "Memory/MemoryImpl.h"
#include "ParserXML.h"
#include "RecordInfo.h"
#include "halvrin_test_util.h"
#include "support/LogCapture.h"

using namespace halvrin_test;

namespace {

// Exercises CParserXML in both directions without a window or a channel. BuildRequest turns the
// input record of a CFeedwellImpl into a packet, and ParseReply fills the output record from reply
// text. The fixture prepares both records with encryption off, and RequestText checks the packet's
// framing each time before handing out the XML. The fault text and the SEED key are tested apart,
// through static functions that need no fixture. The checks of form and cipher run xmllint and
// Python as outside programs.
class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::absolute("parser_test");
    fs::create_directories(m_folder);
    ds.SetName("QuoteDS");
    in = ds.AddRecord("In", 1, FALSE);
    code = ds.AddField(in, "Code", FIELD_STRING);
    code->Add("005930");
    name = ds.AddField(in, "Name", FIELD_STRING);
    // Holds Korean text and the characters that need escaping, so one value covers both the UTF-8
    // and the entity handling.
    name->Add("삼성 <전자> & \"우\"");
    // A constant field is not written as an argument: the expected request below has no element
    // for it.
    ds.AddField(in, "Fixed", FIELD_CONST_STRING)->SetConstValue("K");
    CRecordInfo* out = ds.AddRecord("Quote", 0, TRUE);
    price = ds.AddField(out, "Price", FIELD_STRING);
    ds.AddField(out, "Volume", FIELD_STRING);
    parser.SetUrl("http://svc/quote");
    parser.SetMethod("GetQuote");
    parser.SetEncryptMode(XML_ENCRYPT_NONE);
  }
  void TearDown() override { fs::remove_all(m_folder); }

  std::string RequestText() {
    const BYTE* packet = parser.BuildRequest(&ds);
    if (!packet) return "";
    const int length = parser.GetPacketLength();
    const auto& header = *reinterpret_cast<const ChannelPacketHeader*>(packet);
    // Both offsets point at the closing zero byte. With a header of H bytes and n bytes of XML the
    // packet is H + n + 1 long, and each offset is H + n.
    EXPECT_EQ(header.pathOffset, length - 1);
    EXPECT_EQ(header.extra, length - 1);
    EXPECT_EQ(header.result, 0);
    EXPECT_EQ(packet[length - 1], 0);
    return std::string(reinterpret_cast<const char*>(packet) + sizeof(ChannelPacketHeader),
                       static_cast<std::size_t>(length) - sizeof(ChannelPacketHeader) - 1);
  }
  // True only when xmllint exits with 0, so a machine without xmllint fails these checks too.
  bool WellFormed(const std::string& text) {
    std::ofstream(m_folder / "request.xml") << text;
    return std::system(("xmllint --noout '" + (m_folder / "request.xml").string() + "' 2>/dev/null").c_str()) == 0;
  }
  bool Parse(const std::string& body) { return parser.ParseReply(&ds, body.data(), static_cast<int>(body.size())) != 0; }

  fs::path m_folder;
  CFeedwellImpl ds;
  // These four point at objects handed out by ds, and the fixture does not delete them.
  CRecordInfo* in = nullptr;
  CField* code = nullptr;
  CField* name = nullptr;
  CField* price = nullptr;
  CParserXML parser;
};

}  // namespace

TEST_F(ParserTest, RequestNamesUrlMethodAndEachArgument) {
  const std::string text = RequestText();
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
            "<request><url>http://svc/quote</url>\n<method>GetQuote</method>\n<args>\n"
            "<field name=\"Code\">005930</field>\n"
            "<field name=\"Name\">삼성 &lt;전자&gt; &amp; &quot;우&quot;</field>\n"
            "</args>\n</request>");
  EXPECT_TRUE(WellFormed(text)) << text;
  EXPECT_EQ(in->GetArray(), 0) << "writing a record clears its array flag";
}

TEST_F(ParserTest, ValuesMissingOrInvalidShapeTheRequest) {
  // A field without values does not stop the request. It is left out, and the log names it by
  // source, record and field.
  name->RemoveAll();
  LogCapture log;
  std::string text = RequestText();
  EXPECT_EQ(text.find("name=\"Name\""), std::string::npos);
  EXPECT_NE(log.Text().find("short of data (QuoteDS.In.Name,0,0)"), std::string::npos) << log.Text();
  // No input fields at all: no args element.
  CFeedwellImpl empty;
  empty.AddRecord("In", 1, FALSE);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(parser.BuildRequest(&empty)) + sizeof(ChannelPacketHeader)).find("<args>"),
            std::string::npos);
  // A value its pattern refuses: no request, and the source is told.
  code->SetValidRE("^[0-9]{6}$");
  // Five characters, one of them a letter, where the pattern wants exactly six digits.
  code->SetAt(0, "59A30");
  EXPECT_EQ(parser.BuildRequest(&ds), nullptr);
  EXPECT_EQ(ds.GetErrorText(), "Invalid value for QuoteDS.In.Code");
  EXPECT_EQ(parser.BuildRequest(nullptr), nullptr);
}

TEST_F(ParserTest, SeedValuesAreBase64ThatPythonDeciphers) {
  CCryptSeed seed;
  char key[16] = {};
  // Twelve characters in a zeroed 16-byte buffer, the same layout that KeyHex passes to Python, so
  // both sides use one key.
  std::memcpy(key, kSeedKeyText, 12);
  seed.SetKey(key);
  parser.SetCrypt(&seed);
  parser.SetEncryptMode(XML_ENCRYPT_SEED);
  const std::string text = RequestText();
  ASSERT_TRUE(WellFormed(text)) << text;
  std::vector<std::string> texts;
  // Finds each field tag, then the end of that tag; adding 2 steps over the quote and bracket to
  // the value. The value runs to the next '<', a character Base64 does not contain.
  for (std::size_t at = 0; (at = text.find("\">", text.find("<field name=", at))) != std::string::npos;) {
    at += 2;
    texts.push_back(text.substr(at, text.find('<', at) - at));
    if (text.find("<field name=", at) == std::string::npos) break;
  }
  ASSERT_EQ(texts.size(), 2u) << text;
  // The closing zero byte is enciphered with the value: 005930 becomes 7 bytes, which padding of 9
  // brings to one 16-byte block.
  EXPECT_EQ(PythonDecipher(texts, m_folder), (std::vector<std::string>{"005930<0>", "삼성 <전자> & \"우\"<0>"}));
  // Without a cipher nothing is sent in the clear.
  parser.SetCrypt(nullptr);
  EXPECT_EQ(parser.BuildRequest(&ds), nullptr);
}

// Repeated elements are appended in document order, entities are decoded, and a child that matches
// no field is skipped without failing the parse.
TEST_F(ParserTest, ReplyRootNamesTheRecordAndItsChildrenFillFields) {
  ds.SetNextKey("n");
  ASSERT_TRUE(Parse("<?xml version=\"1.0\"?>\n<Quote>\n  <Price>100</Price>\n  <Unknown>x</Unknown>\n"
                    "  <Price>200</Price>\n  <Volume>&lt;7&gt;</Volume>\n</Quote>"));
  EXPECT_EQ(Values(price), (std::vector<std::string>{"100", "200"}));
  EXPECT_EQ(Values(ds.GetField("Quote.Volume")), std::vector<std::string>{"<7>"});
  EXPECT_EQ(ds.GetNextKey(), "");
  // Another root name fills nothing but still parses.
  EXPECT_TRUE(Parse("<Other><Price>1</Price></Other>"));
  EXPECT_EQ(price->GetCount(), 2);
  for (const char* bad : {"", "not xml", "<Quote><Price>1</Quote>"}) EXPECT_FALSE(Parse(bad)) << bad;
}

// Depth is counted in elements: below a come b, c and then errorMsg, the third level. Line breaks
// between tags do not count, and neither does the sibling x. One level higher, directly in b, the
// same element is ignored.
TEST(ReplyErrorText, FaultTextThreeLevelsBelowTheRootsFirstChild) {
  struct Case {
    const char* body;
    const char* text;
  } cases[] = {
      {"<r><a><b><c><x/><errorMsg>no such code</errorMsg></c></b></a></r>", "no such code"},
      {"<r>\n <a>\n  <b>\n   <c>\n    <faultstring>fault</faultstring>\n   </c>\n  </b>\n </a>\n</r>", "fault"},
      {"<r><a><b><c><other>x</other></c></b></a></r>", ""},
      {"<r><a><b><errorMsg>too high</errorMsg></b></a></r>", ""},
      {"<r/>", ""},
      {"<html>oops", "xml parsing error"},
      {"", "xml parsing error"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CParserXML::ReplyErrorText(c.body, static_cast<int>(std::strlen(c.body))), c.text) << c.body;
}

TEST(SeedKey, TwelveCharactersAndFourZeros) {
  char key[16];
  // Filled with x first, so the comparison proves that SeedKey writes all 16 bytes: three
  // characters and 13 zeros for abc.
  std::memset(key, 'x', sizeof key);
  CMemoryImpl::SetValue("WebService", "SeedKey", "abc");
  ASSERT_TRUE(CHalvrinTcp::SeedKey(key));
  EXPECT_EQ(std::string(key, 16), std::string("abc") + std::string(13, '\0'));
  // Thirteen characters, one over the limit: a key that is too long is refused, not cut.
  CMemoryImpl::SetValue("WebService", "SeedKey", "thirteen-char");
  EXPECT_FALSE(CHalvrinTcp::SeedKey(key));
  CMemoryImpl::SetValue("WebService", "SeedKey", "");
  EXPECT_FALSE(CHalvrinTcp::SeedKey(key));
}
