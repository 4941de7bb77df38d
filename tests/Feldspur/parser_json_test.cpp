// The JSON format in its three packet types: request bodies from input records, replies into
// output records. Request bodies are also read back with JsonCpp to prove they are JSON.
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

#include "ParserJson.h"
#include "feldspur_test_util.h"
#include "platform/codepage.h"
#include "support/LogCapture.h"

using namespace feldspur_test;
using Strings = std::vector<std::string>;

namespace {

// Under the reader's default settings, text behind the first complete value is not an error. Two
// joined objects would therefore pass, so a body with several records has to be checked object by
// object.
bool IsJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  // newCharReader gives ownership to the caller, hence the unique_ptr.
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

// "DS": input "quote" (code String length 6, price Long length 5); output "quote" as well.
struct JsonSource {
  CFeedwellImpl ds;
  CRecordInfo* in;
  CRecordInfo* out;
  CField* code;
  CField* price;
  CField* outCode;
  CField* outPrice;
  CParserJson parser;
  // The single flag goes to both the input and the output record, so one source tests either lists
  // of rows or one-row records, in both directions.
  explicit JsonSource(int single = 0) {
    ds.SetName("DS");
    in = ds.AddRecord("quote", single, FALSE);
    code = ds.AddField(in, "code", FIELD_STRING);
    code->SetFieldLength(6);
    price = ds.AddField(in, "price", FIELD_LONG);
    // The lengths shape the raw layout only: the horizontal case below writes the price 120000
    // whole, although it has six digits.
    price->SetFieldLength(5);
    out = ds.AddRecord("quote", single, TRUE);
    outCode = ds.AddField(out, "code", FIELD_STRING);
    outCode->SetFieldLength(6);
    outPrice = ds.AddField(out, "price", FIELD_LONG);
    outPrice->SetFieldLength(5);
  }
  std::string Build(int type) {
    // The type is set on each call, so one source can be built in several formats in turn without
    // keeping the earlier one.
    parser.SetPacketType(type);
    const BYTE* packet = parser.BuildRequest(&ds);
    return packet ? Body(packet, parser.GetPacketLength()) : "<null>";
  }
  int Parse(int type, const std::string& body) {
    parser.SetPacketType(type);
    // The size is passed along because raw bodies contain NUL bytes and cannot be measured as C
    // strings.
    return parser.ParseReply(&ds, body.data(), static_cast<int>(body.size()));
  }
};

}  // namespace

// The two layouts treat a missing value differently. Horizontal rows must have every member, so a
// short field is filled with its type's empty value, here 0 for price. Vertical columns stand
// alone, so a field without values is left out. A single record uses its first row and drops the
// rest.
TEST(JsonRequest, HorizontalAndVerticalBodies) {
  struct Case {
    const char* what;
    int type;
    int single;
    Strings code, price;
    std::string body;
  } cases[] = {
      {"horizontal array record", PACKET_HORIZONTAL, 0, {"005930", "000660"}, {"70000", "120000"},
       R"({"quote":[{"code":"005930","price":70000},{"code":"000660","price":120000}]})"},
      {"horizontal array record without rows", PACKET_HORIZONTAL, 0, {}, {}, R"({"quote":[]})"},
      {"horizontal single record", PACKET_HORIZONTAL, 1, {"A", "B"}, {"1", "2"}, R"({"quote":{"code":"A","price":1}})"},
      {"horizontal single record without values", PACKET_HORIZONTAL, 1, {}, {}, R"({"quote":{}})"},
      {"a short field gives its empty value", PACKET_HORIZONTAL, 0, {"A", "B"}, {"1"},
       R"({"quote":[{"code":"A","price":1},{"code":"B","price":0}]})"},
      {"vertical array record", PACKET_VERTICAL, 0, {"A", "B"}, {"1", "2"}, R"({"quote":{"code":["A","B"],"price":[1,2]}})"},
      {"vertical leaves out fields without values", PACKET_VERTICAL, 0, {"A"}, {}, R"({"quote":{"code":["A"]}})"},
      {"vertical single record keeps its one row", PACKET_VERTICAL, 1, {"A", "B"}, {"1", "2"},
       R"({"quote":{"code":"A","price":1}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JsonSource s(c.single);
    Fill(s.code, c.code);
    Fill(s.price, c.price);
    const std::string body = s.Build(c.type);
    // The comparison is on the exact text, so the order of members and the lack of spaces are
    // fixed too; the check below it does not rely on the expected text being right.
    EXPECT_EQ(body, c.body);
    EXPECT_TRUE(IsJson(body));
  }
}

// The type decides quoting and number format, not the look of the value. Floating types get five
// decimals, so "2" becomes 2.00000, and 3000000000 shows that the unsigned type is not forced
// through a signed 32-bit range.
TEST(JsonRequest, ValueTextByFieldType) {
  struct Case {
    int type;
    const char* value;
    std::string text;
  } cases[] = {
      {FIELD_STRING, "a\"b\\c\nd\x01", R"("a\"b\\c\nd\u0001")"},
      {FIELD_CHAR, "x", R"("x")"},
      {FIELD_CONST_STRING, "k", R"("k")"},
      {FIELD_LONG, "-12", "-12"},
      {FIELD_SHORT, "7", "7"},
      {FIELD_ULONG, "3000000000", "3000000000"},
      {FIELD_USHORT, "65535", "65535"},
      {FIELD_DOUBLE, "1.5", "1.50000"},
      {FIELD_FLOAT, "-0.25", "-0.25000"},
      {FIELD_CONST_DOUBLE, "2", "2.00000"},
      {FIELD_STRING, "한글", "\"한글\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CField field;
    field.SetType(c.type);
    field.Add(c.value);
    EXPECT_EQ(CParserJson::ValueText(&field, 0), c.text);
  }
  // This field has no values, so row 0 does not exist and the result must still be a valid JSON
  // value. For a double that is the fixed text 0.0, not the five-decimal form.
  CField empty;
  for (auto [type, text] : {std::pair{FIELD_STRING, "\"\""}, std::pair{FIELD_ULONG, "0"}, std::pair{FIELD_DOUBLE, "0.0"}}) {
    empty.SetType(type);
    EXPECT_EQ(CParserJson::ValueText(&empty, 0), text);
  }
}

// The server reads one object per input record, one after the other.
TEST(JsonRequest, EachInputRecordIsAnObjectOfItsOwn) {
  JsonSource s;
  // The record is created as single, so its member is a plain object where quote, in the same
  // body, has an array or columns.
  CRecordInfo* second = s.ds.AddRecord("account", 1, FALSE);
  Fill(s.ds.AddField(second, "id", FIELD_STRING), {"u1"});
  Fill(s.code, {"A"});
  Fill(s.price, {"1"});
  EXPECT_EQ(s.Build(PACKET_HORIZONTAL), R"({"quote":[{"code":"A","price":1}]}{"account":{"id":"u1"}})");
  EXPECT_EQ(s.Build(PACKET_VERTICAL), R"({"quote":{"code":["A"],"price":[1]}}{"account":{"id":"u1"}})");
  // The joined body is not one JSON document, so each object is checked alone.
  for (const std::string& object : {std::string(R"({"quote":{"code":["A"],"price":[1]}})"), std::string(R"({"account":{"id":"u1"}})")})
    EXPECT_TRUE(IsJson(object));
}

TEST(JsonRequest, RawIsFixedWidthWithFourDigitCounts) {
  JsonSource rows;
  Fill(rows.code, {"A", "한"});
  Fill(rows.price, {"123456"});  // cut at 5; the second row has no price
  // The literals are split so that the digits do not join the \0 before them as an octal escape.
  // Row one is 4 + 6 + 5 = 15 bytes with the count. In row two the character takes two code page
  // bytes, leaving 4 NULs of its 6, and the missing price gives 5 more.
  EXPECT_EQ(rows.Build(PACKET_RAW), std::string("0002A\0\0\0\0\0" "12345", 15) + orvex::Utf8ToCodePage("한") +
                                        std::string(4 + 5, '\0'));
  JsonSource single(1);
  Fill(single.code, {"B"});
  Fill(single.price, {"7"});
  EXPECT_EQ(single.Build(PACKET_RAW), std::string("B\0\0\0\0\0" "7\0\0\0\0", 11)) << "a single record has no count";
}

// Unlike the CAT format, a reply with rows replaces the old values. Success does not mean that
// something was read: a record that is missing, empty or of the wrong kind leaves its fields and
// still returns 1, while only unreadable JSON or a root that is no object returns 0.
TEST(JsonReply, HorizontalFillsRowsFromObjects) {
  struct Case {
    const char* what;
    std::string body;
    int ok;
    Strings code, price;
  } cases[] = {
      {"an array of rows", R"({"quote":[{"code":"A","price":1},{"code":"B","price":2}]})", 1, {"A", "B"}, {"1", "2"}},
      {"one object is one row", R"({"quote":{"code":"C","price":3}})", 1, {"C"}, {"3"}},
      {"a missing member is an empty value", R"({"quote":[{"code":"A"}]})", 1, {"A"}, {""}},
      {"an empty array leaves the fields", R"({"quote":[]})", 1, {"old"}, {"9"}},
      {"a missing record leaves the fields", R"({"other":1})", 1, {"old"}, {"9"}},
      {"a string record is no record", R"({"quote":"x"})", 1, {"old"}, {"9"}},
      {"a number record is no record", R"({"quote":5})", 1, {"old"}, {"9"}},
      {"a row that is no object gives empty values", R"({"quote":[7,{"code":"B","price":2}]})", 1, {"", "B"}, {"", "2"}},
      {"comments are allowed", "{/* c */\"quote\":{\"code\":\"D\",\"price\":4}}", 1, {"D"}, {"4"}},
      {"invalid JSON fails", R"({"quote":[{"code":"A")", 0, {"old"}, {"9"}},
      {"an empty body fails", "", 0, {"old"}, {"9"}},
      {"a root that is no object fails", R"([{"quote":1}])", 0, {"old"}, {"9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JsonSource s;
    // The old values tell "left alone" apart from "emptied", which would look the same if the
    // fields started out empty.
    Fill(s.outCode, {"old"});
    Fill(s.outPrice, {"9"});
    LogCapture log;
    EXPECT_EQ(s.Parse(PACKET_HORIZONTAL, c.body), c.ok);
    EXPECT_EQ(Values(s.outCode), c.code);
    EXPECT_EQ(Values(s.outPrice), c.price);
  }
}

TEST(JsonReply, HorizontalMissingRecordIsLogged) {
  JsonSource s;
  LogCapture log;
  // The call succeeds, so the log line is the only sign that the record was not there.
  EXPECT_EQ(s.Parse(PACKET_HORIZONTAL, R"({"x":[]})"), 1);
  EXPECT_TRUE(log.Contains("Record not found : quote"));
}

// Null, arrays and objects give empty text, and booleans give 1 or 0. The largest unsigned 64-bit
// number must keep all its digits, which a detour through double would lose, and 0.1 must not grow
// rounding digits.
TEST(JsonReply, ValuesBecomeText) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {"null", ""},           {"-42", "-42"},          {"4294967295", "4294967295"},
      {"18446744073709551615", "18446744073709551615"}, {"1.5", "1.5"},
      {"0.1", "0.1"},         {"1e300", "1e+300"}, {"true", "1"},
      {"false", "0"},         {"\"한글\"", "한글"},     {"[1]", ""}, {"{}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    JsonSource s;
    const std::string body = std::string(R"({"quote":{"code":)") + c.json + "}}";
    // A failed parse would make the value check below meaningless, so it ends the test here.
    ASSERT_EQ(s.Parse(PACKET_HORIZONTAL, body), 1);
    // The expected list has exactly one entry, even for null: the row exists and holds an empty
    // value.
    EXPECT_EQ(Values(s.outCode), Strings{c.text});
  }
}

// Each column is judged by itself, so a reply can change one field and leave the next. A null
// column is emptied, a number keeps the old values, and in a single record an absent member
// becomes one empty value.
TEST(JsonReply, VerticalFillsColumns) {
  struct Case {
    const char* what;
    int single;
    std::string body;
    Strings code, price;
  } cases[] = {
      {"arrays per field", 0, R"({"quote":{"code":["A","B"],"price":[1,2]}})", {"A", "B"}, {"1", "2"}},
      {"a null member empties its field", 0, R"({"quote":{"code":["A"],"price":null}})", {"A"}, {}},
      {"a number where an array belongs leaves that field", 0, R"({"quote":{"code":["A"],"price":5}})", {"A"}, {"9"}},
      {"a missing record is skipped", 0, R"({"other":{}})", {"old"}, {"9"}},
      {"a single record takes one value", 1, R"({"quote":{"code":"S"}})", {"S"}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JsonSource s(c.single);
    Fill(s.outCode, {"old"});
    Fill(s.outPrice, {"9"});
    LogCapture log;
    EXPECT_EQ(s.Parse(PACKET_VERTICAL, c.body), 1);
    EXPECT_EQ(Values(s.outCode), c.code);
    EXPECT_EQ(Values(s.outPrice), c.price);
  }
  // The table checks only values and result, so this part repeats the case of the wrong type to
  // check that it is logged.
  JsonSource s;
  LogCapture log;
  s.Parse(PACKET_VERTICAL, R"({"quote":{"code":["A"],"price":5}})");
  EXPECT_TRUE(log.Contains("quote : Array type is expected "));
  EXPECT_EQ(s.Parse(PACKET_VERTICAL, "{"), 0) << "invalid JSON fails";
}

// A list reply is a four-digit count and rows of 6 + 5 bytes, so two rows need 4 + 22 = 26 bytes.
// A count of 9999 would need 109993, far more than the 15 bytes given, and must be refused with
// the old values kept. The NUL filling is removed on reading, so the second row gives "BB" and
// "2".
TEST(JsonReply, RawReadsItsLayoutAndNeverPastTheEnd) {
  struct Case {
    const char* what;
    std::string body;
    int ok;
    Strings code, price;
  } cases[] = {
      {"two rows", std::string("0002AAAAAA11111BB\0\0\0\0" "2\0\0\0\0", 26), 1, {"AAAAAA", "BB"}, {"11111", "2"}},
      {"no rows leaves the fields", "0000", 1, {"old"}, {"9"}},
      // A refused reply leaves the record as it was.
      {"short inside a row", "0002AAAAAA11111BB", 0, {"old"}, {"9"}},
      {"9999 rows declared in a few bytes", "9999AAAAAA11111", 0, {"old"}, {"9"}},
      {"short count", "00", 0, {"old"}, {"9"}},
      {"a count that is not a number", "00x1AAAAAA11111", 0, {"old"}, {"9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JsonSource s;
    Fill(s.outCode, {"old"});
    Fill(s.outPrice, {"9"});
    LogCapture log;
    EXPECT_EQ(s.Parse(PACKET_RAW, c.body), c.ok);
    EXPECT_EQ(Values(s.outCode), c.code);
    EXPECT_EQ(Values(s.outPrice), c.price);
  }
}

TEST(JsonReply, DeeplyNestedReplyIsRefusedWithoutChangingTheRecord) {
  JsonSource s;
  Fill(s.outCode, {"old"});
  LogCapture log;
  // A parser that calls itself for each level could exhaust the stack here. The depth must end as
  // an ordinary refusal: result 0, a log line and the old value in place.
  EXPECT_EQ(s.Parse(PACKET_HORIZONTAL, "{\"quote\":" + std::string(100000, '[')), 0);
  EXPECT_TRUE(log.Contains("Invalid JSON reply"));
  EXPECT_EQ(Values(s.outCode), Strings{"old"});
}
