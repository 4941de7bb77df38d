// Display formats: each step kind on the values it is made for, the texts it must leave alone,
// printf formats from form files, and the size limits counted in code-page bytes.
#include <gtest/gtest.h>

#include <string>

#include "FieldFormat.h"
#include "platform/codepage.h"

namespace {

struct FormatCase {
  const char* format;
  const char* value;
  const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.format << " on \"" << c.value << '"'; }

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, FormatsValue) {
  CFieldFormat format;
  format.SetFormat(GetParam().format);
  EXPECT_STREQ(format.Format(GetParam().value), GetParam().expected);
}

const FormatCase kGrouping[] = {
    {"COMMA(3)", "1234567", "1,234,567"},
    {"COMMA(3)", "-1234.5", "-1,234.5"},
    {"COMMA(3)", "0001234", "1,234"},
    {"COMMA(3)", "000", "0"},
    {"COMMA(3)", ".5", "0.5"},
    {"COMMA(3)", "-.5", "-0.5"},
    {"COMMA(3)", "1234.", "1,234"},
    {"COMMA(3)", "+1234", "+1,234"},
    {"COMMA(3)", "123", "123"},
    {"COMMA(3)", ".", "0"},
    {"COMMA(4)", "123456789", "1,2345,6789"},
    {"COMMA(0)", "0012345", "12345"},  // no group size: only the leading zeros go
    {" COMMA(3)", "1234", "1,234"},    // spaces before a name are skipped
};
INSTANTIATE_TEST_SUITE_P(Grouping, FormatTable, ::testing::ValuesIn(kGrouping));

const FormatCase kArithmetic[] = {
    {"DFMT(%.2f),COMMA(3)", "1234567.891", "1,234,567.89"},
    {"ZERO(-)", "0", "-"},
    {"ZERO(-)", "0.00", "-"},
    {"ZERO(-)", "abc", "-"},
    {"ZERO(-)", "12", "12"},
    {"DIV(0)", "123", "#DIV0"},
    {"DIV(0.5)", "123", "#DIV0"},  // the divisor is read as the integer 0
    {"DIV(100)", "12345", "123.45"},
    {"DIVIDE(2)", "10", "5"},  // three letters name the step
    {"MUL(3)", "1.5", "4.5"},
    {"MUL(1000)", "0.001", "1"},
    {"MUL(10)", "abc", "0"},
    {"MUL(1000000)", "1e15", "1e+21"},
    {"ABS(T)", "-12-3", "123"},
    {"DIV(100),DFMT(%.1f)", "12345", "123.5"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, FormatTable, ::testing::ValuesIn(kArithmetic));

const FormatCase kTrimAndLego[] = {
    {"TRIM(ALL)", " a b c ", "abc"},
    {"TRIM(RIGHT)", "  ab  ", "ab  "},  // keeps the right side's spaces
    {"TRIM(LEFT)", "  ab  ", "  ab"},
    {"TRIM(WHOLE)", "  ab  ", "ab"},
    {"TRIM(ALL),COMMA(3)", " 12 34 ", "1,234"},
    {"LEGO(4-2-2)", "20240115", "2024-01-15"},
    {"LEGO(4-2-2)", "202401", "2024-01-"},  // the separator after the last run is written
    {"LEGO(8-2)", "1234567890", "12345678-90"},
    {"LEGO(8-2)", "12345678", "12345678-"},
    {"LEGO(3-4)", "1234567890", "123-4567"},  // the rest of the text is dropped
    {"LEGO(2년2)", "2401", "24년01"},
    {"LEGO(1-1)", "가나다", "가-나"},  // characters, never bytes
};
INSTANTIATE_TEST_SUITE_P(TrimAndLego, FormatTable, ::testing::ValuesIn(kTrimAndLego));

const FormatCase kDatesAndTimes[] = {
    {"DATELONG(yyyy-MM-dd)", "20240115", "2024-01-15"},
    {"DATELONG(yyyy-MM-dd)", "120240115", "2024-01-15"},
    {"DATELONG(yyyy-MM-dd)", "20240230", "20240230"},  // refused dates stay as the padded digits
    {"DATELONG(yyyy-MM-dd)", "2024", "00002024"},
    {"DATELONG(yyyy-MM-dd)", "20240229", "2024-02-29"},
    {"DATELONG(yyyy-MM-dd)", "20230229", "20230229"},
    {"DATELONG()", "20240115", "2024년 1월 15일 월요일"},
    {"DATELONG(ddd d MMMM yy 'o''clock')", "20240303", "일 3 3월 24 o'clock"},
    {"DATESHORT()", "20240115", "0024/01/15"},  // two-digit years get no century
    {"DATESHORT(yy.MM.dd)", "240115", "24.01.15"},
    {"TIMELONG(HH:mm:ss)", "93005", "09:30:05"},
    {"TIMELONG()", "133005", "오후 1:30:05"},
    {"TIMELONG()", "000000", "오전 12:00:00"},
    {"TIMESHORT()", "93005", "9:30:05"},  // the locale's form without its marker
    {"TIMESHORT(hh:mm tt)", "133005", "01:30 오후"},
    {"TIMELONG(HH:mm)", "246000", "246000"},
};
INSTANTIATE_TEST_SUITE_P(DatesAndTimes, FormatTable, ::testing::ValuesIn(kDatesAndTimes));

const FormatCase kLocaleNumbers[] = {
    {"CURRENCY()", "1234567", "₩1,234,567"},
    {"CURRENCY()", "-1234.5", "-₩1,235"},
    {"CURRENCY()", "12a", "12a"},
    {"NUMBER()", "1234.567", "1,234.57"},
    {"NUMBER()", "-0.001", "0.00"},
    {"NUMBER()", "999.995", "1,000.00"},
    {"NUMBER()", ".5", "0.50"},
    {"NUMBER()", "1,234", "1,234"},  // not a plain number: left alone
};
INSTANTIATE_TEST_SUITE_P(LocaleNumbers, FormatTable, ::testing::ValuesIn(kLocaleNumbers));

const FormatCase kIgnoredItems[] = {
    {"COMMA(3)", "", ""},  // empty values run no step
    {"Number(0)", "1234", "1234"},
    {"NUMBER (0)", "1234", "1234"},
    {"FVAL(%.2f)", "1.5", "1.5"},
    {"COMMA3", "1234", "1234"},
    {"COMMA(3", "1234", "1234"},
    {"", "1234", "1234"},
};
INSTANTIATE_TEST_SUITE_P(IgnoredItems, FormatTable, ::testing::ValuesIn(kIgnoredItems));

// A form's format reaches printf only as one checked conversion of the right kind; anything
// else leaves the text as it was.
const FormatCase kPrintf[] = {
    {"DFMT(%.2f)", "3", "3.00"},
    {"DFMT(%8.3e)", "1234.56", "1.235e+03"},
    {"DFMT(Price %+.1lf%%)", "1.26", "Price +1.3%"},
    {"DFMT(%s)", "12.5", "12.5"},
    {"DFMT(%n)", "12.5", "12.5"},
    {"DFMT(%f %f)", "12.5", "12.5"},
    {"DFMT(%d)", "12.5", "12.5"},
    {"DFMT(%Lf)", "12.5", "12.5"},
    {"DFMT(%*f)", "12.5", "12.5"},
    {"DFMT(%.2000f)", "12.5", "12.5"},
    {"DFMT(%.250f)", "12345", "12345"},  // would not fit 255 bytes
    {"DFMT(abc)", "12.5", "12.5"},
    {"DFMT(%)", "12.5", "12.5"},
    {"LFMT(%05ld)", "42", "00042"},
    {"LFMT(%d)", "12.9", "12"},
    {"LFMT(%x)", "255", "ff"},
    {"LFMT(%f)", "255", "255"},
    {"LFMT(%lld)", "255", "255"},
    {"LFMT(%s%d)", "255", "255"},
};
INSTANTIATE_TEST_SUITE_P(Printf, FormatTable, ::testing::ValuesIn(kPrintf));

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The work area holds 255 bytes in the code page: 127 Hangul syllables (254 bytes in CP949,
// 381 in UTF-8) and never half of one.
TEST(FieldFormatLimits, ValuesAreCutToCodePageBytes) {
  ASSERT_EQ(GetACP(), 949u);
  CFieldFormat format;
  format.SetFormat("TRIM(ALL)");
  EXPECT_EQ(std::string(format.Format(Repeat("한", 200).c_str())), Repeat("한", 127));
  EXPECT_EQ(std::string(format.Format(Repeat("7", 300).c_str())), Repeat("7", 255));
  const std::string mixed = "a" + Repeat("한", 130);
  EXPECT_EQ(orvex::CodePageLength(format.Format(mixed.c_str())), 255);
}

// Format texts are read from their first 63 code-page bytes.
TEST(FieldFormatLimits, FormatTextIsCutToCodePageBytes) {
  CFieldFormat format;
  format.SetFormat(("ZERO(" + Repeat("영", 28) + ")").c_str());  // 62 bytes in CP949, 90 in UTF-8
  EXPECT_EQ(std::string(format.Format("0")), Repeat("영", 28));
  format.SetFormat(("ZERO(" + Repeat("영", 29) + ")").c_str());  // its ")" lies past byte 63
  EXPECT_STREQ(format.Format("0"), "0");
  format.SetFormat(("COMMA(3)," + std::string(50, ' ') + "ABS(x)").c_str());
  EXPECT_STREQ(format.Format("-1234"), "-1,234");
}

TEST(FieldFormatLimits, SetFormatReplacesEarlierSteps) {
  CFieldFormat format;
  format.SetFormat("COMMA(3)");
  format.SetFormat("ABS()");
  EXPECT_STREQ(format.Format("-1234"), "1234");
  EXPECT_STREQ(format.GetFormat(), "ABS()");
}

}  // namespace
