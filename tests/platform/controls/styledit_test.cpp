// The styled edit: colour runs that survive edits, the notifications before (EN_PROTECTED) and
// after (EN_CHANGE) a change, selection and caret keys, undo, clipboard, tab stops, line numbers
// and scrolling, and what the formula editor needs of the formats.
#include <cstring>

#include "platform/styledit.h"
#include "stdctl_fixture.h"

using namespace ctltest;
namespace display = orvex::display;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

struct Seen {
  UINT code;       // EN_PROTECTED, EN_CHANGE, EN_SELCHANGE
  UINT msg = 0;    // of EN_PROTECTED
  WPARAM wParam = 0;
  CHARRANGE range{};
};

class Styled : public ControlTest {
 protected:
  HWND MakeEdit(const char* text, DWORD style = 0, DWORD mask = ENM_CHANGE | ENM_PROTECTED) {
    HWND edit = Make(WC_STYLEDEDIT, text, ES_MULTILINE | WS_BORDER | style, 10, 10, 300, 200);
    ::SendMessage(edit, EM_SETEVENTMASK, 0, mask);
    m_hook = [this, edit](UINT msg, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (msg == WM_COMMAND && reinterpret_cast<HWND>(lp) == edit && HIWORD(wp) == EN_CHANGE)
        m_seen.push_back(Seen{EN_CHANGE});
      if (msg != WM_NOTIFY) return std::nullopt;
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      if (nm->code == EN_PROTECTED) {
        auto* p = reinterpret_cast<ENPROTECTED*>(lp);
        m_seen.push_back(Seen{EN_PROTECTED, p->msg, p->wParam, p->chrg});
        return m_refuse ? 1 : 0;
      }
      if (nm->code == EN_SELCHANGE) m_seen.push_back(Seen{EN_SELCHANGE, 0, 0, reinterpret_cast<SELCHANGE*>(lp)->chrg});
      return 0;
    };
    Pump();
    m_seen.clear();
    return edit;
  }
  static void Select(HWND edit, LONG from, LONG to) {
    CHARRANGE r{from, to};
    ::SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  static void Colour(HWND edit, LONG from, LONG to, COLORREF color, bool bold) {
    Select(edit, from, to);
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_COLOR | CFM_BOLD;
    cf.crTextColor = color;
    cf.dwEffects = bold ? CFE_BOLD : 0;
    ::SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  }
  // The format of a range: the mask of what agrees over it, and the first character's format.
  static DWORD FormatOf(HWND edit, LONG from, LONG to, CHARFORMAT* cf) {
    Select(edit, from, to);
    std::memset(cf, 0, sizeof(*cf));
    cf->cbSize = sizeof(*cf);
    return static_cast<DWORD>(::SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(cf)));
  }
  static bool Looks(HWND edit, LONG from, LONG to, COLORREF color, bool bold) {
    CHARFORMAT cf;
    DWORD mask = FormatOf(edit, from, to, &cf);
    return (mask & CFM_COLOR) && (mask & CFM_BOLD) && cf.crTextColor == color && ((cf.dwEffects & CFE_BOLD) != 0) == bold;
  }
  static CHARRANGE Sel(HWND edit) {
    CHARRANGE r{};
    ::SendMessage(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static int X(HWND edit, int pos) { return GET_X_LPARAM(::SendMessage(edit, EM_POSFROMCHAR, pos, 0)); }
  static int Y(HWND edit, int pos) { return GET_Y_LPARAM(::SendMessage(edit, EM_POSFROMCHAR, pos, 0)); }
  std::vector<UINT> SeenCodes() const {
    std::vector<UINT> out;
    for (const Seen& s : m_seen) out.push_back(s.code);
    return out;
  }

  std::vector<Seen> m_seen;
  bool m_refuse = false;
};

TEST_F(Styled, ColourRunsSurviveInsertsAndDeletes) {
  HWND edit = MakeEdit("if x: # note");
  Colour(edit, 0, 2, kBlue, true);     // "if"
  Colour(edit, 6, 12, kGreen, true);   // "# note"
  ::SetFocus(edit);
  Select(edit, 3, 3);
  display::Text("yy");  // typed after the plain blank: plain too
  Pump();
  EXPECT_EQ(TextOf(edit), "if yyx: # note");
  EXPECT_TRUE(Looks(edit, 0, 2, kBlue, true));
  EXPECT_TRUE(Looks(edit, 8, 14, kGreen, true));
  EXPECT_TRUE(Looks(edit, 3, 5, ::GetSysColor(COLOR_WINDOWTEXT), false));
  // Typed inside a coloured word, text takes that word's format.
  Select(edit, 1, 1);
  display::Text("f");
  Pump();
  EXPECT_EQ(TextOf(edit), "iff yyx: # note");
  EXPECT_TRUE(Looks(edit, 0, 3, kBlue, true));
  EXPECT_TRUE(Looks(edit, 9, 15, kGreen, true));
  // A range over two formats agrees on neither colour nor weight.
  CHARFORMAT cf;
  DWORD mask = FormatOf(edit, 2, 5, &cf);
  EXPECT_FALSE(mask & CFM_COLOR);
  EXPECT_FALSE(mask & CFM_BOLD);
  EXPECT_TRUE(mask & CFM_FACE);
  // Deleting across a run boundary keeps the runs on both sides.
  Select(edit, 2, 6);
  display::KeyPress(VK_DELETE);
  Pump();
  EXPECT_EQ(TextOf(edit), "ifx: # note");
  EXPECT_TRUE(Looks(edit, 0, 2, kBlue, true));
  EXPECT_TRUE(Looks(edit, 5, 11, kGreen, true));
  // An empty selection keeps a format for the next typing there.
  Select(edit, 4, 4);
  Colour(edit, 4, 4, RGB(255, 0, 0), false);
  display::Text("Z");
  Pump();
  EXPECT_TRUE(Looks(edit, 4, 5, RGB(255, 0, 0), false));
  EXPECT_TRUE(Looks(edit, 6, 12, kGreen, true));
}

TEST_F(Styled, ChangesAreReportedBeforeAndAfter) {
  HWND edit = MakeEdit("abc\r\ndef");
  CHARFORMAT cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_PROTECTED;
  cf.dwEffects = CFE_PROTECTED;
  ::SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  ::SetFocus(edit);
  Select(edit, 1, 1);
  Pump();
  m_seen.clear();
  struct Case {
    const char* name;
    std::function<void()> act;
    UINT msg;
    WPARAM wParam;
    CHARRANGE range;
    const char* text;
  };
  const Case cases[] = {
      {"typing", [] { display::Text("x"); }, WM_CHAR, 'x', {1, 1}, "axbc\r\ndef"},
      {"delete", [] { display::KeyPress(VK_DELETE); }, WM_KEYDOWN, VK_DELETE, {2, 3}, "axc\r\ndef"},
      {"backspace", [] { display::KeyPress(VK_BACK); }, WM_KEYDOWN, VK_BACK, {1, 2}, "ac\r\ndef"},
      {"line break", [] { display::KeyPress(VK_RETURN); }, WM_CHAR, '\r', {1, 1}, "a\r\nc\r\ndef"},
      {"backspace over a line break", [] { display::KeyPress(VK_BACK); }, WM_KEYDOWN, VK_BACK, {1, 3}, "ac\r\ndef"},
  };
  for (const Case& c : cases) {
    m_seen.clear();
    c.act();
    Pump();
    EXPECT_EQ(TextOf(edit), c.text) << c.name;
    ASSERT_EQ(SeenCodes(), (std::vector<UINT>{EN_PROTECTED, EN_CHANGE})) << c.name;
    EXPECT_EQ(m_seen[0].msg, c.msg) << c.name;
    EXPECT_EQ(m_seen[0].wParam, c.wParam) << c.name;
    EXPECT_EQ(m_seen[0].range.cpMin, c.range.cpMin) << c.name;
    EXPECT_EQ(m_seen[0].range.cpMax, c.range.cpMax) << c.name;
  }
  // Cut and paste ask with their own messages.
  Select(edit, 0, 2);
  m_seen.clear();
  display::KeyPress('X', display::kCtrl);
  Pump();
  Select(edit, 3, 3);
  display::KeyPress('V', display::kCtrl);
  Pump();
  EXPECT_EQ(TextOf(edit), "\r\ndacef");
  ASSERT_EQ(SeenCodes(), (std::vector<UINT>{EN_PROTECTED, EN_CHANGE, EN_PROTECTED, EN_CHANGE}));
  EXPECT_EQ(m_seen[0].msg, static_cast<UINT>(WM_CUT));
  EXPECT_EQ(m_seen[2].msg, static_cast<UINT>(WM_PASTE));
  // A refusal leaves the text alone and reports no change.
  m_refuse = true;
  m_seen.clear();
  display::Text("q");
  Pump();
  ::SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("zzz"));
  Pump();
  EXPECT_EQ(TextOf(edit), "\r\ndacef");
  EXPECT_EQ(SeenCodes(), (std::vector<UINT>{EN_PROTECTED, EN_PROTECTED}));
  EXPECT_EQ(m_seen[1].msg, static_cast<UINT>(EM_REPLACESEL));
  // Unprotected text is changed without asking; a format change is reported after.
  m_refuse = false;
  cf.dwEffects = 0;
  ::SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  m_seen.clear();
  display::Text("w");
  Pump();
  Colour(edit, 0, 3, kBlue, false);
  Colour(edit, 0, 3, kBlue, false);  // already so: nothing to report
  Pump();
  EXPECT_EQ(SeenCodes(), (std::vector<UINT>{EN_CHANGE, EN_CHANGE}));
}

TEST_F(Styled, KeysSelectionUndoAndClipboard) {
  HWND edit = MakeEdit("alpha beta_2 gamma\r\nsecond line", 0, ENM_CHANGE | ENM_SELCHANGE);
  ::SetFocus(edit);
  Select(edit, 0, 0);
  Pump();
  struct Step {
    UINT vk;
    unsigned modifiers;
    LONG from, to;
  };
  const Step steps[] = {
      {VK_RIGHT, display::kCtrl, 6, 6},                     // next word
      {VK_RIGHT, display::kCtrl | display::kShift, 6, 13},  // "beta_2 " is one word and its blank
      {VK_END, display::kShift, 6, 18},
      {VK_DOWN, 0, 31, 31},                                 // from the caret, to the shorter line's end
      {VK_HOME, 0, 20, 20},
      {VK_LEFT, 0, 18, 18},                                 // the line break is one step
      {VK_HOME, display::kCtrl | display::kShift, 0, 18},
  };
  for (const Step& s : steps) {
    display::KeyPress(s.vk, s.modifiers);
    Pump();
    CHARRANGE r = Sel(edit);
    EXPECT_EQ(r.cpMin, s.from) << "key " << s.vk;
    EXPECT_EQ(r.cpMax, s.to) << "key " << s.vk;
  }
  EXPECT_FALSE(m_seen.empty());
  EXPECT_EQ(m_seen.back().code, static_cast<UINT>(EN_SELCHANGE));
  // Copy, then typing runs as one undo step.
  display::KeyPress('C', display::kCtrl);
  Pump();
  EXPECT_EQ(CString(orvex::GetClipboardText()), "alpha beta_2 gamma");
  Colour(edit, 0, 5, kBlue, true);
  Select(edit, 5, 5);
  display::Text("XYZ");
  Pump();
  EXPECT_EQ(TextOf(edit), "alphaXYZ beta_2 gamma\r\nsecond line");
  EXPECT_TRUE(::SendMessage(edit, EM_CANUNDO, 0, 0));
  display::KeyPress('Z', display::kCtrl);
  Pump();
  EXPECT_EQ(TextOf(edit), "alpha beta_2 gamma\r\nsecond line");
  EXPECT_TRUE(Looks(edit, 0, 5, kBlue, true));  // the format comes back with the text
  // Double click picks a word.
  ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
  display::MouseButton(edit, X(edit, 8), Y(edit, 8) + 3, 1, true);
  display::MouseButton(edit, X(edit, 8), Y(edit, 8) + 3, 1, false);
  display::MouseButton(edit, X(edit, 8), Y(edit, 8) + 3, 1, true);
  display::MouseButton(edit, X(edit, 8), Y(edit, 8) + 3, 1, false);
  Pump();
  CHARRANGE word = Sel(edit);
  EXPECT_EQ(word.cpMin, 6);
  EXPECT_EQ(word.cpMax, 12);
  // A read-only edit takes no typing.
  ::SendMessage(edit, EM_SETREADONLY, TRUE, 0);
  display::Text("no");
  Pump();
  EXPECT_EQ(TextOf(edit), "alpha beta_2 gamma\r\nsecond line");
}

TEST_F(Styled, TabStopsLineNumbersAndScrolling) {
  HWND edit = MakeEdit("\tA\r\nWWWW\r\niiii", WS_VSCROLL);
  // A fixed-width face: narrow and wide letters take the same room.
  EXPECT_EQ(X(edit, 8) - X(edit, 4), X(edit, 14) - X(edit, 10));
  // Stops every 288 twips (0.2 inch = 19 pixels at 96 dpi).
  PARAFORMAT pf{};
  pf.cbSize = sizeof(pf);
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = 32;
  for (int i = 0; i < 32; ++i) pf.rgxTabs[i] = (i + 1) * 1440 / 5;
  ::SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  int left = X(edit, 0);
  EXPECT_EQ(X(edit, 1) - left, 19);
  // Line numbers move the text to the right.
  ::SendMessage(edit, EM_SHOWLINENUMBERS, TRUE, 0);
  EXPECT_GT(X(edit, 0), left + 10);
  // Many lines: the caret going down scrolls, and the scroll bar follows.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "line " + std::to_string(i) + "\r\n";
  ::SetWindowText(edit, many.c_str());
  ::SetFocus(edit);
  display::KeyPress(VK_END, display::kCtrl);
  Pump();
  int first = static_cast<int>(::SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_GT(first, 40);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 60);
  EXPECT_EQ(si.nPos, first);
  EXPECT_EQ(::SendMessage(edit, EM_GETLINECOUNT, 0, 0), 61);
  EXPECT_EQ(::SendMessage(edit, EM_EXLINEFROMCHAR, 0, 16), 2);
}

TEST_F(Styled, ColoursReachThePixels) {
  HWND edit = MakeEdit("keyword plain");
  CHARFORMAT cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_SIZE | CFM_FACE;
  cf.yHeight = 300;  // 15 points, for big letters
  std::strcpy(cf.szFaceName, "Courier New");
  ::SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  Colour(edit, 0, 7, kBlue, true);
  Select(edit, 0, 0);
  Pump();
  auto image = display::Capture(edit, true);
  ASSERT_TRUE(image);
  int blueLeft = 0, blueRight = 0, dark = 0;
  int split = X(edit, 7);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < image->Width(); ++x) {
      COLORREF c = image->GetPixel(x, y);
      if (GetBValue(c) > 200 && GetRValue(c) < 80 && GetGValue(c) < 80) (x < split ? blueLeft : blueRight)++;
      if (GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60 && x > split) ++dark;
    }
  EXPECT_GT(blueLeft, 40);
  EXPECT_EQ(blueRight, 0);
  EXPECT_GT(dark, 20);
  SaveShot(m_host, "styledit.png");
}

TEST_F(Styled, WrapperGivesRangesAndFormats) {
  CRichEditCtrl edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 220, 300, 300), CWnd::FromHandle(m_host), 9));
  edit.SetWindowText("print(\"한글\")");
  EXPECT_EQ(edit.GetTextLength(), 15);  // bytes of UTF-8
  EXPECT_EQ(edit.GetTextRange(6, 15), "\"한글\")");
  edit.SetSel(7, 13);
  EXPECT_EQ(edit.GetSelText(), "한글");
  CHARFORMAT cf{};
  cf.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_PROTECTED;
  cf.crTextColor = RGB(255, 0, 255);
  cf.dwEffects = CFE_PROTECTED;
  cf.yHeight = 200;
  std::strcpy(cf.szFaceName, "verdana");
  EXPECT_TRUE(edit.SetDefaultCharFormat(cf));
  CHARFORMAT back{};
  DWORD mask = edit.GetSelectionCharFormat(back);
  EXPECT_TRUE(mask & CFM_COLOR);
  EXPECT_EQ(back.crTextColor, RGB(255, 0, 255));
  EXPECT_TRUE(back.dwEffects & CFE_PROTECTED);
  EXPECT_STREQ(back.szFaceName, "verdana");
  EXPECT_EQ(back.yHeight, 195);  // 13 pixels
  EXPECT_EQ(edit.SetEventMask(ENM_CHANGE), 0u);
  EXPECT_EQ(edit.GetEventMask(), static_cast<DWORD>(ENM_CHANGE));
  edit.DestroyWindow();
}

}  // namespace
