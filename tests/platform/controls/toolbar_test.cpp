// The tool bar: a click sends WM_COMMAND, check and check-group buttons keep their state, the
// state messages and layout, a control placed in a separator reporting to the parent, tooltips
// asked of the parent; CToolBar over it.
#include "commonctl_fixture.h"

using namespace cctest;
namespace display = orvex::display;

namespace {

// Command ids. kRoom has no button in MakeBar; a test gives it to the separator at index 2.
enum : int { kPlain = 10, kCheck = 11, kLeft = 12, kCentre = 13, kRight = 14, kOff = 15, kRoom = 20 };

// Adds a bar with a fixed set of buttons to the common fixture, and owns the image list that the
// bar draws from.
class ToolBar : public CommonTest {
 protected:
  // Call it once per test, because `images` holds a single list. The indexes that tests rely on
  // are: kPlain 0, kCheck 1, separator 2, the check group 3 to 5, kOff 6.
  HWND MakeBar(DWORD style = TBSTYLE_FLAT) {
    // The size is given as zero because the bar fits itself to the width of its parent, which the
    // first test checks.
    HWND bar = Make(TOOLBARCLASSNAME, "", style, 0, 0, 0, 0, 900);
    images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 1);
    HBITMAP strip = ::CreateBitmap(16 * 6, 16, 1, 32, nullptr);
    // The list copies the pixels, so the strip can be deleted at once. Its 96 pixels of width make
    // six images of 16.
    ImageList_AddMasked(images, strip, RGB(255, 0, 255));
    ::DeleteObject(strip);
    ::SendMessage(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    struct B { int image, id; BYTE style, state; };
    // The three adjoining BTNS_CHECKGROUP buttons form one group, with kLeft checked at the start.
    // kOff has state 0, so it lacks TBSTATE_ENABLED.
    const B buttons[] = {{0, kPlain, BTNS_BUTTON, TBSTATE_ENABLED},      {1, kCheck, BTNS_CHECK, TBSTATE_ENABLED},
                         {0, 0, BTNS_SEP, 0},                            {2, kLeft, BTNS_CHECKGROUP, TBSTATE_ENABLED | TBSTATE_CHECKED},
                         {3, kCentre, BTNS_CHECKGROUP, TBSTATE_ENABLED}, {4, kRight, BTNS_CHECKGROUP, TBSTATE_ENABLED},
                         {5, kOff, BTNS_BUTTON, 0}};
    for (const B& b : buttons) {
      TBBUTTON tb{};
      tb.iBitmap = b.image;
      tb.idCommand = b.id;
      tb.fsStyle = b.style;
      tb.fsState = b.state;
      // -1 means no text. A zero left by the initialiser would name the first string of the pool.
      tb.iString = -1;
      ::SendMessage(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&tb));
    }
    return bar;
  }
  void TearDown() override {
    CommonTest::TearDown();
    // The bar only borrows the list, so the test destroys it, after the base teardown. It is null
    // in a test that never calls MakeBar.
    if (images) ImageList_Destroy(images);
  }
  // Looks the button up by command id, whereas TB_GETITEMRECT takes an index.
  static RECT Button(HWND bar, int id) {
    RECT r{};
    ::SendMessage(bar, TB_GETRECT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  void ClickButton(HWND bar, int id) {
    RECT r = Button(bar, id);
    display::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  static bool Checked(HWND bar, int id) { return ::SendMessage(bar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(id), 0) != 0; }
  // Command ids of the WM_COMMANDs the host got from `from`.
  std::vector<int> Commands(HWND from) const {
    std::vector<int> out;
    // The low word of wParam is the command id. `from` can also be a control placed inside the
    // bar.
    for (const ctltest::HostMessage& m : m_log)
      if (m.msg == WM_COMMAND && m.from == from) out.push_back(LOWORD(m.wp));
    return out;
  }
  HIMAGELIST images = nullptr;
};

TEST_F(ToolBar, ClicksSendCommandsAndCheckButtonsKeepTheirState) {
  HWND bar = MakeBar();
  RECT host, r;
  ::GetClientRect(m_host, &host);
  ::GetWindowRect(bar, &r);
  // `r` is in screen coordinates, so only its width is compared; a client rectangle starts at 0,
  // which makes host.right the width of the host.
  EXPECT_EQ(r.right - r.left, host.right) << "along the top of the parent";
  ClearLog();
  m_notes.clear();
  ClickButton(bar, kPlain);
  EXPECT_EQ(Commands(bar), (std::vector<int>{kPlain}));
  std::vector<UINT> codes;
  // Hot-item changes come from the pointer moving over buttons, so they are left out and the check
  // covers just the press and release sequence.
  for (UINT code : NoteCodes(bar))
    if (code != TBN_HOTITEMCHANGE) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<UINT>{TBN_BEGINDRAG, TBN_ENDDRAG, NM_CLICK}));
  EXPECT_EQ(Notes(bar, TBN_BEGINDRAG)[0].item, kPlain);
  ClickButton(bar, kCheck);
  EXPECT_TRUE(Checked(bar, kCheck));
  ClickButton(bar, kCheck);
  EXPECT_FALSE(Checked(bar, kCheck));
  // One button of a group is checked at a time.
  ClickButton(bar, kCentre);
  EXPECT_EQ(std::make_tuple(Checked(bar, kLeft), Checked(bar, kCentre), Checked(bar, kRight)),
            std::make_tuple(false, true, false));
  ClickButton(bar, kRight);
  // The second click matters: a checked group button stays checked, while the BTNS_CHECK button
  // above toggles off.
  ClickButton(bar, kRight);
  EXPECT_EQ(std::make_tuple(Checked(bar, kLeft), Checked(bar, kCentre), Checked(bar, kRight)),
            std::make_tuple(false, false, true));
  // A disabled button does nothing; a press that leaves the button before release sends nothing.
  ClearLog();
  ClickButton(bar, kOff);
  RECT b = Button(bar, kPlain);
  display::MouseButton(bar, b.left + 3, b.top + 3, 1, true);
  Pump();
  EXPECT_TRUE(::SendMessage(bar, TB_ISBUTTONPRESSED, kPlain, 0));
  // Coordinates are relative to the bar. The release 40 pixels below the button cancels the press,
  // so no command is sent and the pressed state is cleared.
  display::MouseMove(bar, b.left + 3, b.bottom + 40);
  display::MouseButton(bar, b.left + 3, b.bottom + 40, 1, false);
  Pump();
  EXPECT_TRUE(Commands(bar).empty());
  EXPECT_FALSE(::SendMessage(bar, TB_ISBUTTONPRESSED, kPlain, 0));
}

TEST_F(ToolBar, StatesButtonsAndLayout) {
  HWND bar = MakeBar();
  // Separators count as buttons, and so they take up an index too: kLeft is at 3, after kPlain,
  // kCheck and the separator.
  EXPECT_EQ(::SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 7);
  EXPECT_EQ(::SendMessage(bar, TB_COMMANDTOINDEX, kLeft, 0), 3);
  EXPECT_FALSE(::SendMessage(bar, TB_ISBUTTONENABLED, kOff, 0));
  ::SendMessage(bar, TB_ENABLEBUTTON, kOff, MAKELPARAM(TRUE, 0));
  EXPECT_TRUE(::SendMessage(bar, TB_ISBUTTONENABLED, kOff, 0));
  ::SendMessage(bar, TB_CHECKBUTTON, kCheck, MAKELPARAM(TRUE, 0));
  EXPECT_EQ(::SendMessage(bar, TB_GETSTATE, kCheck, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);
  // A hidden button takes no room.
  int rightBefore = Button(bar, kOff).left;
  // Measured while kCheck is still shown; hiding it must move kOff left by exactly this much.
  int width = Button(bar, kCheck).right - Button(bar, kCheck).left;
  ::SendMessage(bar, TB_HIDEBUTTON, kCheck, MAKELPARAM(TRUE, 0));
  EXPECT_EQ(Button(bar, kOff).left, rightBefore - width);
  RECT hidden{};
  // Index 1 is the hidden kCheck, which has no rectangle to give.
  EXPECT_FALSE(::SendMessage(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&hidden)));
  // Texts from the string pool; a deleted button is announced first.
  int first = static_cast<int>(::SendMessage(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Buy\0Sell\0")));
  // The strings are separated by nulls and the list ends with an extra one, supplied by the
  // literal's own terminator. "Buy" becomes 0 and "Sell" 1.
  EXPECT_EQ(first, 0);
  TBBUTTON sell{};
  sell.idCommand = 30;
  sell.fsState = TBSTATE_ENABLED;
  sell.iString = 1;
  ::SendMessage(bar, TB_INSERTBUTTON, 0, reinterpret_cast<LPARAM>(&sell));
  char text[16] = {0};
  // The length leaves out the terminating null.
  EXPECT_EQ(::SendMessage(bar, TB_GETBUTTONTEXT, 30, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "Sell");
  TBBUTTON got{};
  // Inserting at index 0 pushed kPlain from 0 to 1.
  ASSERT_TRUE(::SendMessage(bar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.idCommand, kPlain);
  m_notes.clear();
  // Index 0 is the "Sell" button, so the announcement carries its id, 30, and a later lookup of
  // that id gives -1.
  EXPECT_TRUE(::SendMessage(bar, TB_DELETEBUTTON, 0, 0));
  ASSERT_EQ(Notes(bar, TBN_DELETINGBUTTON).size(), 1u);
  EXPECT_EQ(Notes(bar, TBN_DELETINGBUTTON)[0].item, 30);
  EXPECT_EQ(::SendMessage(bar, TB_COMMANDTOINDEX, 30, 0), -1);
}

TEST_F(ToolBar, AControlInASeparatorReportsToTheParent) {
  HWND bar = MakeBar();
  TBBUTTONINFO info{};
  info.cbSize = sizeof(info);
  // TBIF_BYINDEX makes the 2 in the message an index. The separator was added with id 0, and
  // setting kRoom here lets Button find it by id afterwards.
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_SIZE;
  info.idCommand = kRoom;
  info.cx = 90;
  ASSERT_TRUE(::SendMessage(bar, TB_SETBUTTONINFO, 2, reinterpret_cast<LPARAM>(&info)));
  RECT room = Button(bar, kRoom);
  EXPECT_EQ(room.right - room.left, 90);
  // The control is a child of the bar and shares the separator's id. A width of 86 leaves 2 of the
  // 90 pixels free on either side.
  HWND button = ::CreateWindowEx(0, WC_BUTTON, "Go", WS_CHILD | WS_VISIBLE, room.left + 2, room.top + 1, 86,
                                 room.bottom - room.top - 2, bar, reinterpret_cast<HMENU>(kRoom), nullptr, nullptr);
  ClearLog();
  display::Click(button, 10, 5);
  Pump();
  // The click notifies the bar, which is the button's parent; the command shows up in the host's
  // log because the bar passes it on, with the button still as its sender.
  EXPECT_EQ(Commands(button), (std::vector<int>{kRoom}));
}

TEST_F(ToolBar, TooltipsAskTheParentForTheirText) {
  HWND bar = MakeBar(TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
  HWND tips = reinterpret_cast<HWND>(::SendMessage(bar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_TRUE(tips);
  UINT_PTR asked = 0;
  m_onNotify = [&](NMHDR* h) -> std::optional<LRESULT> {
    if (h->code != TTN_GETDISPINFO) return std::nullopt;
    // For a tool of the bar, idFrom is the command id of the button under the pointer.
    asked = h->idFrom;
    // A string literal stays valid after the hook returns, which the tooltip needs as it gets only
    // a pointer.
    reinterpret_cast<NMTTDISPINFO*>(h)->lpszText = const_cast<LPSTR>("Check it");
    return 0;
  };
  RECT r = Button(bar, kCheck);
  display::MouseMove(bar, r.left + 4, r.top + 4);
  display::MouseMove(bar, r.left + 6, r.top + 5);
  // The tip appears after a hover delay, so pumping until idle would not be enough; the wait ends
  // as soon as the tip is visible.
  EXPECT_TRUE(display::PumpUntil([&] { return ::IsWindowVisible(tips) != FALSE; }, 5000));
  EXPECT_EQ(asked, static_cast<UINT_PTR>(kCheck));
  display::MouseMove(m_host, 300, 250);
  Pump();
}

// The frame's tool bar: buttons by id in image order, separators, styles and layout.
TEST_F(ToolBar, FrameToolBarSetsButtonsAndTakesTheTop) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Static", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
  CToolBar toolbar;
  ASSERT_TRUE(toolbar.CreateEx(&frame));
  HBITMAP strip = ::CreateBitmap(16 * 3, 15, 1, 32, nullptr);
  EXPECT_TRUE(toolbar.SetBitmap(strip));
  ::DeleteObject(strip);
  // Images are handed out in order and separators use none: 57600 gets 0, 57601 gets 1 and 57603
  // gets 2, although 57603 is at index 3.
  UINT ids[] = {57600, ID_SEPARATOR, 57601, 57603};
  ASSERT_TRUE(toolbar.SetButtons(ids, 4));
  EXPECT_EQ(toolbar.GetItemID(1), static_cast<UINT>(ID_SEPARATOR));
  EXPECT_EQ(toolbar.CommandToIndex(57603), 3);
  UINT id = 0, style = 0;
  int image = -1;
  toolbar.GetButtonInfo(3, id, style, image);
  EXPECT_EQ(image, 2);
  // CToolBar keeps the checked state among the style bits, so setting the style also checks the
  // button in the underlying control.
  toolbar.SetButtonStyle(2, TBBS_CHECKBOX | TBBS_CHECKED);
  EXPECT_TRUE(toolbar.GetToolBarCtrl().IsButtonChecked(57601));
  EXPECT_EQ(toolbar.GetButtonStyle(2) & TBBS_CHECKED, static_cast<UINT>(TBBS_CHECKED));
  // For a separator the last argument is its width in pixels, not an image index.
  toolbar.SetButtonInfo(1, 40000, TBBS_SEPARATOR, 120);
  CRect room;
  toolbar.GetItemRect(1, &room);
  EXPECT_EQ(room.Width(), 120);
  AFX_SIZEPARENTPARAMS layout{};
  // The rectangle goes in as the free area of the parent and comes back without the strip the bar
  // took, so its new top must equal the bar's bottom.
  layout.rect = RECT{0, 0, 500, 300};
  layout.bStretch = TRUE;
  toolbar.SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  CRect bar;
  toolbar.GetWindowRect(&bar);
  // Brings the bar into the frame's client coordinates, the ones layout.rect uses.
  frame.ScreenToClient(&bar);
  EXPECT_EQ(bar.top, 0);
  EXPECT_EQ(bar.Width(), 500);
  EXPECT_EQ(layout.rect.top, bar.bottom);
  EXPECT_GE(bar.Height(), room.Height());
}

}  // namespace
