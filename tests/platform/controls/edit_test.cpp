// The "Edit" class driven by injected input: typing (Latin and Korean, with composition), keys
// and mouse selection, clipboard, password and read-only rules, the limit, undo, the lines of
// multi-line edits and the notifications callers rely on.
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/testhook.h"
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

class Edit : public ControlTest {
 protected:
  HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, const char* text = "", int width = 200, int height = 24) {
    HWND edit = Make(WC_EDIT, text, style, 10, 10, width, height, 100, WS_EX_CLIENTEDGE);
    ::SetFocus(edit);
    Pump();
    ClearLog();
    return edit;
  }
  void Type(const char* text) {
    display::Text(text);
    Pump();
  }
  void Press(UINT vk, unsigned modifiers = 0) {
    display::KeyPress(vk, modifiers);
    Pump();
  }
};

TEST_F(Edit, TypingInsertsAtTheCaretAndReportsEachChange) {
  HWND edit = MakeEdit();
  Type("abc");
  EXPECT_EQ(TextOf(edit), "abc");
  EXPECT_EQ(Codes(edit), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(::SendMessage(edit, EM_GETMODIFY, 0, 0));
  Press(VK_LEFT);
  Press(VK_LEFT);
  Type("X");
  Press(VK_BACK);
  Press(VK_BACK);
  Press(VK_DELETE);
  EXPECT_EQ(TextOf(edit), "c");
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
}

// Multi-line edits do not report text set by WM_SETTEXT; single-line ones do. Both report
// EM_REPLACESEL.
TEST_F(Edit, SetTextIsReportedOnlyBySingleLineEdits) {
  struct Case {
    DWORD style;
    int changesOnSetText;
  } cases[] = {{ES_AUTOHSCROLL, 1}, {ES_PASSWORD, 1}, {ES_MULTILINE | ES_AUTOHSCROLL, 0}, {ES_MULTILINE | WS_VSCROLL, 0}};
  for (const Case& c : cases) {
    HWND edit = MakeEdit(c.style);
    ::SetWindowText(edit, "set by the program");
    EXPECT_EQ(CountOf(edit, EN_CHANGE), c.changesOnSetText) << std::hex << c.style;
    EXPECT_FALSE(::SendMessage(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
    ClearLog();
    ::SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("more "));
    EXPECT_EQ(CountOf(edit, EN_CHANGE), 1) << std::hex << c.style;
    ::DestroyWindow(edit);
  }
}

TEST_F(Edit, KeysMoveAndExtendTheSelection) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "one two three");
  Press(VK_END);
  EXPECT_EQ(Selection(edit), std::make_pair(13, 13));
  Press(VK_LEFT, display::kCtrl | display::kShift);
  EXPECT_EQ(Selection(edit), std::make_pair(8, 13));
  Press(VK_LEFT, display::kCtrl | display::kShift);
  EXPECT_EQ(Selection(edit), std::make_pair(4, 13));
  Press(VK_LEFT);  // collapses to the start of the selection
  EXPECT_EQ(Selection(edit), std::make_pair(4, 4));
  Press(VK_RIGHT, display::kShift);
  Press(VK_RIGHT, display::kShift);
  EXPECT_EQ(Selection(edit), std::make_pair(4, 6));
  Press(VK_HOME, display::kShift);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 4));
  Press('A', display::kCtrl);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 13));
  Type("x");  // typing replaces the selection
  EXPECT_EQ(TextOf(edit), "x");
}

TEST_F(Edit, MouseClickDragAndDoubleClickSelect) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "alpha beta gamma");
  auto at = [&](int offset) {
    LRESULT pos = ::SendMessage(edit, EM_POSFROMCHAR, offset, 0);
    return POINT{GET_X_LPARAM(pos) + 1, GET_Y_LPARAM(pos) + 4};
  };
  POINT from = at(6), to = at(10);
  display::MouseButton(edit, from.x, from.y, 1, true);
  display::MouseMove(edit, to.x, to.y);
  display::MouseButton(edit, to.x, to.y, 1, false);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(6, 10));
  EXPECT_EQ(::GetCapture(), nullptr);
  POINT third = at(3);
  display::Click(edit, third.x, third.y);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(3, 3));
  // A double click selects the word under the pointer.
  POINT inGamma = at(13);
  display::Click(edit, inGamma.x, inGamma.y);
  display::Click(edit, inGamma.x, inGamma.y);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(11, 16));
  // Shift and a click extend from the anchor.
  display::Key(VK_LSHIFT, true);
  display::Click(edit, third.x, third.y);
  display::Key(VK_LSHIFT, false);
  Pump();
  EXPECT_EQ(Selection(edit), std::make_pair(3, 11));
}

TEST_F(Edit, ClipboardCopyCutPasteByKeysAndMessages) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "copy me");
  ::SendMessage(edit, EM_SETSEL, 0, 4);
  Press('C', display::kCtrl);
  EXPECT_EQ(orvex::GetClipboardText(), CString("copy"));
  Press(VK_END);
  Press('V', display::kCtrl);
  EXPECT_EQ(TextOf(edit), "copy mecopy");
  ::SendMessage(edit, EM_SETSEL, 0, 5);
  Press('X', display::kCtrl);
  EXPECT_EQ(TextOf(edit), "mecopy");
  EXPECT_EQ(orvex::GetClipboardText(), CString("copy "));
  // Text with line breaks pasted into a single-line edit keeps its first line.
  orvex::SetClipboardText("first\nsecond");
  ::SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "firstmecopy");
  HWND multi = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, "", 200, 80);
  ::SendMessage(multi, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(multi), "first\r\nsecond");
}

// The right button's menu: what the open menu offers (greyed where the key would do nothing),
// and the pick of one entry by mouse.
TEST_F(Edit, RightButtonMenuOffersWhatTheKeysDo) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "hello world");
  // Right-clicks the edit; `pick` is the position of the entry to click (-1 closes the menu).
  auto rightClick = [&](HWND target, int pick) {
    std::vector<std::string> enabled;
    orvex::test::PushAnswer([&enabled, pick](HWND) {
      HWND popup = orvex::test::OpenMenuWindow();
      HMENU menu = reinterpret_cast<HMENU>(::SendMessage(popup, MN_GETHMENU, 0, 0));
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[32] = "";
        ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        CString plain(text);
        plain.Remove('&');
        if (*text && !(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED))
          enabled.push_back(plain.str());
      }
      RECT item;
      if (pick >= 0 && orvex::test::GetMenuItemRectInWindow(popup, pick, &item))
        display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
      else display::KeyPress(VK_ESCAPE);
    });
    display::Click(target, 20, 10, 3);
    Pump();
    return enabled;
  };
  using Texts = std::vector<std::string>;
  enum { kUndo = 0, kCut = 2, kCopy = 3, kPaste = 4, kDelete = 5, kSelectAll = 7 };
  orvex::SetClipboardText("");
  // Nothing selected, nothing to undo or paste: only Select All.
  EXPECT_EQ(rightClick(edit, kSelectAll), Texts{"Select All"});
  EXPECT_EQ(::SendMessage(edit, EM_GETSEL, 0, 0), MAKELRESULT(0, 11));
  EXPECT_EQ(rightClick(edit, kCopy), (Texts{"Cut", "Copy", "Delete"}));
  EXPECT_EQ(orvex::GetClipboardText(), CString("hello world"));
  ::SendMessage(edit, EM_SETSEL, 0, 6);
  EXPECT_EQ(rightClick(edit, kCut), (Texts{"Cut", "Copy", "Paste", "Delete", "Select All"}));
  EXPECT_EQ(TextOf(edit), "world");
  EXPECT_EQ(rightClick(edit, kUndo), (Texts{"Undo", "Paste", "Select All"}));
  EXPECT_EQ(TextOf(edit), "hello world");
  ::SendMessage(edit, EM_SETSEL, 5, 11);
  rightClick(edit, kDelete);
  EXPECT_EQ(TextOf(edit), "hello");
  ::SendMessage(edit, EM_SETSEL, 5, 5);
  rightClick(edit, kPaste);
  EXPECT_EQ(TextOf(edit), "hellohello ");
  // Read-only: only copying and selecting; a password is never copied.
  ::DestroyWindow(edit);
  HWND fixed = MakeEdit(ES_READONLY | ES_AUTOHSCROLL, "fixed");
  ::SendMessage(fixed, EM_SETSEL, 0, -1);
  EXPECT_EQ(rightClick(fixed, -1), Texts{"Copy"});
  ::DestroyWindow(fixed);
  HWND secret = MakeEdit(ES_PASSWORD | ES_AUTOHSCROLL, "pw");
  ::SendMessage(secret, EM_SETSEL, 0, 1);
  EXPECT_EQ(rightClick(secret, -1), (Texts{"Paste", "Delete", "Select All"}));
}

TEST_F(Edit, PasswordShowsMaskAndNeverCopiesOrCutsOrGivesItAway) {
  HWND edit = MakeEdit(ES_PASSWORD | ES_AUTOHSCROLL);
  EXPECT_EQ(::SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
  Type("secret");
  orvex::SetClipboardText("before");
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  Press('C', display::kCtrl);
  Press('X', display::kCtrl);
  ::SendMessage(edit, WM_COPY, 0, 0);
  EXPECT_EQ(orvex::GetClipboardText(), CString("before"));
  EXPECT_EQ(TextOf(edit), "secret");  // its own thread reads it
  // Another thread gets nothing, neither by message nor from the stored window text.
  std::string seen = "unset";
  int length = -1;
  std::thread other([&] {
    char buffer[32] = "x";
    ::SendMessage(edit, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
    seen = buffer;
    length = ::GetWindowTextLength(edit);
  });
  ASSERT_TRUE(display::PumpUntil([&] { return length != -1; }, 5000));
  other.join();
  EXPECT_EQ(seen, "");
  EXPECT_EQ(length, 0);
  // Its own thread reads it also while handling a message sent from another thread, as a form's
  // script does when a server's reply comes in.
  static std::string readInside;
  WNDCLASS wc{};
  wc.lpszClassName = "PasswordReader";
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != WM_APP) return ::DefWindowProc(hwnd, message, wParam, lParam);
    readInside = TextOf(reinterpret_cast<HWND>(wParam));
    return 1;
  };
  ::RegisterClass(&wc);
  HWND reader = ::CreateWindowEx(0, "PasswordReader", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  LRESULT answered = 0;
  std::thread sender([&] { answered = ::SendMessage(reader, WM_APP, reinterpret_cast<WPARAM>(edit), 0); });
  ASSERT_TRUE(display::PumpUntil([&] { return answered != 0; }, 5000));
  sender.join();
  ::DestroyWindow(reader);
  EXPECT_EQ(readInside, "secret");
  // Pasting into a password edit works.
  ::SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "before");
}

TEST_F(Edit, ReadOnlyRefusesChangesButCopies) {
  HWND edit = MakeEdit(ES_READONLY | ES_AUTOHSCROLL, "fixed");
  Type("x");
  Press(VK_BACK);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  Press('X', display::kCtrl);
  Press('V', display::kCtrl);
  EXPECT_EQ(TextOf(edit), "fixed");
  Press('C', display::kCtrl);
  EXPECT_EQ(orvex::GetClipboardText(), CString("fixed"));
  // The program still changes it, and the flag can be taken off.
  ::SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("set"));
  EXPECT_EQ(TextOf(edit), "set");
  ::SendMessage(edit, EM_SETREADONLY, FALSE, 0);
  Type("!");
  EXPECT_EQ(TextOf(edit), "set!");
  EXPECT_FALSE(::GetWindowLongPtr(edit, GWL_STYLE) & ES_READONLY);
}

TEST_F(Edit, StyleFiltersOnTypedText) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* kept;
    int bells;  // a refused character rings the display's bell
  } cases[] = {
      {ES_NUMBER, "a1b2", "12", 2},
      {ES_UPPERCASE, "MiXed 1", "MIXED 1", 0},
      {ES_LOWERCASE, "MiXed 1", "mixed 1", 0},
  };
  for (const Case& c : cases) {
    HWND edit = MakeEdit(c.style | ES_AUTOHSCROLL);
    const int before = display::BellsAsked();
    Type(c.typed);
    EXPECT_EQ(TextOf(edit), c.kept) << c.typed;
    EXPECT_EQ(display::BellsAsked() - before, c.bells) << c.typed;
    ::DestroyWindow(edit);
  }
}

// The limit counts bytes of the 8-bit code page: a Korean syllable takes two.
TEST_F(Edit, LimitCutsInputAndReportsMaxText) {
  HWND edit = MakeEdit();
  ::SendMessage(edit, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(::SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);
  const int bells = display::BellsAsked();
  Type("abcdefg");
  EXPECT_EQ(TextOf(edit), "abcde");
  EXPECT_EQ(CountOf(edit, EN_MAXTEXT), 2);
  EXPECT_EQ(display::BellsAsked() - bells, 2) << "each refused character rings the bell";
  ::SetWindowText(edit, "");
  ::SendMessage(edit, EM_LIMITTEXT, 4, 0);
  ClearLog();
  Type("한글a");
  EXPECT_EQ(TextOf(edit), "한글");
  EXPECT_EQ(CountOf(edit, EN_MAXTEXT), 1);
  // A paste is cut to the room left, never inside a character, reported before the change and
  // heard as a refused key is; one that fits is quiet.
  ::SetWindowText(edit, "a");
  orvex::SetClipboardText("가나다");
  ::SendMessage(edit, EM_SETSEL, 1, 1);
  ClearLog();
  int before = display::BellsAsked();
  Press('V', display::kCtrl);
  EXPECT_EQ(TextOf(edit), "a가");
  EXPECT_EQ(Codes(edit), (std::vector<UINT>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(display::BellsAsked() - before, 1);
  ::SetWindowText(edit, "a");
  orvex::SetClipboardText("가");
  ::SendMessage(edit, EM_SETSEL, 1, 1);
  before = display::BellsAsked();
  Press('V', display::kCtrl);
  EXPECT_EQ(TextOf(edit), "a가");
  EXPECT_EQ(display::BellsAsked() - before, 0);
  // Text set by the program itself is not held to the limit (formatted values may be longer);
  // text from another program is (see the cross-process tests).
  ::SetWindowText(edit, "longer than four");
  EXPECT_EQ(TextOf(edit), "longer than four");
}

TEST_F(Edit, UndoTakesBackTheLastRunAndRedoesOnSecondUndo) {
  HWND edit = MakeEdit();
  Type("abc");
  Press(VK_HOME);
  Type("XY");
  EXPECT_EQ(TextOf(edit), "XYabc");
  EXPECT_TRUE(::SendMessage(edit, EM_CANUNDO, 0, 0));
  Press('Z', display::kCtrl);
  EXPECT_EQ(TextOf(edit), "abc");
  Press('Z', display::kCtrl);
  EXPECT_EQ(TextOf(edit), "XYabc");
  ::SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(::SendMessage(edit, EM_UNDO, 0, 0));
  EXPECT_EQ(TextOf(edit), "XYabc");
}

TEST_F(Edit, KoreanTextAndCompositionCommitInOrder) {
  HWND edit = MakeEdit();
  Type("한글 ");
  EXPECT_EQ(TextOf(edit), "한글 ");
  // While a syllable is composed the text is unchanged; the commit inserts it.
  display::Composition("ㅎ");
  display::Composition("하");
  Pump();
  EXPECT_EQ(TextOf(edit), "한글 ");
  display::Text("한");
  Pump();
  EXPECT_EQ(TextOf(edit), "한글 한");
  // An input method that sends the ending key before its commit still gives text in order.
  display::Composition("글");
  display::Key(VK_SPACE, true);
  display::Text(" ");
  display::Text("글");
  display::Key(VK_SPACE, false);
  Pump();
  EXPECT_EQ(TextOf(edit), "한글 한글 ");
  // Offsets are UTF-8 bytes and never split a character.
  ::SendMessage(edit, EM_SETSEL, 1, 4);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 3));
  Press(VK_END);
  Press(VK_LEFT, display::kShift);
  EXPECT_EQ(Selection(edit), std::make_pair(13, 14));
  Press(VK_LEFT, display::kShift);
  EXPECT_EQ(Selection(edit), std::make_pair(10, 14));
}

TEST_F(Edit, CompositionReplacesTheSelectionOnlyWhenCommitted) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "abc");
  ::SendMessage(edit, EM_SETSEL, 1, 2);
  display::Composition("가");
  Pump();
  EXPECT_EQ(TextOf(edit), "abc");
  auto shot = display::Capture(edit, true);
  ASSERT_TRUE(shot);
  display::Text("가");
  Pump();
  EXPECT_EQ(TextOf(edit), "a가c");
  EXPECT_EQ(Selection(edit), std::make_pair(4, 4));
}

// A syllable that the limit leaves no room for is refused as it starts: the bell, EN_MAXTEXT and
// nothing shown. A selection it would replace makes the room.
TEST_F(Edit, AFullFieldRefusesASyllableAsItStarts) {
  struct Case {
    const char* text;
    int limit;
    int selEnd;  // the selection from 0
    bool refused;
  } cases[] = {
      {"한글", 4, 0, true},
      {"abc", 4, 0, true},  // one byte left; a syllable takes two
      {"abc", 5, 0, false},
      {"한글", 4, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " limit " << c.limit << " selection " << c.selEnd);
    HWND edit = MakeEdit(ES_AUTOHSCROLL, c.text);
    ::SendMessage(edit, EM_LIMITTEXT, c.limit, 0);
    const int end = c.selEnd ? c.selEnd : static_cast<int>(std::strlen(c.text));
    ::SendMessage(edit, EM_SETSEL, c.selEnd ? 0 : end, end);
    Pump();
    // The pixels beside the caret (which blinks) show whether the syllable is drawn.
    POINT caret{};
    ::GetCaretPos(&caret);
    auto before = display::Capture(edit, true);
    ClearLog();
    const int bells = display::BellsAsked();
    display::Composition("ㅎ");
    Pump();
    auto after = display::Capture(edit, true);
    ASSERT_TRUE(before && after);
    bool same = true;
    for (int y = 0; y < before->Height(); ++y)
      for (int x = 0; x < before->Width(); ++x)
        same = same && (std::abs(x - caret.x) <= 3 || before->Row(y)[x] == after->Row(y)[x]);
    EXPECT_EQ(same, c.refused) << "a refused syllable is not shown";
    EXPECT_EQ(display::BellsAsked() - bells, c.refused ? 1 : 0);
    EXPECT_EQ(CountOf(edit, EN_MAXTEXT), c.refused ? 1 : 0);
    EXPECT_EQ(TextOf(edit), c.text);
    display::Composition("");
    Pump();
    ::DestroyWindow(edit);
  }
}

// A line of 30,000 characters (the limit) scrolled to its end shows its last characters where
// the edit places them: the selection over the last three Korean syllables is highlighted from
// the position EM_POSFROMCHAR gives, and text is drawn over it.
TEST_F(Edit, ALineAtTheLimitShowsItsEndWhereThePositionsSay) {
  std::string line;
  while (line.size() < 29985) line += "005930 71,300 ";
  line.resize(29985);
  line += "END가나다";
  HWND edit = MakeEdit(ES_AUTOHSCROLL, line.c_str(), 300, 24);
  const int length = ::GetWindowTextLength(edit);
  ASSERT_EQ(length, static_cast<int>(line.size()));
  ::SendMessage(edit, EM_SETSEL, length - 9, length);
  ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
  Pump();
  const LRESULT from = ::SendMessage(edit, EM_POSFROMCHAR, length - 9, 0);
  const LRESULT end = ::SendMessage(edit, EM_POSFROMCHAR, length - 12, 0);
  const int x = static_cast<short>(LOWORD(from));
  ASSERT_GT(x, 100) << "scrolled to the end";
  auto shot = Shot(edit);
  ASSERT_TRUE(shot);
  display::CapturePng(edit, "edit-long-line-end.png", true);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const RECT selected{x + 1, 2, x + 20, 14};
  EXPECT_GT(Count(*shot, highlight, selected), 40) << "the selection starts where the position says";
  EXPECT_EQ(Count(*shot, highlight, RECT{x - 8, 2, x - 1, 14}), 0) << "and not before it";
  RECT selection{x, 0, shot->Width(), shot->Height()};
  EXPECT_LT(Count(*shot, highlight, selection), (selection.right - selection.left) * (selection.bottom - selection.top))
      << "text is drawn over the highlight";
  EXPECT_GT(Dark(*shot, RECT{static_cast<short>(LOWORD(end)), 0, x, shot->Height()}), 10) << "\"END\" is drawn";
}

TEST_F(Edit, MultiLineLinesAndWordWrap) {
  HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, "", 120, 80);
  Type("one");
  Press(VK_RETURN);
  Type("two");
  EXPECT_EQ(TextOf(edit), "one\r\ntwo");
  EXPECT_EQ(::SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(::SendMessage(edit, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(::SendMessage(edit, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(::SendMessage(edit, EM_LINEFROMCHAR, 6, 0), 1);
  EXPECT_EQ(::SendMessage(edit, EM_LINEINDEX, 2, 0), -1);
  char buffer[16] = {};
  *reinterpret_cast<WORD*>(buffer) = sizeof(buffer);
  EXPECT_EQ(::SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(std::string(buffer, 3), "two");
  Press(VK_UP);
  EXPECT_EQ(Selection(edit), std::make_pair(3, 3));
  Press(VK_RIGHT);  // over the line break in one step
  EXPECT_EQ(Selection(edit), std::make_pair(5, 5));
  // Without ES_AUTOHSCROLL long text wraps at word boundaries.
  ::SetWindowText(edit, "a rather long line of words that cannot fit");
  int lines = static_cast<int>(::SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  EXPECT_GT(lines, 2);
  int second = static_cast<int>(::SendMessage(edit, EM_LINEINDEX, 1, 0));
  EXPECT_EQ(TextOf(edit)[second - 1], ' ');
}

TEST_F(Edit, FormattingRectAndScrolling) {
  HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, "", 150, 60);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  ::SetWindowText(edit, text.c_str());
  EXPECT_EQ(::SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  ::SendMessage(edit, EM_LINESCROLL, 0, 5);
  EXPECT_EQ(::SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  EXPECT_EQ(::GetScrollPos(edit, SB_VERT), 5);
  ::SendMessage(edit, EM_SETSEL, text.size(), text.size());
  ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
  EXPECT_GT(::SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 15);
  RECT r{4, 6, 100, 40};
  ::SendMessage(edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  RECT got{};
  ::SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_TRUE(::EqualRect(&r, &got));
  LRESULT first = ::SendMessage(edit, EM_POSFROMCHAR, ::SendMessage(edit, EM_LINEINDEX, ::SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0), 0);
  EXPECT_EQ(GET_X_LPARAM(first), 4);
  EXPECT_EQ(GET_Y_LPARAM(first), 6);
  // A new size puts the rectangle back to its default.
  ::SetWindowPos(edit, nullptr, 0, 0, 160, 70, SWP_NOMOVE | SWP_NOZORDER);
  ::SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_FALSE(::EqualRect(&r, &got));
}

TEST_F(Edit, NoAutoScrollKeepsTextInsideTheWindow) {
  HWND edit = MakeEdit(0, "", 60, 24);
  Type("wwwwwwwwwwwwwwwwwwww");
  std::string text = TextOf(edit);
  EXPECT_LT(text.size(), 20u);
  EXPECT_GT(text.size(), 2u);
  EXPECT_GE(CountOf(edit, EN_MAXTEXT), 1);
}

TEST_F(Edit, AlignmentMarginsAndPositions) {
  int x[3];
  DWORD aligns[] = {ES_LEFT, ES_CENTER, ES_RIGHT};
  for (int i = 0; i < 3; ++i) {
    HWND edit = MakeEdit(aligns[i] | ES_AUTOHSCROLL, "abc", 200);
    x[i] = GET_X_LPARAM(::SendMessage(edit, EM_POSFROMCHAR, 0, 0));
    // The character found at a character's position is that character.
    LRESULT pos = ::SendMessage(edit, EM_POSFROMCHAR, 2, 0);
    EXPECT_EQ(LOWORD(::SendMessage(edit, EM_CHARFROMPOS, 0, MAKELPARAM(GET_X_LPARAM(pos) + 1, GET_Y_LPARAM(pos) + 2))), 2);
    ::DestroyWindow(edit);
  }
  EXPECT_EQ(x[0], 2);
  EXPECT_GT(x[1], 60);
  EXPECT_GT(x[2], x[1] + 60);
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "abc");
  ::SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(10, 5));
  EXPECT_EQ(::SendMessage(edit, EM_GETMARGINS, 0, 0), MAKELONG(10, 5));
  EXPECT_EQ(GET_X_LPARAM(::SendMessage(edit, EM_POSFROMCHAR, 0, 0)), 10);
  EXPECT_EQ(::SendMessage(edit, EM_POSFROMCHAR, 4, 0), -1);
}

TEST_F(Edit, FocusNotificationsAndDialogCodes) {
  HWND first = MakeEdit();
  HWND second = Make(WC_EDIT, "", ES_MULTILINE | ES_WANTRETURN, 10, 50, 100, 40, 101);
  ::SetFocus(second);
  Pump();
  EXPECT_EQ(Codes(first), (std::vector<UINT>{EN_KILLFOCUS}));
  EXPECT_EQ(Codes(second), (std::vector<UINT>{EN_SETFOCUS}));
  EXPECT_FALSE(::SendMessage(first, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS);
  EXPECT_TRUE(::SendMessage(second, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS);
  EXPECT_FALSE(::SendMessage(second, WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTALLKEYS);
  EXPECT_TRUE(::SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL);
}

TEST_F(Edit, ColoursComeFromTheParent) {
  HBRUSH yellow = ::CreateSolidBrush(RGB(255, 255, 0));
  m_hook = [&](UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_CTLCOLOREDIT) return std::nullopt;
    ::SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 255));
    return reinterpret_cast<LRESULT>(yellow);
  };
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "blue");
  HWND readOnly = Make(WC_EDIT, "grey", ES_READONLY, 10, 50, 100, 24, 101);
  ::InvalidateRect(edit, nullptr, TRUE);
  auto shot = display::Capture(edit, true);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->GetPixel(shot->Width() - 3, 2), RGB(255, 255, 0));
  bool blue = false;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < 40; ++x) blue |= shot->GetPixel(x, y) == RGB(0, 0, 255);
  EXPECT_TRUE(blue);
  EXPECT_GE(CountMessages(WM_CTLCOLOREDIT), 1);
  // A read-only edit asks for the colours of a static.
  display::Capture(readOnly, true);
  bool askedStatic = false;
  for (const HostMessage& m : m_log) askedStatic |= m.msg == WM_CTLCOLORSTATIC && m.from == readOnly;
  EXPECT_TRUE(askedStatic);
  ::DestroyWindow(edit);
  ::DeleteObject(yellow);
}

// What subclasses of the edit do: take their own reflected notifications, filter characters
// before the default processing, and paint by handing their own DC to the default painting.
class FormEdit : public CEdit {
 public:
  int changes = 0;
  bool paintedIntoMemory = false;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
      ++changes;
      return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
  }

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags) override {
    if (ch >= '0' && ch <= '9') return;  // digits are refused before the edit sees them
    CEdit::OnChar(ch, repeat, flags);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    PAINTSTRUCT ps;
    HDC screen = ::BeginPaint(m_hWnd, &ps);
    RECT r;
    GetClientRect(&r);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::FillRect(memory, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memory), 0);
    for (int y = 0; y < r.bottom && !paintedIntoMemory; ++y)
      for (int x = 0; x < r.right / 2; ++x) {
        COLORREF c = ::GetPixel(memory, x, y);
        paintedIntoMemory |= GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90;  // smoothed text
      }
    ::BitBlt(screen, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::EndPaint(m_hWnd, &ps);
  }
};

TEST_F(Edit, SubclassFiltersCharactersTakesReflectedChangesAndPaintsThroughItsOwnDC) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 60, 40, 300, 100, nullptr, nullptr));
  ::SetActiveWindow(parent.m_hWnd);
  FormEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), &parent, 5));
  edit.SetFocus();
  display::Text("a1b2");
  Pump();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString("ab"));
  EXPECT_EQ(edit.changes, 2);
  edit.SetWindowText("WWW");  // a multi-line window: not reported
  EXPECT_EQ(edit.changes, 2);
  display::Capture(edit.m_hWnd, true);
  EXPECT_TRUE(edit.paintedIntoMemory);
}

TEST_F(Edit, Look) {
  HWND single = MakeEdit(ES_AUTOHSCROLL, "Single line 한글", 180, 24);
  ::SendMessage(single, EM_SETSEL, 7, 11);
  HWND multi = Make(WC_EDIT, "Multi-line edit\r\nwith a second line\r\nand a third", ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL,
                    10, 44, 180, 70, 101, WS_EX_CLIENTEDGE);
  Make(WC_EDIT, "secret", ES_PASSWORD, 10, 120, 180, 24, 102, WS_EX_CLIENTEDGE);
  Make(WC_EDIT, "read only", ES_READONLY, 10, 150, 180, 24, 103, WS_EX_CLIENTEDGE);
  HWND disabled = Make(WC_EDIT, "disabled", WS_DISABLED, 10, 180, 180, 24, 104, WS_EX_CLIENTEDGE);
  (void)multi;
  (void)disabled;
  Pump();
  SaveShot(m_host, "edit.png");
  auto shot = display::Capture(single, true);
  ASSERT_TRUE(shot);
  bool highlight = false;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x) highlight |= shot->GetPixel(x, y) == ::GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_TRUE(highlight);
}

}  // namespace
