// Validation patterns: matched anywhere unless anchored, by characters, and always within a
// limit, so a pattern from a form file can neither hang the client nor accept by accident.
#include <gtest/gtest.h>

#include <string>

#include "Field.h"
#include "lorrish_test_util.h"

namespace {

struct PatternCase {
  const char* pattern;
  const char* text;
  int valid;
};

void PrintTo(const PatternCase& c, std::ostream* out) { *out << '/' << c.pattern << "/ on \"" << c.text << '"'; }

class PatternTable : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTable, Validates) {
  CField field;
  field.SetValidRE(GetParam().pattern);
  EXPECT_EQ(field.IsValidData(GetParam().text), GetParam().valid);
}

const PatternCase kPatterns[] = {
    {"", "anything", 1},
    {"^[0-9]+$", "123", 1},
    {"^[0-9]+$", "12a", 0},
    {"^[0-9]+$", "", 0},
    {"[0-9]", "a1", 1},  // unanchored: a match anywhere will do
    {"(", "a", 0},       // a pattern that does not compile rejects everything
    {"(", "", 0},
    {"^[가-힣]{2}$", "한글", 1},  // Korean by characters
    {"^[가-힣]{2}$", "한글a", 0},
    {"^.{3}$", "가나다", 1},
    {"^\\d{6}-\\d{7}$", "900101-1234567", 1},
};
INSTANTIATE_TEST_SUITE_P(Patterns, PatternTable, ::testing::ValuesIn(kPatterns));

TEST(FieldPattern, RunawayPatternStopsWithAnError) {
  LogCapture log;
  CField field;
  field.SetValidRE("^(a|a?)+$");
  const std::string text = std::string(40, 'a') + "!";
  EXPECT_EQ(field.IsValidData(text.c_str()), 0);
  EXPECT_TRUE(log.Contains("Validation pattern ^(a|a?)+$ stopped : "));
  EXPECT_EQ(log.Text().find(text), std::string::npos);  // the text itself is not logged
  EXPECT_EQ(field.IsValidData("aaaa"), 1);  // the same pattern still serves short texts
}

TEST(FieldPattern, NewPatternReplacesTheCompiledOne) {
  LogCapture log;
  CField field;
  field.SetValidRE("^a");
  EXPECT_EQ(field.IsValidData("abc"), 1);
  field.SetValidRE("^b");
  EXPECT_EQ(field.IsValidData("abc"), 0);
  EXPECT_EQ(field.IsValidData("bcd"), 1);
  EXPECT_STREQ(field.GetValidRE(), "^b");
  field.SetValidRE("[z-a]");
  EXPECT_EQ(field.IsValidData("a"), 0);
  EXPECT_TRUE(log.Contains("Invalid validation pattern [z-a] : "));
}

}  // namespace
