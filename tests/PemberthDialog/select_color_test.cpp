// The colour selection: theme colours by row index, "Other..." through the colour dialog.
#include "ColorRes.h"
#include "ResourceFactory.h"
#include "pemberth_fixture.h"
#include "platform/gdi.h"
#include "platform/listbox.h"

using namespace pemberth_test;

namespace {

constexpr int kList = 4000;

class SelectColorTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_NE(Make("Pemberth.SelectColor.1"), nullptr);
  }
  // The value starts as "unset" so that a call which writes nothing can be told from one that
  // gives an empty text. The name passed is arbitrary: this dialog answers to it all the same.
  CString Value() {
    CString value = "unset";
    EXPECT_EQ(m_pDialog->GetValueString("anything", value), 1);
    return value;
  }
  // The theme rows come first, from 0, so this count is also the row index of "Other...".
  static int ThemeColours() { return CResourceFactory::GetCachedColor()->GetCount(); }
};

TEST_F(SelectColorTest, ListsTheThemeColoursThenOtherAndGivesTheRowIndex) {
  // The test clicks row 3, which must be a theme colour and not "Other...", so at least four are
  // needed.
  ASSERT_GT(ThemeColours(), 3);
  ASSERT_EQ(m_pDialog->SetValueString("x", "#102030"), 1);
  int rows = 0, selected = 99;
  CString firstName, lastName;
  DWORD_PTR firstColour = 0, otherColour = 0;
  COLORREF swatch = 0, background = 0;
  OnceShown([&](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, kList);
    rows = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    char text[256] = {};
    ::SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    firstName = text;
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(rows - 1), reinterpret_cast<LPARAM>(text));
    lastName = text;
    firstColour = ::SendMessage(list, LB_GETITEMDATA, 0, 0);
    otherColour = ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(rows - 1), 0);
    // Row 3 is selected for the picture alone; row 0 is clicked afterwards, and that is the choice
    // OK returns as "res:0".
    ClickListRow(dialog, kList, 3);
    RECT row{};
    ::SendMessage(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
    const auto picture = orvex::display::Capture(list, true);
    // Both samples lie at half the row's height: 11 pixels in from the left falls on the swatch, 4
    // pixels in from the right on the highlighted background.
    swatch = picture->GetPixel(row.left + 11, (row.top + row.bottom) / 2);
    background = picture->GetPixel(row.right - 4, (row.top + row.bottom) / 2);
    ClickListRow(dialog, kList, 0);
    Capture(dialog, "select-color-row0");
    ClickItem(dialog, IDOK);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(rows, ThemeColours() + 1);
  EXPECT_EQ(selected, -1) << "no row is selected at the start";
  EXPECT_EQ(firstName, CResourceFactory::GetCachedColor()->GetName(0));
  EXPECT_EQ(lastName, "Other...");
  EXPECT_EQ(firstColour, CResourceFactory::GetColor(0));
  EXPECT_EQ(otherColour, RGB(0x10, 0x20, 0x30)) << "\"Other...\" shows the colour given";
  EXPECT_EQ(swatch, CResourceFactory::GetColor(3)) << "a selected row's swatch keeps its colour";
  EXPECT_EQ(background, ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Value(), "res:0");

  // The same dialog object is run a second time, now ended with Return, which must do what OK
  // does.
  OnceShown([&](HWND dialog) {
    ClickListRow(dialog, kList, 3);
    orvex::display::KeyPress(VK_RETURN);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(Value(), "res:3");
}

TEST_F(SelectColorTest, OkWithoutASelectionGivesAnEmptyText) {
  // The earlier text is not kept: OK with no row selected replaces "res:2" with an empty text.
  m_pDialog->SetValueString("", "res:2");
  OnceShown([](HWND dialog) { ClickItem(dialog, IDOK); });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  EXPECT_EQ(Value(), "");
}

TEST_F(SelectColorTest, OtherTakesTheColourDialogsChoiceAndKeepsTheTextWhenItIsCancelled) {
  m_pDialog->SetValueString("", "res:5");
  OnceShown([](HWND dialog) {
    ClickListRow(dialog, kList, ThemeColours());
    ClickItem(dialog, IDOK);
  });
  // Queued before DoModalDlg, since OK on the "Other..." row opens the colour dialog inside that
  // call.
  orvex::test::PushAnswer("cancel");
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK) << "the outer dialog still ends with OK";
  EXPECT_EQ(Value(), "res:5");

  OnceShown([](HWND dialog) {
    ClickListRow(dialog, kList, ThemeColours());
    ClickItem(dialog, IDOK);
  });
  orvex::test::PushAnswer("#0a0b0c");
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDOK);
  CColorRes chosen;
  // The choice comes back as a plain colour and not as a "res:" index, so it is compared by its
  // value.
  ASSERT_TRUE(chosen.FromPropertyString(Value()));
  EXPECT_FALSE(chosen.IsResource());
  EXPECT_EQ(chosen.GetColor(), RGB(0x0a, 0x0b, 0x0c));
}

TEST_F(SelectColorTest, CancelGivesBackTheTextThatWasSet) {
  m_pDialog->SetValueString("", "res:1");
  OnceShown([](HWND dialog) {
    // The click selects another row, which Escape must drop again.
    ClickListRow(dialog, kList, 4);
    orvex::display::KeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(m_pDialog->DoModalDlg(), IDCANCEL);
  EXPECT_EQ(Value(), "res:1");
}

}  // namespace
