// The library's entry points and shared helpers: exact IDs, harmless destroys, strtod's number rules.
#include <cmath>

#include "TextToDouble.h"
#include "chart_dialog_fixture.h"

using namespace chartdlg_test;

namespace {

class LibraryTest : public DialogTest {};

TEST_F(LibraryTest, IdsMatchExactlyOrGiveNull) {
  // Each text misses the real ID in one way: letter case, version, a missing version, a trailing
  // space, nothing at all, or another prefix.
  const char* const wrong[] = {"vantrel.AppendGraph.1", "Vantrel.AppendGraph.2", "Vantrel.AppendGraph",
                               "Vantrel.APPENDGRAPH.1", "Vantrel.AppendGraph.1 ", "", "Thessal.FormDialog.1"};
  for (const char* id : wrong) EXPECT_EQ(Make(id), nullptr) << id;
  EXPECT_EQ(Make(nullptr), nullptr);
}

// There is no expectation to check: the test passes when the three calls return.
TEST_F(LibraryTest, DestroyWithNullOrUnknownIdDeletesNothing) {
  Free("Vantrel.AppendGraph.1", nullptr);
  Free(nullptr, nullptr);
  Free("Unknown.Dialog.1", nullptr);
}

// Reading stops at the first character that cannot continue the number: "1,5" gives 1, "1e" gives
// 1 because the exponent has no digits, and "0x10" is read as hexadecimal 16.
TEST(TextToDouble, FollowsStrtodRules) {
  struct Case {
    const char* text;
    double value;
  } const cases[] = {{"12.5", 12.5},   {"  -3", -3},  {"+4e2", 400}, {"1.5abc", 1.5}, {"abc", 0},
                     {"", 0},          {".25", 0.25}, {"1,5", 1},    {"\t7.", 7},     {"-", 0},
                     {"1e", 1},        {"0x10", 16}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextToDouble(c.text), c.value) << c.text;
  // Null is checked apart because strtod itself does not accept it.
  EXPECT_EQ(TextToDouble(nullptr), 0);
}

}  // namespace
