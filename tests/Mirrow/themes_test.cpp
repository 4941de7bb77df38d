// The visual-style service: its table of theme classes, parts and states for the two styles,
// entries a program sets and a theme change takes back, and the soft failure of every call on a
// desktop without visual styles, where the grid keeps its classic look.
#include "UGXPThemes.h"
#include "grid_fixture.h"

namespace {

using gridtest::GridTest;

class Themes : public GridTest {
 protected:
  // The service keeps its settings in static state shared by the whole program, so a style or
  // entry left behind would reach the next test.
  void TearDown() override {
    UGXPThemes::UseThemes(false);
    UGXPThemes::SetGridStyle(0);
    UGXPThemes::CleanUp();
    GridTest::TearDown();
  }
};

TEST_F(Themes, TheTableMapsStylesAndStatesForBothGridStyles) {
  struct Case {
    int style, type, state;
    const wchar_t* themeClass;
    int part, stateId;
  };
  // Several types appear under both styles with different answers: 131072 pressed is part 2, state
  // 3 of SPIN under style 0, but part 1, state 7 of SCROLLBAR under style 1.
  const Case cases[] = {
      {0, XPCellTypeData, ThemeStateNormal, L"TAB", 1, 1},
      {0, XPCellTypeData, ThemeStateSelectedCurrent, L"TAB", 1, 5},
      {0, XPCellTypeTopCol, ThemeStateCurrent, L"TASKBAR", 7, 0},
      {0, XPCellTypeButton, ThemeStatePressed, L"BUTTON", 1, 3},
      {0, 131072, ThemeStatePressed, L"SPIN", 2, 3},
      {1, XPCellTypeData, ThemeStateNormal, L"LISTVIEW", 1, 1},
      {1, XPCellTypeHeader, ThemeStateNormal, L"EXPLORERBAR", 5, 0},
      {1, 131072, ThemeStatePressed, L"SCROLLBAR", 1, 7},
      {1, 262144, ThemeStateSelectedCurrent, L"EXPLORERBAR", 12, 0},
  };
  for (const Case& c : cases) {
    // Lookup takes no style and answers for the one set last, so the style has to be chosen before
    // each lookup.
    UGXPThemes::SetGridStyle(c.style);
    const UGXPThemes::Entry* entry = UGXPThemes::Lookup(c.type, c.state);
    ASSERT_NE(entry, nullptr) << c.type << " " << c.state;
    EXPECT_EQ(entry->themeClass, c.themeClass);
    EXPECT_EQ(entry->part, c.part);
    EXPECT_EQ(entry->state, c.stateId);
  }
  UGXPThemes::SetGridStyle(0);
  EXPECT_EQ(UGXPThemes::Lookup(512, ThemeStatePressed), nullptr) << "a check box has no pressed entry";
  // The flags are not interchangeable: the first alone gives 4, the second alone gives 2, and both
  // together have a number of their own, 6.
  EXPECT_EQ(UGXPThemes::GetState(true, true), 6);
  EXPECT_EQ(UGXPThemes::GetState(true, false), 4);
  EXPECT_EQ(UGXPThemes::GetState(false, true), 2);
  EXPECT_EQ(UGXPThemes::GetState(false, false), 1);
}

TEST_F(Themes, AnEntrySetByTheProgramLastsUntilTheThemeChanges) {
  UGXPThemes::SetXPTheme(XPCellTypeData, ThemeStateNormal, L"HEADER", 2, 3);
  EXPECT_EQ(UGXPThemes::Lookup(XPCellTypeData, ThemeStateNormal)->themeClass, L"HEADER");
  // Looking up a neighbouring state between two looks at the set entry shows that fetching the
  // rest from the table does not overwrite what the program set. An entry belongs to one pair of
  // type and state.
  EXPECT_EQ(UGXPThemes::Lookup(XPCellTypeData, ThemeStateCurrent)->themeClass, L"TAB") << "the rest comes from the table";
  EXPECT_EQ(UGXPThemes::Lookup(XPCellTypeData, ThemeStateNormal)->themeClass, L"HEADER");
  // The cell area answers the theme-changed message by dropping what the service holds.
  m_grid->m_CUGGrid->SendMessage(WM_THEMECHANGED);
  EXPECT_EQ(UGXPThemes::Lookup(XPCellTypeData, ThemeStateNormal)->themeClass, L"TAB");
}

TEST_F(Themes, WithoutVisualStylesEveryCallFailsAndTheGridKeepsItsClassicLook) {
  Fill(4, 8);
  // The reference picture is taken before themes are asked for, to be compared with the one drawn
  // afterwards.
  const auto before = Shot();
  HDC dc = ::GetDC(Area());
  RECT rect{0, 0, 40, 20}, out{};
  SIZE size{};
  wchar_t buffer[8];
  // Adds up the results of ten calls, so a sum of 0 means that not one reported success. Both
  // forms of DrawBackground and WriteText are covered, by cell type and by class name.
  auto calls = [&]() {
    int drawn = 0;
    drawn += UGXPThemes::DrawBackground(Area(), dc, XPCellTypeData, ThemeStateNormal, &rect, nullptr);
    drawn += UGXPThemes::DrawBackground(Area(), dc, L"BUTTON", 1, 1, &rect, nullptr, false);
    drawn += UGXPThemes::WriteText(Area(), dc, XPCellTypeData, ThemeStateNormal, "x", -1, 0, &rect);
    drawn += UGXPThemes::WriteText(Area(), dc, "BUTTON", 1, 1, "x", -1, 0, &rect, true);
    drawn += UGXPThemes::DrawEdge(Area(), dc, XPCellTypeHeader, ThemeStateNormal, &rect, 0, 15, &out);
    drawn += UGXPThemes::GetMargins(Area(), dc, XPCellTypeData, ThemeStateNormal, 3602, &rect, &out);
    drawn += UGXPThemes::GetTextExtent(Area(), dc, XPCellTypeData, ThemeStateNormal, "x", -1, 0, &rect, &out);
    drawn += UGXPThemes::GetThemePartSize(L"BUTTON", dc, 1, 1, &rect, 1, &size);
    drawn += UGXPThemes::GetThemeRect(L"BUTTON", 1, 1, &out);
    drawn += UGXPThemes::GetThemeString(L"BUTTON", 1, 1, 201, buffer, 8);
    return drawn;
  };
  EXPECT_EQ(calls(), 0);
  EXPECT_FALSE(UGXPThemes::LibraryLoaded()) << "with themes off nothing is loaded";
  // The first round fails because themes are switched off. Now they are switched on, so the second
  // round gets past that switch and fails for want of the library; asking for themes does not make
  // IsThemed true.
  UGXPThemes::UseThemes(true);
  EXPECT_FALSE(UGXPThemes::IsThemed());
  EXPECT_EQ(calls(), 0) << "the theme library is not there";
  ::ReleaseDC(Area(), dc);
  // A full redraw with themes asked for sends the drawing through the service again. Its failures
  // must lead to the classic drawing, so the whole picture has to match the first.
  m_grid->RedrawAll();
  const auto after = Shot();
  EXPECT_TRUE(gridtest::SameArea(*before, *after, RECT{0, 0, before->Width(), before->Height()}));
}

}  // namespace
