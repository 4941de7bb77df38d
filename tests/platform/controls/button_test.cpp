// The "Button" class: clicks by mouse, keyboard and BM_CLICK, the check states of each kind,
// automatic radio groups, owner drawing through the parent and the MFC wrapper, default buttons.
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

class Button : public ControlTest {
 protected:
  HWND MakeButton(DWORD style, const char* text = "Button", int id = 100, int y = 10) {
    return Make(WC_BUTTON, text, style, 10, y, 120, 24, id);
  }
  int Check(HWND button) { return static_cast<int>(::SendMessage(button, BM_GETCHECK, 0, 0)); }
  void Click(HWND button) {
    display::Click(button, 20, 12);
    Pump();
  }
};

TEST_F(Button, PushButtonClicksByMouseSpaceAndMessage) {
  HWND button = MakeButton(BS_PUSHBUTTON | WS_TABSTOP);
  Click(button);
  EXPECT_EQ(Codes(button), (std::vector<UINT>{BN_CLICKED}));
  EXPECT_EQ(::GetFocus(), button);
  display::KeyPress(VK_SPACE);
  Pump();
  ::SendMessage(button, BM_CLICK, 0, 0);
  EXPECT_EQ(CountOf(button, BN_CLICKED), 3);
  // Pressed, dragged off and released outside: no click, and the button is up again.
  display::MouseButton(button, 20, 12, 1, true);
  Pump();
  EXPECT_TRUE(::SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  display::MouseMove(button, 300, 200);
  display::MouseButton(button, 300, 200, 1, false);
  Pump();
  EXPECT_EQ(CountOf(button, BN_CLICKED), 3);
  EXPECT_FALSE(::SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // A disabled button takes no clicks.
  ::EnableWindow(button, FALSE);
  Click(button);
  ::SendMessage(button, BM_CLICK, 0, 0);
  EXPECT_EQ(CountOf(button, BN_CLICKED), 3);
}

TEST_F(Button, CheckKindsStepThroughTheirStates) {
  struct Case {
    DWORD style;
    std::vector<int> afterClicks;
  } cases[] = {
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_AUTO3STATE, {1, 2, 0}},
      {BS_CHECKBOX, {0, 0, 0}},  // the program sets a plain check box itself
      {BS_3STATE, {0, 0, 0}},
      {BS_AUTORADIOBUTTON | WS_GROUP, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    HWND button = MakeButton(c.style);
    ClearLog();
    std::vector<int> seen;
    for (size_t i = 0; i < c.afterClicks.size(); ++i) {
      // Clicks far apart in time are not double clicks: alternate between two spots.
      display::Click(button, i % 2 ? 60 : 20, 12);
      Pump();
      seen.push_back(Check(button));
    }
    EXPECT_EQ(seen, c.afterClicks) << std::hex << c.style;
    EXPECT_EQ(CountOf(button, BN_CLICKED), 3) << std::hex << c.style;
    ::DestroyWindow(button);
  }
  // BM_SETCHECK: indeterminate only where there are three states.
  HWND two = MakeButton(BS_AUTOCHECKBOX);
  HWND three = MakeButton(BS_3STATE, "3", 101, 40);
  ::SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
  ::SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(Check(two), BST_CHECKED);
  EXPECT_EQ(Check(three), BST_INDETERMINATE);
  EXPECT_EQ(CountOf(two, BN_CLICKED), 0);
}

TEST_F(Button, AutoRadioClearsOnlyItsOwnGroup) {
  HWND a = MakeButton(BS_AUTORADIOBUTTON | WS_GROUP, "A", 101, 10);
  HWND b = MakeButton(BS_AUTORADIOBUTTON, "B", 102, 40);
  HWND c = MakeButton(BS_AUTORADIOBUTTON, "C", 103, 70);
  HWND other = MakeButton(BS_AUTORADIOBUTTON | WS_GROUP, "D", 104, 100);
  HWND check = MakeButton(BS_AUTOCHECKBOX, "E", 105, 130);
  ::SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  Click(b);
  EXPECT_EQ(Check(a), 0);
  EXPECT_EQ(Check(b), 1);
  EXPECT_EQ(Check(c), 0);
  EXPECT_EQ(Check(other), 1);
  EXPECT_EQ(Check(check), 1);
  // BM_SETCHECK alone leaves the group as it is.
  ::SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Check(b), 1);
  // A radio button reports double clicks.
  display::Click(c, 20, 12);
  display::Click(c, 20, 12);
  Pump();
  EXPECT_EQ(Codes(c), (std::vector<UINT>{BN_CLICKED, BN_DOUBLECLICKED, BN_CLICKED}));
  EXPECT_EQ(Check(b), 0);
}

TEST_F(Button, DefaultStyleAndDialogCodes) {
  HWND push = MakeButton(BS_PUSHBUTTON | BS_MULTILINE);
  HWND radio = MakeButton(BS_RADIOBUTTON, "r", 101, 40);
  HWND group = MakeButton(BS_GROUPBOX, "g", 102, 70);
  EXPECT_EQ(::SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  ::SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(::SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(::GetWindowLongPtr(push, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_TRUE(::GetWindowLongPtr(push, GWL_STYLE) & WS_VISIBLE);
  ::SendMessage(push, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);  // as a dialog moves its default
  EXPECT_EQ(::GetWindowLongPtr(push, GWL_STYLE) & (BS_TYPEMASK | BS_MULTILINE), BS_PUSHBUTTON | BS_MULTILINE);
  EXPECT_EQ(::SendMessage(radio, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  EXPECT_EQ(::SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  ::SendMessage(push, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(::SendMessage(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
}

TEST_F(Button, GroupBoxLetsTheMouseThrough) {
  HWND group = Make(WC_BUTTON, "Group", BS_GROUPBOX, 10, 10, 200, 120, 100);
  display::Click(group, 100, 100);
  Pump();
  EXPECT_EQ(CountMessages(WM_LBUTTONDOWN), 1);  // the host got it
  EXPECT_TRUE(Codes(group).empty());
}

TEST_F(Button, OwnerDrawnButtonIsDrawnByTheParentWithItsState) {
  std::vector<UINT> states;
  m_hook = [&](UINT msg, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (msg != WM_DRAWITEM) return std::nullopt;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(dis->CtlID, 100u);
    states.push_back(dis->itemState);
    ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    return TRUE;
  };
  HWND button = MakeButton(BS_OWNERDRAW);
  auto shot = display::Capture(button, true);
  EXPECT_EQ(shot->GetPixel(5, 5), RGB(0, 0, 0));
  ASSERT_FALSE(states.empty());
  EXPECT_FALSE(states.back() & ODS_SELECTED);
  display::MouseButton(button, 20, 12, 1, true);
  Pump();
  display::Capture(button, true);
  EXPECT_TRUE(states.back() & ODS_SELECTED);
  EXPECT_TRUE(states.back() & ODS_FOCUS);
  display::MouseButton(button, 20, 12, 1, false);
  Pump();
  EXPECT_EQ(Codes(button), (std::vector<UINT>{BN_CLICKED}));
}

class Swatch : public CButton {
 public:
  int drawn = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++drawn;
    ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  }
};

TEST_F(Button, WrapperReceivesReflectedDrawItemAndReadsItsCheck) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 30, 30, 200, 100, nullptr, nullptr));
  Swatch swatch;
  ASSERT_TRUE(swatch.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 60, 30), &parent, 7));
  display::Capture(swatch.m_hWnd, true);
  EXPECT_GE(swatch.drawn, 1);
  CButton check;
  ASSERT_TRUE(check.Create("check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(5, 40, 100, 60), &parent, 8));
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  EXPECT_EQ(check.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_AUTOCHECKBOX));
}

// The looks of each kind, read from the pixels (the picture is saved for a person as well).
TEST_F(Button, Look) {
  HWND ok = MakeButton(BS_DEFPUSHBUTTON, "&OK", 100, 10);
  ::SendMessage(ok, WM_SETFONT, 0, 0);
  HWND cancel = MakeButton(BS_PUSHBUTTON, "Cancel", 101, 40);
  HWND disabled = MakeButton(BS_PUSHBUTTON, "Disabled", 102, 70);
  ::EnableWindow(disabled, FALSE);
  HWND checked = Make(WC_BUTTON, "Check box", BS_AUTOCHECKBOX, 150, 10, 120, 20, 103);
  ::SendMessage(checked, BM_SETCHECK, BST_CHECKED, 0);
  HWND third = Make(WC_BUTTON, "Three states", BS_AUTO3STATE, 150, 34, 120, 20, 104);
  ::SendMessage(third, BM_SETCHECK, BST_INDETERMINATE, 0);
  HWND group = Make(WC_BUTTON, "Group", BS_GROUPBOX, 140, 60, 150, 80, 105);
  HWND r1 = Make(WC_BUTTON, "Radio one", BS_AUTORADIOBUTTON | WS_GROUP, 150, 80, 120, 20, 106);
  HWND r2 = Make(WC_BUTTON, "Radio two", BS_AUTORADIOBUTTON, 150, 104, 120, 20, 107);
  ::SendMessage(r1, BM_SETCHECK, BST_CHECKED, 0);
  HWND like = Make(WC_BUTTON, "Push-like", BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 100, 120, 24, 108);
  ::SendMessage(like, BM_SETCHECK, BST_CHECKED, 0);
  HWND flat = Make(WC_BUTTON, "Flat", BS_PUSHBUTTON | BS_FLAT, 10, 130, 120, 24, 109);
  ::SetFocus(checked);
  Pump();
  SaveShot(m_host, "button.png");
  const COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const RECT topRow{0, 0, 120, 1}, leftColumn{0, 0, 1, 24}, inside{6, 5, 114, 19};

  // The default button wears a frame all round; the others do not. Labels are in ink, except
  // the disabled one's.
  auto okShot = Shot(ok), cancelShot = Shot(cancel), disabledShot = Shot(disabled);
  EXPECT_EQ(Count(*okShot, frame, topRow), 120);
  EXPECT_EQ(Count(*okShot, frame, leftColumn), 24);
  EXPECT_LT(Count(*cancelShot, frame, topRow), 60);
  EXPECT_GT(Dark(*okShot, inside), 10);
  EXPECT_GT(Dark(*cancelShot, inside), 10);
  EXPECT_EQ(Dark(*disabledShot, inside), 0);
  EXPECT_NE(InkBounds(*disabledShot, ::GetSysColor(COLOR_BTNFACE), inside).right, 0) << "the grey label is there";

  // Pressed looks: the checked push-like button sinks (a shadow frame), the flat one is framed.
  auto likeShot = Shot(like), flatShot = Shot(flat);
  EXPECT_EQ(Count(*likeShot, shadow, topRow), 120);
  EXPECT_EQ(Count(*flatShot, frame, leftColumn), 24);

  // The check mark is ink in a checked box, grey in an indeterminate one; only the checked radio
  // button has its dot.
  const int box = ::GetSystemMetrics(SM_CXMENUCHECK);
  const RECT checkBox{2, (20 - box) / 2 + 2, box - 2, (20 + box) / 2 - 2};
  auto checkedShot = Shot(checked), thirdShot = Shot(third);
  EXPECT_GT(Dark(*checkedShot, checkBox), 5);
  EXPECT_EQ(Dark(*thirdShot, checkBox), 0);
  EXPECT_GT(Count(*thirdShot, ::GetSysColor(COLOR_BTNSHADOW), checkBox) + Count(*thirdShot, ::GetSysColor(COLOR_GRAYTEXT), checkBox), 5);
  const RECT dot{box / 2 - 2, 10 - 2, box / 2 + 1, 10 + 1};
  EXPECT_GT(Dark(*Shot(r1), dot), 4);
  EXPECT_EQ(Dark(*Shot(r2), dot), 0);

  // The group's etched line runs along the middle of its label's height and stops for the label.
  auto groupShot = Shot(group);
  int line = -1;
  for (int y = 0; y < 20 && line < 0; ++y)
    if (Count(*groupShot, shadow, RECT{60, y, 140, y + 1}) == 80) line = y;
  ASSERT_GE(line, 3) << "the frame's top line lies below the top";
  EXPECT_LT(Count(*groupShot, shadow, RECT{10, line, 30, line + 1}), 5) << "the label interrupts it";
  EXPECT_GT(Dark(*groupShot, RECT{8, 0, 50, 2 * line + 2}), 10);
}

}  // namespace
