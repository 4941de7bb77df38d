// Strategies and order parameters: the records' defaults and copies, strategy files written and
// read back (texts stripped, amounts with two decimals, "]]>" and non-ASCII intact), element and
// attribute names in any case, partial files changing only what they hold, and damaged files or
// names outside the strategy folder refused with a message while the strategy stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Memory/MemoryImpl.h"
#include "XMLParser.h"
#include "platform/messagebox.h"
#include "systrade/ChartOrderInfo.h"
#include "systrade/SysTradeOrderProp.h"
#include "systrade/SysTradeProp.h"
#include "vantrel_test_util.h"
#include "support/FailingDisk.h"

namespace fs = std::filesystem;

namespace {

using vantrel_test::ReadBytes;
using vantrel_test::WriteBytes;

// UTF-16LE with byte-order mark, as strategy files are stored.
std::string Utf16File(const std::string& utf8) {
  // Drives the saving and loading of strategies through a throwaway folder and compares records
  // field by field. The fixture points the user-data directory at its own folder and empties the
  // collected message texts, so a test counts only its own refusals. Sample supplies a filled
  // record; tests save it, load it back or try to load bad bytes over it, and SameStrategy tells
  // whether anything moved. Utf16File and Utf8Text turn readable XML into stored bytes, low byte
  // first, and back. The tests of partial and overlong content skip the disk and hand a parsed
  // root to ReadXML.
  const std::u16string text = CString(utf8.c_str()).ToUtf16();
  std::string bytes("\xFF\xFE", 2);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Expects the byte-order mark and skips it unchecked. Fewer than two bytes would make the unsigned
// size wrap round, so the caller asserts the length first.
std::string Utf8Text(const std::string& utf16File) {
  std::u16string text((utf16File.size() - 2) / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The casts to unsigned char matter: a signed byte of 0x80 or more would be widened with ones
    // and spoil the other half of the unit.
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16File[2 + 2 * i]) |
                                    static_cast<unsigned char>(utf16File[3 + 2 * i]) << 8);
  }
  return CString::FromUtf16(text).str();
}

// Amounts are compared exactly, so a value rounded to two decimals on its way through a file
// counts as different.
bool SameStrategy(const CSysTradeProp& a, const CSysTradeProp& b) {
  for (int i = 0; i < CSysTradeProp::kArgCount; ++i) {
    if (a.m_strArgName[i] != b.m_strArgName[i] || a.m_nArgValue[i] != b.m_nArgValue[i] ||
        a.m_nArgMin[i] != b.m_nArgMin[i] || a.m_nArgMax[i] != b.m_nArgMax[i] || a.m_nArgStep[i] != b.m_nArgStep[i])
      return false;
  }
  for (int i = 0; i < CSysTradeProp::kStopLossCount; ++i) {
    if (a.m_nStopLossUse[i] != b.m_nStopLossUse[i] || a.m_dStopLossValue[i] != b.m_dStopLossValue[i] ||
        a.m_nStopLossValueType[i] != b.m_nStopLossValueType[i] || a.m_nStopLossPeriod[i] != b.m_nStopLossPeriod[i])
      return false;
  }
  return a.m_strName == b.m_strName && a.m_strPythonBuy == b.m_strPythonBuy &&
         a.m_strPythonBuySett == b.m_strPythonBuySett && a.m_strPythonSell == b.m_strPythonSell &&
         a.m_strPythonSellSett == b.m_strPythonSellSett && a.m_strNote == b.m_strNote;
}

// Fills the first and last arguments and two of the stops and leaves the rest at their defaults,
// so an entry stored at the wrong index shows up.
CSysTradeProp Sample() {
  CSysTradeProp prop;
  prop.m_strName = "Cross";
  prop.m_strArgName[0] = "short";
  prop.m_nArgValue[0] = 5;
  prop.m_nArgMin[0] = 1;
  prop.m_nArgMax[0] = 60;
  prop.m_nArgStep[0] = 1;
  // Quotes, an ampersand and angle brackets must be escaped in an attribute and come back
  // unchanged.
  prop.m_strArgName[4] = "level \"high\" & <low>";
  // The lowest int, written as a difference because 2147483648 alone does not fit an int. With the
  // highest int as maximum, it tests both ends of the range.
  prop.m_nArgValue[4] = -2147483647 - 1;
  prop.m_nArgMax[4] = 2147483647;
  prop.m_strPythonBuy = "CROSSUP(MA(c, short), MA(c, 20))";
  prop.m_strPythonSell = "c[0] < 100";
  prop.m_strNote = "Moyenne mobile, 移動平均";
  prop.m_nStopLossUse[CSysTradeProp::kMinimumChange] = 1;
  prop.m_dStopLossValue[CSysTradeProp::kMinimumChange] = 2.5;
  prop.m_nStopLossPeriod[CSysTradeProp::kMinimumChange] = 10;
  prop.m_nStopLossUse[CSysTradeProp::kProfitRisk] = 1;
  prop.m_dStopLossValue[CSysTradeProp::kProfitRisk] = 150;
  prop.m_nStopLossValueType[CSysTradeProp::kProfitRisk] = 1;
  return prop;
}

// A user-data folder of the test's own, gone afterwards.
class Strategy : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the folder's name in place of the X's.
    char pattern[] = "/tmp/strategyXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_oldUserData = CMemoryImpl::GetUserDataDir();
    // The "user" folder is named but not made here, so a save into it has to create the whole
    // path.
    CMemoryImpl::SetValue("Directory", "UserData", (m_dir / "user").c_str());
    // Drops texts left by earlier tests, which would upset the counts of messages.
    orvex::test::TakeMessageBoxTexts();
  }
  void TearDown() override {
    // The directory setting outlives the fixture, so the old value goes back before the folder is
    // removed.
    CMemoryImpl::SetValue("Directory", "UserData", m_oldUserData.c_str());
    orvex::test::TakeMessageBoxTexts();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  fs::path Folder() const { return m_dir / "user" / "Chart" / "SystemTrading" / "Strategy"; }
  fs::path File(const std::string& name) const { return Folder() / (name + ".xml"); }

  fs::path m_dir;
  CString m_oldUserData;
};

TEST(StrategyRecords, StartWithTheirDefaultsAndCopyEveryMember) {
  const CSysTradeProp prop;
  for (int i = 0; i < CSysTradeProp::kArgCount; ++i) {
    EXPECT_EQ(prop.m_strArgName[i], CString::Formatted("Arg%d", i + 1));
    // Joined with OR, the ints give 0 only if every one of them is 0.
    EXPECT_EQ(prop.m_nArgValue[i] | prop.m_nArgMin[i] | prop.m_nArgMax[i] | prop.m_nArgStep[i], 0);
  }
  for (int i = 0; i < CSysTradeProp::kStopLossCount; ++i) {
    EXPECT_EQ(prop.m_nStopLossUse[i] | prop.m_nStopLossValueType[i] | prop.m_nStopLossPeriod[i], 0);
    EXPECT_EQ(prop.m_dStopLossValue[i], 0.0);
  }
  const CSysTradeProp sample = Sample();
  CSysTradeProp assigned;
  assigned = sample;
  EXPECT_TRUE(SameStrategy(CSysTradeProp(sample), sample));
  EXPECT_TRUE(SameStrategy(assigned, sample));

  const CChartOrderInfo order;
  EXPECT_EQ(order.m_strOrderType, "IOK");
  EXPECT_EQ(order.m_nVolume | order.m_nBuyPriceType | order.m_nSellPriceType | order.m_nOrderPosition |
                order.m_nOrderTime | order.m_nApply,
            0);
  CChartOrderInfo copy;
  copy.m_strAccount = "123-45";
  copy.m_strCode = "005930";
  copy.m_nApply = 1;
  CChartOrderInfo other;
  other = copy;
  EXPECT_EQ(other.GetAccount(), "123-45");
  EXPECT_EQ(other.GetAccountText(), other.GetAccount());
  EXPECT_EQ(other.m_strCode, "005930");
  EXPECT_EQ(other.m_nApply, 1);

  const CSysTradeOrderProp orderProp;
  const int expected[7] = {2, 10, 10, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(orderProp.m_nValue[i], expected[i]);
}

struct RoundTripCase {
  const char* what;
  const char* buyText;   // written
  const char* stripped;  // what the object keeps after writing
  const char* buyRead;   // read back
  double amount;
  double amountRead;
};

class StrategyRoundTrip : public Strategy, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(StrategyRoundTrip, ReadsBackWhatItWrote) {
  const RoundTripCase& c = GetParam();
  CSysTradeProp written = Sample();
  written.m_strPythonBuy = c.buyText;
  written.m_dStopLossValue[CSysTradeProp::kProfitTarget] = c.amount;
  ASSERT_TRUE(vantrel::SaveStrategy(written));
  EXPECT_EQ(written.m_strPythonBuy, c.stripped) << "the object keeps the stripped text";
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());

  CSysTradeProp read;
  ASSERT_TRUE(vantrel::LoadStrategy("Cross", read));
  EXPECT_EQ(read.m_strPythonBuy, c.buyRead);
  // The text and the amount may rightly differ after reading and have just been checked on their
  // own. Setting them to the written values lets SameStrategy compare all the other fields.
  read.m_strPythonBuy = written.m_strPythonBuy;
  EXPECT_EQ(read.m_dStopLossValue[CSysTradeProp::kProfitTarget], c.amountRead);
  read.m_dStopLossValue[CSysTradeProp::kProfitTarget] = c.amount;
  EXPECT_TRUE(SameStrategy(read, written));
  // A save goes through a ".new" file beside the target, which must not stay behind.
  EXPECT_FALSE(fs::exists(File("Cross").string() + ".new"));
}

// The "cdata end" case holds "]]>", which would close a CDATA section early if written as it is.
// Spaces in the case names become underscores, as test names take only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrategyRoundTrip,
    ::testing::Values(RoundTripCase{"plain", "c[0] > o[0]", "c[0] > o[0]", "c[0] > o[0]", 2.5, 2.5},
                      RoundTripCase{"stripped", " \t\r\n c > o \n\t ", "c > o", "c > o", 2.567, 2.57},
                      RoundTripCase{"cdata end", "x[a[0]]>1 and ']]>' != ''", "x[a[0]]>1 and ']]>' != ''",
                                    "x[a[0]]>1 and ']]>' != ''", -1.004, -1.0},
                      RoundTripCase{"empty", "   ", "", "", 0.0, 0.0},
                      RoundTripCase{"line ends as XML reads them", "a = 1\r\nb = 2", "a = 1\r\nb = 2", "a = 1\nb = 2",
                                    1e6, 1e6}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(Strategy, FileIsUtf16WithElementsAttributesAndNumbersInOrder) {
  CSysTradeProp prop = Sample();
  ASSERT_TRUE(vantrel::SaveStrategy(prop));
  const std::string bytes = ReadBytes(File("Cross"));
  // Utf8Text needs the two bytes of the mark, so a shorter file has to stop the test here.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_EQ(bytes.size() % 2, 0u);
  const std::string text = Utf8Text(bytes);
  // rfind from position 0 can match only at the start, so this checks that the text begins with
  // the declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", 0), 0u);
  const char* inOrder[] = {"<SYSTEM>", "<ARG>", "<NODE TEXT=\"short\" ARG=\"5\" MIN=\"1\" MAX=\"60\" STEP=\"1\"",
                           "ARG=\"-2147483648\" MIN=\"0\" MAX=\"2147483647\"", "</ARG>", "<PYTHONBUY><![CDATA[CROSSUP",
                           "<PYTHONBUYSETT>", "<PYTHONSELL>", "<PYTHONSELLSETT>", "<NOTE>", "<STOPLOSS>",
                           "<NODE USE=\"1\" DVALUE=\"2.50\" NVALUE=\"0\" PERIOD=\"10\"",
                           "<NODE USE=\"1\" DVALUE=\"150.00\" NVALUE=\"1\" PERIOD=\"0\"", "</STOPLOSS>", "</SYSTEM>"};
  std::size_t at = 0;
  // Each search starts just past the start of the last match, so a piece that is present but too
  // early fails as well.
  for (const char* piece : inOrder) {
    const std::size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " after " << at << " in\n" << text;
    at = found + 1;
  }
}

TEST_F(Strategy, NamesMatchInAnyCaseAndAbsentPartsKeepTheirValues) {
  CSysTradeProp prop = Sample();
  prop.m_strName = "kept";
  // The comment between the nodes must not use up an index: "mid" has to land in argument 1. The
  // third node has no TEXT, so only its numbers may change.
  const std::string file =
      "<?xml version=\"1.0\"?><system><!-- three arguments --><Arg>"
      "<node text=\"fast\" arg=\"7\" Min=\"2\" max=\"9\" sTeP=\"3\"/><!-- no entry --><NODE TEXT=\"mid\" ARG=\"12abc\"/>"
      "<NODE ARG=\"x\" MIN=\"-4\"/></Arg><PythonSell><![CDATA[c < o]]></PythonSell><other>ignored</other>"
      "<StopLoss><node use=\"1\" dvalue=\"3.25\" nvalue=\"1\" period=\"4\"/></StopLoss></system>";
  CXMLParser parser;
  ASSERT_TRUE(parser.loadXML(file.c_str()));
  ASSERT_TRUE(prop.ReadXML(parser.GetRoot()));

  const CSysTradeProp before = Sample();
  EXPECT_EQ(prop.m_strName, "kept");
  EXPECT_EQ(prop.m_strArgName[0], "fast");
  EXPECT_EQ(prop.m_nArgValue[0], 7);
  EXPECT_EQ(prop.m_nArgMin[0], 2);
  EXPECT_EQ(prop.m_nArgMax[0], 9);
  EXPECT_EQ(prop.m_nArgStep[0], 3);
  EXPECT_EQ(prop.m_strArgName[1], "mid");
  EXPECT_EQ(prop.m_nArgValue[1], 12) << "leading digits";
  EXPECT_EQ(prop.m_strArgName[2], before.m_strArgName[2]) << "absent attribute";
  EXPECT_EQ(prop.m_nArgValue[2], 0) << "no digits";
  EXPECT_EQ(prop.m_nArgMin[2], -4);
  // The file holds three arguments, so those from index 3 on keep what Sample gave them, including
  // the extremes in the last one.
  for (int i = 3; i < CSysTradeProp::kArgCount; ++i) {
    EXPECT_EQ(prop.m_strArgName[i], before.m_strArgName[i]);
    EXPECT_EQ(prop.m_nArgValue[i], before.m_nArgValue[i]);
    EXPECT_EQ(prop.m_nArgMax[i], before.m_nArgMax[i]);
  }
  EXPECT_EQ(prop.m_strPythonSell, "c < o");
  EXPECT_EQ(prop.m_strPythonBuy, before.m_strPythonBuy);
  EXPECT_EQ(prop.m_strNote, before.m_strNote);
  EXPECT_EQ(prop.m_nStopLossUse[0], 1);
  EXPECT_EQ(prop.m_dStopLossValue[0], 3.25);
  EXPECT_EQ(prop.m_nStopLossValueType[0], 1);
  EXPECT_EQ(prop.m_nStopLossPeriod[0], 4);
  EXPECT_EQ(prop.m_dStopLossValue[3], before.m_dStopLossValue[3]);
}

// Eight arguments and seven stops are offered to arrays of five and four. The last places must
// hold "a4" and period 3, which shows that the surplus is dropped and does not replace the last
// entry.
TEST_F(Strategy, EntriesBeyondFiveArgumentsAndFourStopsAreNotStored) {
  std::string args, stops;
  for (int i = 0; i < 8; ++i) args += "<NODE TEXT=\"a" + std::to_string(i) + "\" ARG=\"" + std::to_string(i) + "\"/>";
  for (int i = 0; i < 7; ++i) stops += "<NODE USE=\"1\" PERIOD=\"" + std::to_string(i) + "\"/>";
  CXMLParser parser;
  ASSERT_TRUE(parser.loadXML(("<SYSTEM><ARG>" + args + "</ARG><STOPLOSS>" + stops + "</STOPLOSS></SYSTEM>").c_str()));
  CSysTradeProp prop;
  ASSERT_TRUE(prop.ReadXML(parser.GetRoot()));
  EXPECT_EQ(prop.m_strArgName[4], "a4");
  EXPECT_EQ(prop.m_nArgValue[4], 4);
  EXPECT_EQ(prop.m_nStopLossPeriod[3], 3);
  // A node that refers to no element is refused.
  EXPECT_FALSE(prop.ReadXML(orvex::XmlNode()));
}

struct BadFileCase {
  const char* what;
  std::string bytes;
  const char* reason;  // part of the message
};

class StrategyBadFile : public Strategy, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(StrategyBadFile, IsRefusedWithAMessageAndChangesNothing) {
  const BadFileCase& c = GetParam();
  WriteBytes(File("Broken"), c.bytes);
  CSysTradeProp prop = Sample();
  EXPECT_FALSE(vantrel::LoadStrategy("Broken", prop));
  // Part of a damaged file may parse before the fault is met, so the record is compared whole:
  // nothing read up to then may stay in it.
  EXPECT_TRUE(SameStrategy(prop, Sample()));
  const auto texts = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_GE(texts[0].Find("The strategy file"), 0) << texts[0];
  EXPECT_GE(texts[0].Find(c.reason), 0) << texts[0];
  EXPECT_EQ(ReadBytes(File("Broken")), c.bytes) << "the file is left as it was";
}

// A complete strategy that the bad files are made from. Cutting 12 characters ends it inside
// "</ARG>" on a whole unit, so the XML is broken but the UTF-16 is not. One extra byte, or the
// unit 0xD800 without a partner, breaks the encoding instead.
const std::string kWhole = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<SYSTEM><ARG><NODE TEXT=\"x\" ARG=\"1\"/></ARG></SYSTEM>";

INSTANTIATE_TEST_SUITE_P(
    Cases, StrategyBadFile,
    ::testing::Values(BadFileCase{"empty", "", "empty"},
                      BadFileCase{"truncated", Utf16File(kWhole.substr(0, kWhole.size() - 12)), "cannot be read"},
                      BadFileCase{"odd_byte_count", Utf16File(kWhole) + "<", "UTF-16"},
                      BadFileCase{"lone_surrogate", Utf16File(kWhole) + std::string("\x00\xD8", 2), "UTF-16"},
                      BadFileCase{"malformed", Utf16File("<SYSTEM><ARG></SYSTEM></ARG>"), "cannot be read"},
                      BadFileCase{"other_root", Utf16File("<TRENDLINES/>"), "no SYSTEM element"},
                      BadFileCase{"bom_only", std::string("\xFF\xFE", 2), "cannot be read"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Strategy, MissingFileIsRefused) {
  CSysTradeProp prop = Sample();
  EXPECT_FALSE(vantrel::LoadStrategy("Nowhere", prop));
  EXPECT_TRUE(SameStrategy(prop, Sample()));
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts().size(), 1u);
}

TEST_F(Strategy, NamesOutsideTheStrategyFolderAreRefused) {
  // "../../Escape" leads from the strategy folder up to this file. It exists and is well formed,
  // so a refusal can come only from the name.
  WriteBytes(m_dir / "user" / "Chart" / "Escape.xml", Utf16File(kWhole));
  // "../Strategy/Cross" would end up inside the folder again and is refused all the same: the name
  // itself must be plain, wherever it leads.
  for (const char* name : {"../../Escape", "../Strategy/Cross", "sub/Cross", "/tmp/Cross", "", "a\\b", "../"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(vantrel::StrategyPath(name).IsEmpty());
    CSysTradeProp prop = Sample();
    EXPECT_FALSE(vantrel::LoadStrategy(name, prop));
    EXPECT_TRUE(SameStrategy(prop, Sample()));
    prop.m_strName = name;
    EXPECT_FALSE(vantrel::SaveStrategy(prop));
    // One message comes from the load and one from the save.
    EXPECT_EQ(orvex::test::TakeMessageBoxTexts().size(), 2u);
  }
  // A refused save must not even create the folder. StrategyPath still answers for a plain name
  // while the folder is absent.
  EXPECT_FALSE(fs::exists(Folder()));
  EXPECT_EQ(vantrel::StrategyPath("Cross"), File("Cross").c_str());
}

TEST_F(Strategy, FailedSaveKeepsTheOldFile) {
  CSysTradeProp prop = Sample();
  ASSERT_TRUE(vantrel::SaveStrategy(prop));
  const std::string old = ReadBytes(File("Cross"));
  prop.m_strPythonBuy = "changed";
  {
    // The inner block ends the failure before the old file is read back and the folder is cleared
    // away.
    FailingDisk disk(200);  // the disk fills halfway through the new file
    EXPECT_FALSE(vantrel::SaveStrategy(prop));
  }
  const std::vector<CString> told = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].Find("the old file is kept. No space left on device"), -1) << told[0].GetString();
  EXPECT_EQ(ReadBytes(File("Cross")), old);
  // The half-written new file must be gone too, so the old one is the only name left.
  EXPECT_EQ(FolderNames(Folder().string()), std::set<std::string>{"Cross.xml"});
}

}  // namespace
