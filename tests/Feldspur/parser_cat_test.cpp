// The CAT format: request packets from input records, replies into output records, and the
// real-time registration packet.
#include <gtest/gtest.h>

#include "ParserCat.h"
#include "feldspur_test_util.h"
#include "platform/codepage.h"
#include "support/LogCapture.h"

using namespace feldspur_test;
using Strings = std::vector<std::string>;

namespace {

// "DS": input Query (Code length 5, Name length 0); output Quote (Code, Price) and Ticks (Price).
struct CatSource {
  // The raw pointers below are handed out by ds and are not deleted here, so they are good only
  // while this struct lives.
  CFeedwellImpl ds;
  CRecordInfo* query;
  CField* code;
  CField* name;
  CField* quoteCode;
  CField* quotePrice;
  CField* tickPrice;
  CParserCat parser;
  CatSource() {
    ds.SetName("DS");
    query = ds.AddRecord("Query", 0, FALSE);
    code = ds.AddField(query, "Code", FIELD_STRING);
    // Code is the fixed-width case: shorter values are filled with NUL bytes and longer ones cut
    // at 5. Name keeps length 0, which writes each value at its own length.
    code->SetFieldLength(5);
    name = ds.AddField(query, "Name", FIELD_STRING);
    CRecordInfo* quote = ds.AddRecord("Quote", 0, TRUE);
    quoteCode = ds.AddField(quote, "Code", FIELD_STRING);
    quotePrice = ds.AddField(quote, "Price", FIELD_LONG);
    // A second output record lets the reply tests check that reading goes on from Quote's last
    // token to the count of Ticks.
    tickPrice = ds.AddField(ds.AddRecord("Ticks", 0, TRUE), "Price", FIELD_LONG);
  }
  std::string Build() {
    const BYTE* packet = parser.BuildRequest(&ds);
    // The marker keeps a refused build apart from Body's empty string, which stands for a packet
    // shorter than 312 bytes.
    return packet ? Body(packet, parser.GetPacketLength()) : "<null>";
  }
};

}  // namespace

TEST(CatRequest, HeaderAndFrameHeadCarryTheSettings) {
  CatSource s;
  Fill(s.code, {"A"});
  feldspur::RequestSettings settings;
  settings.routing = "ROUTE-TOO-LONG";
  settings.screen = "SCR";
  settings.service = "QUOTE";
  // Four different bytes make the byte order visible: the request must hold 01 02 03 04, while the
  // registration packet further down holds the same window reversed.
  settings.window = reinterpret_cast<HWND>(0x01020304);
  settings.encrypt = TRUE;
  s.parser.SetSettings(settings);
  const BYTE* p = s.parser.BuildRequest(&s.ds);
  ASSERT_NE(p, nullptr);
  const int length = s.parser.GetPacketLength();
  EXPECT_EQ(Header(p).extra, 52);
  EXPECT_EQ(Header(p).kind, 0);
  EXPECT_EQ(Header(p).result, 0);
  // The length counts what follows its own four bytes. With the 14-byte body below, the packet is
  // 326 bytes long and the field holds 46: 32 for the frame head and 14 for the body.
  EXPECT_EQ(BE32(p + 276), std::uint32_t(length - 280));
  EXPECT_EQ(p[280], 0xC4);
  EXPECT_EQ(p[281], '4');
  EXPECT_EQ(BE32(p + 282), 0x01020304u) << "the window goes in network order";
  EXPECT_EQ(BE32(p + 286), 0u);
  // Routing has 8 bytes, so the longer setting is cut without a terminator. Screen (6) and service
  // (8) are filled with NULs instead, and the three together end at 312, where the body starts.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 290, 8), "ROUTE-TO");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 298, 6), std::string("SCR\0\0\0", 6));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 304, 8), std::string("QUOTE\0\0\0", 8));
  EXPECT_EQ(Body(p, length), std::string("000001|A\0\0\0\0||", 14));
  settings.encrypt = FALSE;
  s.parser.SetSettings(settings);
  // Only the encrypt setting changed, so the step from 0xC4 to 0xC0 ties bit 0x04 of this byte to
  // it.
  EXPECT_EQ(s.parser.BuildRequest(&s.ds)[280], 0xC0);
}

// Expected bodies hold NUL bytes, so each std::string is given its length; without it the text
// would end at the first NUL. The first case has 7 bytes of count and delimiter, then three rows
// of 8 (5 for Code, 1 for Name, 2 delimiters), 31 in total.
TEST(CatRequest, RecordsAsCountAndFixedWidthRows) {
  struct Case {
    const char* what;
    Strings code, name;
    const char* delimiter;
    std::string body;
  } cases[] = {
      {"three rows, widths 5 and whole", {"1", "22", "333333"}, {"a", "b", "c"}, "|",
       std::string("000003|1\0\0\0\0|a|22\0\0\0|b|33333|c|", 31)},
      {"a short second field leaves its delimiter alone", {"1", "2"}, {"a"}, "|",
       std::string("000002|1\0\0\0\0|a|2\0\0\0\0||", 22)},
      {"no rows", {}, {}, "|", "000000|"},
      {"a delimiter of two characters is written whole", {"1"}, {"x"}, "^|", std::string("000001^|1\0\0\0\0^|x^|", 18)},
      {"an empty delimiter is the bar", {"1"}, {"x"}, "", std::string("000001|1\0\0\0\0|x|", 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CatSource s;
    Fill(s.code, c.code);
    Fill(s.name, c.name);
    s.parser.SetDelimiter(c.delimiter);
    EXPECT_EQ(s.Build(), c.body);
  }
}

TEST(CatRequest, ConstantFieldsAreLeftOutAndTextGoesInTheCodePage) {
  CatSource s;
  CField* constant = s.ds.AddField(s.query, "Kind", FIELD_CONST_STRING);
  constant->SetConstValue("K");
  // The width is applied after conversion. This text takes six bytes in UTF-8 and would be cut at
  // 5, but its four code page bytes fit and leave room for one NUL.
  Fill(s.code, {"삼성"});  // four bytes in code page 949
  Fill(s.name, {"전자"});
  EXPECT_EQ(s.Build(), "000001|" + orvex::Utf8ToCodePage("삼성") + std::string(1, '\0') + "|" +
                           orvex::Utf8ToCodePage("전자") + "|");
}

TEST(CatRequest, BuildFailsWithoutFieldsOrWithADelimiterInAValue) {
  {
    CatSource s;
    // Query has fields and merely no rows, which alone would build "000000|". The null packet
    // therefore comes from the record without fields, which fails the whole request.
    s.ds.AddRecord("Empty", 0, FALSE);
    EXPECT_EQ(s.parser.BuildRequest(&s.ds), nullptr);
  }
  {
    CatSource s;
    Fill(s.code, {"1"});
    Fill(s.name, {"a|b"});  // would shift every later value on the server
    LogCapture log;
    EXPECT_EQ(s.parser.BuildRequest(&s.ds), nullptr);
    EXPECT_TRUE(log.Contains("Invalid value for DS.Query.Name"));
    EXPECT_FALSE(log.Contains("a|b")) << "the refused value may be a secret";
  }
  EXPECT_EQ(CParserCat().BuildRequest(nullptr), nullptr);
}

// Tokens are used in order: a count, then one token per field for each row, then the count of the
// next record. Values are appended behind those already present. A reply that ends before a later
// record's count still succeeds, but one that ends inside a record is refused as a whole.
TEST(CatReply, TokensFillTheOutputRecords) {
  struct Case {
    const char* what;
    std::string body;
    int ok;
    Strings code, price, ticks;
  } cases[] = {
      {"two rows behind the values already there", "000002|a|1|b|2|", 1, {"old", "a", "b"}, {"9", "1", "2"}, {}},
      {"a first record without rows, then the second", "000000|000001|x|", 1, {"old"}, {"9"}, {"x"}},
      {"empty tokens are values", "000001|||", 1, {"old", ""}, {"9", ""}, {}},
      // A refused reply leaves every record as it was.
      {"short: tokens run out inside a row", "000002|a|1|b|2", 0, {"old"}, {"9"}, {}},
      {"short: a count with no rows", "000001|", 0, {"old"}, {"9"}, {}},
      {"short: ten million rows declared in a few bytes", "010000000|a|1|", 0, {"old"}, {"9"}, {}},
      {"short in the second record: the first stays too", "000001|a|1|000002|t|", 0, {"old"}, {"9"}, {}},
      {"a count that is not a number", "00000x|a|1|", 0, {"old"}, {"9"}, {}},
      {"a count that is empty", "|a|1|", 0, {"old"}, {"9"}, {}},
      {"long: tokens after the last record are left", "000001|a|1|000001|t|extra|", 1, {"old", "a"}, {"9", "1"}, {"t"}},
      {"no body", "", 1, {"old"}, {"9"}, {}},
      {"text after the last delimiter is no token", "000001|a|1|x", 1, {"old", "a"}, {"9", "1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CatSource s;
    // The preset values serve both outcomes: on success they must stay in front of the new ones,
    // and on refusal they must be the only ones left.
    Fill(s.quoteCode, {"old"});
    Fill(s.quotePrice, {"9"});
    LogCapture log;
    EXPECT_EQ(s.parser.ParseReply(&s.ds, c.body.data(), static_cast<int>(c.body.size())), c.ok);
    EXPECT_EQ(Values(s.quoteCode), c.code);
    EXPECT_EQ(Values(s.quotePrice), c.price);
    EXPECT_EQ(Values(s.tickPrice), c.ticks);
  }
}

TEST(CatReply, ShortReplyNamesTheFieldThatRanOut) {
  CatSource s;
  LogCapture log;
  // Without a closing delimiter "d" is no token. Row one takes a and b, row two takes c for Code,
  // and nothing is left for Price, so that is the field the log must name.
  const std::string body = "000002|a|b|c|d";
  EXPECT_EQ(s.parser.ParseReply(&s.ds, body.data(), static_cast<int>(body.size())), 0);
  EXPECT_TRUE(log.Contains("DS.Quote.Price Short of Data"));
}

TEST(CatReply, TokensRespectDoubleByteCharacters) {
  CParserCat parser;
  // The trail byte of this character is the letter A, here the delimiter.
  parser.SetDelimiter("A");
  // The literal is split because a hex escape takes in every hex digit that follows, and A1A2
  // would become part of \x41. A plain byte search would cut the character in half; the expected
  // split is the two-byte character, then 1, with the unclosed 2 dropped.
  const std::string body = "\x81\x41" "A1A2";
  const auto tokens = parser.Tokenize(body.data(), static_cast<int>(body.size()));
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], orvex::CodePageToUtf8("\x81\x41"));
  EXPECT_EQ(tokens[1], "1");
  parser.SetDelimiter("^|");
  const std::string two = "a^|b|c^|";
  const auto whole = parser.Tokenize(two.data(), static_cast<int>(two.size()));
  EXPECT_EQ(whole, (std::vector<CString>{"a", "b|c"})) << "a delimiter of two characters is matched whole";
}

TEST(CatReply, NoParseInformationIsASuccessThatReadsNothing) {
  CParserCat parser;
  // The return value 1 means success here, in contrast to BuildRequest, which answers a null data
  // source with a null packet.
  EXPECT_EQ(parser.ParseReply(nullptr, "000001|a|", 9), 1);
}

TEST(CatRegistration, RecordsOfKeyAndNumber) {
  CPacketData packet;
  // The two arrays run in parallel: entry i of types belongs to entry i of keys.
  CStringArray types, keys;
  types.Add("S12");
  keys.Add("005930");
  types.Add("K3");
  keys.Add("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  feldspur::BuildRegistration(packet, reinterpret_cast<HWND>(0x01020304), types, keys, 1);
  const BYTE* p = packet.GetData();
  // The records start at 290 and take 25 bytes each: one lead byte, 22 for the key and 2 for the
  // number.
  ASSERT_EQ(packet.GetLength(), 290 + 50);
  EXPECT_EQ(Header(p).kind, 201);
  EXPECT_EQ(Header(p).extra, 0);
  EXPECT_EQ(BE32(p + 276), 60u) << "frame of 10 + 50 bytes";
  EXPECT_EQ(p[280], 0xC0);
  EXPECT_EQ(p[281], '6');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 282, 4), "\x04\x03\x02\x01") << "little-endian window";
  const std::string records(reinterpret_cast<const char*>(p) + 290, 50);
  // Of "S12" only the number reaches the record, high byte first, so 12 becomes 00 0C. The short
  // key is filled with spaces, not NULs, and the 26-letter key below is cut after V.
  EXPECT_EQ(records.substr(0, 25), std::string("A005930                ") + '\0' + '\x0c');
  EXPECT_EQ(records.substr(25, 25), std::string("AABCDEFGHIJKLMNOPQRSTUV") + '\0' + '\x03');
  feldspur::BuildRegistration(packet, nullptr, types, keys, 0);
  // The data pointer is fetched again because the same packet was rebuilt. The final argument
  // selects the lead byte of the record, 1 giving 'A' and 0 giving 'D'.
  EXPECT_EQ(packet.GetData()[290], 'D');
}
