// Price data: the no-data value, series by bit, the CSV reader and writer, the DAT reader, the
// price database, the line splitter, and the range extremes with their block cache.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/MinMaxCache.h"
#include "platform/messagebox.h"
#include "platform/win.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

std::vector<double> Values(const CSeries& series) {
  return std::vector<double>(series.GetData(), series.GetData() + series.GetSize());
}

// Resizes first and then overwrites by index, so a shorter refill drops the old tail: five values
// followed by a two-value fill leave two.
void Fill(CSeries& series, const std::vector<double>& values) {
  series.SetSize(static_cast<INT_PTR>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) series[static_cast<INT_PTR>(i)] = values[i];
}

// Works in a directory named after the process id, which keeps test programs running side by side
// apart. Tests within one process reuse the path, so TearDown removes it and also drains message
// texts that a test left unread.
class PriceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("vantrel_prices_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    orvex::test::TakeMessageBoxTexts();
  }
  // Binary mode keeps \r\n, \n and the DAT bytes as given. The unnamed stream is destroyed at the
  // end of its statement, which closes the file before a loader can get the path. A file of the
  // same name is replaced, as the case loops need.
  std::string Write(const char* name, const std::string& bytes) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path m_dir;
};

}  // namespace

// The mark is a finite double near -1.8e307, so isnan or isinf would miss it. A close neighbour
// written with 15 digits must still count as data, which rules out comparing with a tolerance.
TEST(NoData, IsRecognisedByItsBitsOnly) {
  EXPECT_TRUE(IsNoData(CHART_NODATA));
  std::uint64_t bits;
  double v = CHART_NODATA;
  std::memcpy(&bits, &v, 8);
  EXPECT_EQ(bits, 0xFFB99999999999AAull);
  EXPECT_FALSE(IsNoData(-1.79769313486231e307));
  EXPECT_FALSE(IsNoData(0.0));
}

// One flag selects one series. Two flags together match none, and 256 is a single bit that belongs
// to no series; both give a null pointer, as does a null data set.
TEST(DataSet, SeriesBySingleBit) {
  CDataSet data;
  EXPECT_EQ(GetDataSeries(&data, SERIES_CLOSE), &data.m_arrClose);
  EXPECT_EQ(GetDataSeries(&data, SERIES_TIME), &data.m_arrTime);
  EXPECT_EQ(GetDataSeries(&data, SERIES_OPEN | SERIES_HIGH), nullptr);
  EXPECT_EQ(GetDataSeries(&data, 256), nullptr);
  EXPECT_EQ(GetDataSeries(nullptr, SERIES_OPEN), nullptr);
}

TEST(SplitString, PiecesBetweenSeparators) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  // A text with n separators has n + 1 pieces: "a," has one comma and gives "a" and an empty
  // piece, and the empty text gives one empty piece, not none.
  const Case cases[] = {{"a,b,c", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}}, {"", {""}}, {"a,", {"a", ""}}, {",", {"", ""}}};
  for (const Case& c : cases) {
    CStringArray out;
    SplitString(",", c.text, &out);
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < out.GetSize(); ++i) got.push_back(out[i].str());
    EXPECT_EQ(got, c.pieces) << c.text;
  }
}

// Index 0 is the first data line, the newest bar. The input mixes \r\n with \n, and has a blank
// line and spaces around one time field.
TEST_F(PriceFiles, CsvKeepsFileOrderAndSkipsTheHeader) {
  const std::string path = Write("p.csv",
                                 "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,MONEY\r\n"
                                 "20240103,0,10.5,12,10,11.25,100,1125\r\n"
                                 "\n"
                                 "20240102, 0 ,9,10.5,8.5,10,200,2000\n");
  CDataSet data;
  ASSERT_TRUE(LoadPriceCSV(&data, path.c_str()));
  EXPECT_EQ(Values(data.m_arrDate), (std::vector<double>{20240103, 20240102}));
  EXPECT_EQ(Values(data.m_arrClose), (std::vector<double>{11.25, 10}));
  EXPECT_EQ(Values(data.m_arrMoney), (std::vector<double>{1125, 2000}));
  EXPECT_EQ(data.GetChangedNewest(), -1);
}

TEST_F(PriceFiles, WrittenCsvReadsBackTheSameBars) {
  CDataSet data;
  Fill(data.m_arrDate, {20240103, 20240102});
  Fill(data.m_arrTime, {0, 0});
  Fill(data.m_arrOpen, {1.5, 2});
  Fill(data.m_arrHigh, {2, 3});
  Fill(data.m_arrLow, {1, 1.25});
  Fill(data.m_arrClose, {1.75, 2.5});
  Fill(data.m_arrVolume, {10, 20});
  // The amount series is shorter: written as 0.
  Fill(data.m_arrMoney, {5});
  const fs::path path = m_dir / "out.csv";
  ASSERT_TRUE(SavePriceCSV(&data, path.string().c_str()));
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The 5 in the money series is not written even for the first row: with one value against two
  // dates the whole column becomes a bare 0, without the two decimals that prices and volume get.
  EXPECT_EQ(text,
            "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,MONEY\r\n"
            "20240103,0,1.50,2.00,1.00,1.75,10.00,0\r\n"
            "20240102,0,2.00,3.00,1.25,2.50,20.00,0\r\n");
  CDataSet back;
  ASSERT_TRUE(LoadPriceCSV(&back, path.string().c_str()));
  EXPECT_EQ(Values(back.m_arrClose), Values(data.m_arrClose));
  EXPECT_EQ(back.m_arrDate.GetSize(), 2) << "the header is no bar";
}

TEST_F(PriceFiles, NothingToSaveLeavesAnExistingFileAlone) {
  const std::string path = Write("keep.csv", "20240102,0,1,1,1,1,1,1\n");
  CDataSet empty;
  orvex::test::PushMessageBoxAnswer(IDOK);
  // The empty set has to be noticed before the target is opened for writing, since that would
  // truncate it. The 23 bytes checked below are the 22 characters of the line and its \n.
  EXPECT_FALSE(SavePriceCSV(&empty, path.c_str()));
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts(), std::vector<CString>{"No Data to save"});
  EXPECT_EQ(fs::file_size(path), 23u);
}

TEST_F(PriceFiles, BadCsvFilesAreRefusedWithTheReasonAndChangeNothing) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"missing columns", "20240102,0,1,2,0.5,1.5\n", "line 1 has 6 of the 8 columns"},
      {"text in a number", "20240102,0,1,2,abc,1.5,10,10\n", "line 1: the low column holds \"abc\""},
      {"empty field", "20240102,0,1,2,,1.5,10,10\n", "the low column holds \"\""},
      {"no rows", "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,MONEY\r\n", "no price lines"},
      {"empty file", "", "no price lines"},
      {"out of order", "20240102,0,1,1,1,1,1,1\n20240105,0,1,1,1,1,1,1\n", "line 2: 20240105"},
      {"infinite", "20240102,0,1,inf,1,1,1,1\n", "the high column"},
      {"too large to draw", "20240102,0,1,1e308,1,1,1,1\n", "the high column holds 1e308, beyond the 1E15"},
      {"a negative volume too large", "20240102,0,1,1,1,1,-2e15,1\n", "the volume column holds -2e15"},
      {"not a date", "99999999999,0,1,1,1,1,1,1\n", "not a date from 0 to 99991231"},
      {"not a time", "20240102,-5,1,1,1,1,1,1\n", "not a time from 0 to 999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDataSet data;
    Fill(data.m_arrClose, {42});
    orvex::test::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(LoadPriceCSV(&data, Write("bad.csv", c.text).c_str()));
    const std::vector<CString> shown = orvex::test::TakeMessageBoxTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Find(c.reason), -1) << shown[0].str();
    EXPECT_EQ(Values(data.m_arrClose), std::vector<double>{42}) << "a refused file changes nothing";
  }
}

TEST_F(PriceFiles, AMillionRowsLoad) {
  std::string text;
  text.reserve(40u << 20);
  char line[96];
  // All rows share one date, so the time has to fall to keep them newest first: it runs from
  // 999999 down to 0, the whole permitted range. The volume is the row number, which lets the last
  // row prove its position.
  for (int i = 0; i < 1000000; ++i) {
    const int n = std::snprintf(line, sizeof line, "%d,%d,%d.5,%d,%d,%d.25,%d,0\n", 20240102, 999999 - i % 1000000,
                                100 + i % 7, 110, 90, 100 + i % 5, i);
    text.append(line, n);
  }
  CDataSet data;
  ASSERT_TRUE(LoadPriceCSV(&data, Write("big.csv", text).c_str()));
  EXPECT_EQ(data.m_arrClose.GetSize(), 1000000);
  EXPECT_EQ(data.m_arrVolume[999999], 999999);
}

TEST_F(PriceFiles, MissingFileIsTheOpenError) {
  CDataSet data;
  orvex::test::PushMessageBoxAnswer(IDOK);
  EXPECT_FALSE(LoadPriceCSV(&data, (m_dir / "none.csv").string().c_str()));
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts()[0].Find("File Open Error("), 0);
}

namespace {

// A DAT file as the format lays it out: rows, fields, 20-byte descriptors, then int32 values.
std::string Dat(int rows, int fields, const std::vector<int>& values, int descriptors = -1) {
  std::string bytes;
  // Emits the low byte first whatever the host's byte order. The cast to unsigned keeps the shift
  // well defined for negative values: -5 becomes FB FF FF FF.
  auto put = [&bytes](std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put(rows);
  put(fields);
  bytes.append(static_cast<std::size_t>(20 * (descriptors < 0 ? fields : descriptors)), 'd');
  for (int v : values) put(v);
  return bytes;
}

}  // namespace

// File rows are stored in reverse: row 0 of 2 goes to index 1, so its close of 4 comes second. A
// DAT load fills no time series.
TEST_F(PriceFiles, DatRowsGoOldestLastAndValuesDealCyclically) {
  CDataSet data;
  ASSERT_TRUE(LoadPriceDAT(&data, Write("a.dat", Dat(2, 7, {20240102, 1, 2, 3, 4, 5, 6, 20240103, 11, 12, 13, 14, 15, 16})).c_str()));
  EXPECT_EQ(Values(data.m_arrDate), (std::vector<double>{20240103, 20240102}));
  EXPECT_EQ(Values(data.m_arrClose), (std::vector<double>{14, 4}));
  EXPECT_TRUE(data.m_arrTime.IsEmpty());
  // Eight values a row: the eighth lands in that row's date, the next row starts with the open.
  ASSERT_TRUE(LoadPriceDAT(&data, Write("b.dat", Dat(2, 8, {1, 2, 3, 4, 5, 6, 7, 99, 10, 11, 12, 13, 14, 15, 16, 17})).c_str()));
  // Values go round seven series without restarting at a new row. Counting from 0, 99 is value 7,
  // and 7 mod 7 is 0, the date, replacing the 1. Value 9 is the 11 and goes to slot 2, the high;
  // value 14 is the 16 and goes to slot 0, the newer row's date.
  EXPECT_EQ(data.m_arrDate[1], 99);
  EXPECT_EQ(data.m_arrHigh[0], 11);
  EXPECT_EQ(data.m_arrDate[0], 16);
  // Zero rows is a valid file: the load succeeds and clears the bars of the previous one.
  ASSERT_TRUE(LoadPriceDAT(&data, Write("c.dat", Dat(0, 7, {})).c_str()));
  EXPECT_TRUE(data.m_arrDate.IsEmpty());
}

TEST_F(PriceFiles, DamagedDatIsRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The explicit 3 is needed because the bytes contain zeros, where a plain C string would end.
  // The huge count would mean about 60 GB (2147483647 rows of 7 four-byte values), so counts must
  // be checked against the file size before a series is sized. The truncated file holds 8 of its
  // 21 values.
  const Case cases[] = {{"short header", std::string("\x02\x00\x00", 3)},
                        {"negative rows", Dat(-5, 7, {})},
                        {"huge rows", Dat(0x7FFFFFFF, 7, {})},
                        {"rows without fields", Dat(3, 0, {})},
                        {"truncated values", Dat(3, 7, {1, 2, 3, 4, 5, 6, 7, 8})},
                        {"descriptors cut", Dat(1, 7, {}, 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDataSet data;
    Fill(data.m_arrClose, {42});
    orvex::test::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(LoadPriceDAT(&data, Write("bad.dat", c.bytes).c_str()));
    EXPECT_EQ(orvex::test::TakeMessageBoxTexts().size(), 1u);
    EXPECT_EQ(Values(data.m_arrClose), std::vector<double>{42});
  }
}

TEST_F(PriceFiles, DatabaseRowsNewestFirstScaledAndTheTableNameStaysAName) {
  const fs::path db = m_dir / "ChartData.db3";
  // Made by the sqlite3 shell, not by the code under test.
  const std::string sql =
      "CREATE TABLE \"A001\" (nDate INTEGER, nOpen INTEGER, nHigh INTEGER, nLow INTEGER, nClose INTEGER, nVol "
      "INTEGER, nMoney INTEGER);"
      "INSERT INTO A001 VALUES (20240102,100,110,90,105,1000,50),(20240103,105,120,100,118,2000,60),"
      "(20240104,118,119,111,112,1500,70);"
      "CREATE TABLE keep (x);";
  // The shell receives the SQL inside single quotes, so the SQL itself may hold none; the table
  // name is therefore in double quotes.
  ASSERT_EQ(std::system(("sqlite3 " + db.string() + " '" + sql + "'").c_str()), 0);
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(db.string().c_str(), &handle), SQLITE_OK);
  CDataSet data;
  // 20240103 is the newest date wanted, so the 20240104 row stays out. The factor 0.5 applies to
  // prices and money but not to volume: close 118 gives 59, money 60 gives 30, volume stays 2000.
  ASSERT_TRUE(LoadPriceDB(handle, &data, "A001", "005930", 20240103, 10, 0.5));
  EXPECT_EQ(Values(data.m_arrDate), (std::vector<double>{20240103, 20240102}));
  EXPECT_EQ(Values(data.m_arrClose), (std::vector<double>{59, 52.5}));
  EXPECT_EQ(Values(data.m_arrVolume), (std::vector<double>{2000, 1000}));
  EXPECT_EQ(Values(data.m_arrMoney), (std::vector<double>{30, 25}));
  EXPECT_TRUE(data.m_arrTime.IsEmpty());
  EXPECT_FALSE(LoadPriceDB(handle, &data, "A001", "", 20240104, 10, 1)) << "no code, no query";
  EXPECT_EQ(data.m_arrDate.GetSize(), 2);
  // A name that tries to be a statement is a table that does not exist: refused and reported.
  orvex::test::PushMessageBoxAnswer(IDOK);
  EXPECT_FALSE(LoadPriceDB(handle, &data, "A001; DROP TABLE keep; --", "005930", 20240104, 10, 1));
  EXPECT_EQ(orvex::test::TakeMessageBoxTexts().size(), 1u);
  EXPECT_EQ(data.m_arrDate.GetSize(), 2) << "a failed query keeps the bars";
  sqlite3_stmt* check = nullptr;
  // Preparing is enough, as the statement compiles only if the table exists. It is finalized
  // before the close because sqlite3_close refuses a connection with open statements.
  EXPECT_EQ(sqlite3_prepare_v2(handle, "SELECT * FROM keep", -1, &check, nullptr), SQLITE_OK);
  sqlite3_finalize(check);
  sqlite3_close(handle);
}

TEST(MinMaxCache, ExtremesSkipMissingValuesAndKeepTheEarlierIndex) {
  CSeries series;
  Fill(series, {3, 1, 4, 1, 5});
  CMinMaxCache cache;
  cache.m_pSeries = &series;
  double low, high;
  int lowIdx, highIdx;
  ASSERT_TRUE(cache.Calc(0, 4, low, high, lowIdx, highIdx));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(lowIdx, 1);
  EXPECT_EQ(high, 5);
  EXPECT_EQ(highIdx, 4);
  EXPECT_FALSE(cache.Calc(5, 2, low, high, lowIdx, highIdx));
  // Ends outside the series are clamped, so -3..1000 becomes 0..4, whereas a first index above the
  // last, as in 5..2, gives FALSE.
  ASSERT_TRUE(cache.Calc(-3, 1000, low, high, lowIdx, highIdx));
  EXPECT_EQ(highIdx, 4);
  Fill(series, {CHART_NODATA, CHART_NODATA});
  EXPECT_FALSE(cache.Calc(0, 1, low, high, lowIdx, highIdx));
  EXPECT_TRUE(IsNoData(low) && IsNoData(high));
  // Analysis results a scale cannot show (a division by zero, say) do not count either.
  Fill(series, {2, INFINITY, NAN, -1e300, 7});
  ASSERT_TRUE(cache.Calc(0, 4, low, high, lowIdx, highIdx));
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 7);
  ASSERT_TRUE(cache.GetMinMax(0, 4, low, high, lowIdx, highIdx, TRUE));
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 7);
}

TEST(MinMaxCache, BlockAnswersEqualAPlainScanThroughPushes) {
  // How often a value is the no-data mark, and how often one of the odd values (0: never): most
  // blocks holding some, a few blocks holding one, none holding any.
  struct Mix {
    unsigned noData, odd;
  };
  for (const Mix mix : {Mix{13, 41}, Mix{2000, 1500}, Mix{0, 0}}) {
    std::mt19937 random(11);
    // Rounding down leaves 100 whole prices, 50 to 149, for 5000 values. Ties are therefore
    // common, which gives the index comparisons below something to catch.
    std::uniform_real_distribution<double> price(50, 150);
    CSeries series;
    std::vector<double> values(5000);
    // Now and then a value that does not count, or a zero of either sign (equal, and the lowest).
    const double odd[] = {NAN, INFINITY, -2e15, 0.0, -0.0};
    for (double& v : values)
      v = mix.noData && random() % mix.noData == 0 ? CHART_NODATA
          : mix.odd && random() % mix.odd == 0     ? odd[random() % 5]
                                                   : std::floor(price(random));
    Fill(series, values);
    CMinMaxCache cached, plain;
    cached.m_pSeries = plain.m_pSeries = &series;
    auto check = [&](int first, int last) {
      double a1, a2, b1, b2;
      int i1 = -1, i2 = -1, j1 = -1, j2 = -1;
      const BOOL a = cached.GetMinMax(first, last, a1, a2, i1, i2, TRUE);
      const BOOL b = plain.Calc(first, last, b1, b2, j1, j2);
      ASSERT_EQ(a, b) << first << ".." << last;
      if (!a) return;
      EXPECT_EQ(a1, b1);
      EXPECT_EQ(a2, b2);
      // 0.0 == -0.0, so the value comparisons above cannot tell which zero was picked; the sign
      // bit can.
      EXPECT_EQ(std::signbit(a1), std::signbit(b1)) << first << ".." << last;
      EXPECT_EQ(i1, j1) << first << ".." << last;
      EXPECT_EQ(i2, j2) << first << ".." << last;
    };
    for (int round = 0; round < 300; ++round) {
      // Ranges start between -100 and 5099 and span 1 to 3000 bars, so they can begin before the
      // series, run past its end or lie wholly beyond it.
      const int first = static_cast<int>(random() % 5200) - 100, length = static_cast<int>(random() % 3000);
      check(first, first + length);
      // A push: the newest bar changes, or new bars arrive at the front.
      if (round % 3 == 0) {
        series[0] = std::floor(price(random));
        // Touch follows the change and precedes the next check. Its argument is the number of
        // front bars that are new or changed: 1 here, 2 after the insert below, which also moves
        // the older bars up by two indexes.
        cached.Touch(1);
      } else if (round % 7 == 0) {
        series.InsertAt(0, std::floor(price(random)), 2);
        cached.Touch(2);
      }
    }
    check(0, static_cast<int>(series.GetSize()) - 1);
  }
}
