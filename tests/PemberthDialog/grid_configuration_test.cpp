// The design grid's spacing: shown with %d, read back as atoi reads, kept on Cancel.
#include "pemberth_fixture.h"

using namespace pemberth_test;

namespace {

class GridConfigurationTest : public DialogTest {
 protected:
  // The two spacings differ, so a mix-up of x and y would show.
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_NE(Make("Pemberth.GridConfiguration.1"), nullptr);
    ASSERT_EQ(m_pDialog->SetValueLong("x", 8), 1);
    ASSERT_EQ(m_pDialog->SetValueLong("y", 10), 1);
  }
  // The odd start value makes a call that leaves the value unset stand out in the comparison.
  long Get(const char* name) {
    long value = -999;
    EXPECT_EQ(m_pDialog->GetValueLong(name, value), 1) << name;
    return value;
  }
};

TEST_F(GridConfigurationTest, ShowsTheSpacingAndReadsTypedTextAsAtoiDoes) {
  struct Case {
    const char* width;
    const char* height;
    long x, y;
  };
  // Leading blanks and a sign are accepted and reading stops at the first other character: "12px"
  // gives 12, " 7" gives 7, "+3z" gives 3. Text without digits, empty text included, gives 0. A
  // negative number comes through unclamped, as -5 does.
  const Case cases[] = {{"12px", " 7", 12, 7}, {"abc", "-5", 0, -5}, {"", "+3z", 0, 3}};
  for (const Case& c : cases) {
    // The previous case's OK stored its own numbers, so the 8 and 10 expected on opening must be
    // set again.
    m_pDialog->SetValueLong("x", 8);
    m_pDialog->SetValueLong("y", 10);
    CString shownX, shownY;
    OnceShown([&](HWND dialog) {
      shownX = TextOf(::GetDlgItem(dialog, 1000));
      shownY = TextOf(::GetDlgItem(dialog, 1001));
      TypeInto(dialog, 1000, c.width);
      TypeInto(dialog, 1001, c.height);
      if (std::string(c.width) == "12px") Capture(dialog, "grid-configuration-12px");
      ExpectLabelsOnFace(dialog);
      ClickItem(dialog, IDOK);
    });
    EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
    EXPECT_EQ(shownX, "8");
    EXPECT_EQ(shownY, "10");
    EXPECT_EQ(Get("x"), c.x) << c.width;
    EXPECT_EQ(Get("y"), c.y) << c.height;
  }
}

TEST_F(GridConfigurationTest, CancelKeepsTheValuesSetBeforeOpening) {
  OnceShown([](HWND dialog) {
    // Both fields are changed first, so that Escape has something to discard.
    TypeInto(dialog, 1000, "40");
    TypeInto(dialog, 1001, "50");
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(Get("x"), 8);
  EXPECT_EQ(Get("y"), 10);
}

TEST_F(GridConfigurationTest, OtherNamesAnswerZeroAndChangeNothing) {
  long value = 123;
  // Names are case-sensitive: "X" is not "x", and the caller's 123 is left alone.
  EXPECT_EQ(m_pDialog->GetValueLong("X", value), 0);
  EXPECT_EQ(value, 123);
  EXPECT_EQ(m_pDialog->SetValueLong("z", 5), 0);
  EXPECT_EQ(Get("x"), 8);
}

}  // namespace
