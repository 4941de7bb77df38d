// The formula edit: what it colours (the scanner's table), colouring while the user types, and
// recolouring only the lines an edit touched (typing, cut, paste, a move), the functions of the
// interpreter's main module, Tab kept in the formula.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PythonEditCtrl.h"
#include "platform/display.h"
#include "platform/mfc.h"
#include "support/FakeApplication.h"

namespace display = orvex::display;

namespace {

// Read before any test can start the interpreter: the edit must not call into a dead one.
const std::string g_namesBeforeStart = CPythonEditCtrl::MainModuleFunctions();

using Look = CPythonEditCtrl::Look;
const Look kKeyword = CPythonEditCtrl::LookOf(CPythonEditCtrl::Keyword);
const Look kBuiltin = CPythonEditCtrl::LookOf(CPythonEditCtrl::Builtin);
const Look kModule = CPythonEditCtrl::LookOf(CPythonEditCtrl::ModuleName);
const Look kComment = CPythonEditCtrl::LookOf(CPythonEditCtrl::Comment);
const Look kNumber = CPythonEditCtrl::LookOf(CPythonEditCtrl::Number);
const Look kPlain = CPythonEditCtrl::LookOf(CPythonEditCtrl::Plain);
// What no colouring pass would give: it shows which lines a pass left alone.
const Look kMarker{RGB(10, 200, 200), false};

// The tokens as "text/class" items, classes by letter.
std::string Tokens(const CPythonEditCtrl& edit, const std::string& text) {
  static const char kLetters[] = "KBMCNSP";
  std::string out;
  for (const auto& token : edit.Scan(text)) {
    if (!out.empty()) out += ' ';
    out += text.substr(static_cast<size_t>(token.start), static_cast<size_t>(token.end - token.start));
    out += '/';
    out += kLetters[token.kind];
  }
  return out;
}

TEST(PythonScan, ClassifiesTokens) {
  CPythonEditCtrl edit;
  edit.AddModuleNames("myfunc ");
  struct Case {
    const char* text;
    const char* tokens;
  };
  const Case cases[] = {
      {"if x: # note", "if/K # note/C"},
      // Digits go on a word; a number ends where the letters start.
      {"len2 len 2len", "len/B 2/N len/B"},
      {"None none", "None/K"},
      {"a = 1.5e3+0x1F-7.", "1.5e3/N 0x1F/N 7./N"},
      // A string without its closing quote ends with its line.
      {"s = 'abc\r\nx = \"q\"", "'abc/S \"q\"/S"},
      {"\"a#b\" # c 'd'\r\nreturn", "\"a#b\"/S # c 'd'/C return/K"},
      {"print(c[0], myfunc(h))", "print/K c/B 0/N myfunc/M h/B"},
      {"_x __import__ x_1", "__import__/B"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(edit, c.text), c.tokens) << c.text;
}

TEST(PythonScan, MainModuleFunctionsNeedARunningInterpreter) {
  EXPECT_EQ(g_namesBeforeStart, "");
  // The interpreter as the program starts it: with the first Python engine.
  FakeApplication application;
  IScript* engine = application.GetScript("Python");
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(Py_IsInitialized());
  const PyGILState_STATE gil = PyGILState_Ensure();
  PyRun_SimpleString("def edit_test_signal(x):\n  return x\nedit_test_value = 3\n");
  PyGILState_Release(gil);
  const std::string names = " " + CPythonEditCtrl::MainModuleFunctions();
  EXPECT_NE(names.find(" edit_test_signal "), std::string::npos) << names;
  EXPECT_EQ(names.find(" edit_test_value "), std::string::npos) << names;
  // Built at construction: a new edit colours the function as a main-module name.
  CPythonEditCtrl edit;
  EXPECT_EQ(Tokens(edit, "edit_test_signal(edit_test_value)"), "edit_test_signal/M");
  application.ReleaseScript(engine, "Python");
}

// A host window with the formula edit as its child, as a dialog holds it.
class PythonEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 40, 40, 420, 220, nullptr,
                                nullptr));
    ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(10, 10, 410, 210), &m_host, 21212));
    m_edit.InitFormat();
    ::SetActiveWindow(m_host.m_hWnd);
    m_edit.SetFocus();
    display::PumpUntilIdle();
  }
  void TearDown() override {
    m_host.DestroyWindow();
    display::PumpUntilIdle();
  }

  bool Looks(long from, long to, const Look& look) {
    CHARRANGE keep;
    m_edit.GetSel(keep);
    m_edit.SetSel(from, to);
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    const DWORD valid = m_edit.GetSelectionCharFormat(format);
    m_edit.SetSel(keep);
    return (valid & CFM_COLOR) && (valid & CFM_BOLD) && format.crTextColor == look.color &&
           ((format.dwEffects & CFE_BOLD) != 0) == look.bold;
  }
  // Paints a range by hand, unseen by the edit.
  void Mark(long from, long to) {
    const DWORD mask = m_edit.SetEventMask(0);
    m_edit.SetSel(from, to);
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_BOLD;
    format.crTextColor = kMarker.color;
    m_edit.SetSelectionCharFormat(format);
    m_edit.SetEventMask(mask);
  }
  std::string Text() {
    CString text;
    m_edit.GetWindowText(text);
    return text.GetString();
  }
  void Shot(const char* name) {
    std::filesystem::create_directories("shots");
    display::CapturePng(m_host.m_hWnd, (std::string("shots/") + name).c_str());
  }

  CWnd m_host;
  CPythonEditCtrl m_edit;
};

TEST_F(PythonEdit, ColoursAsTheUserTypes) {
  display::Text("if x: # no");
  display::PumpUntilIdle();
  // Mid-comment the line is already right, and goes on being right as the comment grows.
  EXPECT_TRUE(Looks(6, 10, kComment));
  display::Text("te");
  display::KeyPress(VK_RETURN);
  display::Text("print 12");
  display::PumpUntilIdle();
  ASSERT_EQ(Text(), "if x: # note\r\nprint 12");
  EXPECT_TRUE(Looks(0, 2, kKeyword));
  EXPECT_TRUE(Looks(2, 6, kPlain));
  EXPECT_TRUE(Looks(6, 12, kComment));
  EXPECT_TRUE(Looks(14, 19, kKeyword));
  EXPECT_TRUE(Looks(20, 22, kNumber));
  // The caret stays where the typing left it.
  long start = -1, end = -1;
  m_edit.GetSel(start, end);
  EXPECT_EQ(start, 22);
  EXPECT_EQ(end, 22);

  // The pixels: blue for "if", green for the comment, red for the number.
  auto shot = display::Capture(m_edit.m_hWnd, true);
  ASSERT_TRUE(shot);
  auto count = [&](COLORREF colour, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom && y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x) n += shot->GetPixel(x, y) == colour;
    return n;
  };
  const int lineHeight = m_edit.PosFromChar(14).y - m_edit.PosFromChar(0).y;
  ASSERT_GT(lineHeight, 0);
  EXPECT_GT(count(kKeyword.color, 0, lineHeight), 10);
  EXPECT_GT(count(kComment.color, 0, lineHeight), 10);
  EXPECT_GT(count(kNumber.color, lineHeight, 2 * lineHeight), 5);
  EXPECT_EQ(count(kNumber.color, 0, lineHeight), 0);
  Shot("python_edit_typed.png");
}

TEST_F(PythonEdit, CutAndPasteRecolourOnlyTheTouchedLines) {
  m_edit.SetWindowText("x = 1 # a\r\ny = 2\r\nz = 3");
  display::PumpUntilIdle();
  EXPECT_TRUE(Looks(4, 5, kNumber));
  EXPECT_TRUE(Looks(6, 9, kComment));
  // Lines 1 to 3 marked; only an edit's lines lose the mark.
  Mark(0, 9);
  Mark(11, 16);
  Mark(18, 23);

  // Cut "1 " from line 1.
  m_edit.SetSel(4, 6);
  display::KeyPress('X', display::kCtrl);
  display::PumpUntilIdle();
  ASSERT_EQ(Text(), "x = # a\r\ny = 2\r\nz = 3");
  EXPECT_TRUE(Looks(0, 4, kPlain));
  EXPECT_TRUE(Looks(4, 7, kComment));
  EXPECT_TRUE(Looks(9, 14, kMarker));
  EXPECT_TRUE(Looks(16, 21, kMarker));

  // Paste it at the end of line 2: "y = 21 ".
  m_edit.SetSel(14, 14);
  display::KeyPress('V', display::kCtrl);
  display::PumpUntilIdle();
  ASSERT_EQ(Text(), "x = # a\r\ny = 21 \r\nz = 3");
  EXPECT_TRUE(Looks(9, 13, kPlain));
  EXPECT_TRUE(Looks(13, 15, kNumber));
  EXPECT_TRUE(Looks(18, 23, kMarker));
  Shot("python_edit_cut_paste.png");
}

// A move within the control arrives as a cut and a paste before one change; the lines of the
// selection and the line the text left are coloured.
TEST_F(PythonEdit, AMoveColoursTheSelectionAndTheLineLeft) {
  m_edit.SetWindowText("a = 1 # c\r\nb = 2\r\nz = 3");
  display::PumpUntilIdle();
  Mark(0, 23);
  // "1 " moved from line 1 to the start of line 3, done unseen, then reported as the control would.
  const DWORD mask = m_edit.SetEventMask(0);
  m_edit.SetSel(4, 6);
  m_edit.ReplaceSel("");
  m_edit.SetSel(16, 16);
  m_edit.ReplaceSel("1 ");
  m_edit.SetEventMask(mask);
  ASSERT_EQ(Text(), "a = # c\r\nb = 2\r\n1 z = 3");
  m_edit.SetSel(16, 18);
  auto report = [&](UINT msg, CHARRANGE range) {
    ENPROTECTED change{};
    change.nmhdr = NMHDR{m_edit.m_hWnd, 21212, EN_PROTECTED};
    change.msg = msg;
    change.chrg = range;
    m_host.SendMessage(WM_NOTIFY, 21212, reinterpret_cast<LPARAM>(&change));
  };
  report(WM_CUT, CHARRANGE{4, 6});
  report(WM_PASTE, CHARRANGE{16, 16});
  m_host.SendMessage(WM_COMMAND, MAKEWPARAM(21212, EN_CHANGE), reinterpret_cast<LPARAM>(m_edit.m_hWnd));
  EXPECT_TRUE(Looks(16, 17, kNumber));
  EXPECT_TRUE(Looks(17, 21, kPlain));
  EXPECT_TRUE(Looks(4, 7, kComment));
  EXPECT_TRUE(Looks(9, 14, kMarker));
  // The selection is the caller's again.
  long start = -1, end = -1;
  m_edit.GetSel(start, end);
  EXPECT_EQ(start, 16);
  EXPECT_EQ(end, 18);
}

TEST_F(PythonEdit, TabStaysInTheFormula) {
  EXPECT_TRUE(m_edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTTAB);
  EXPECT_TRUE(m_edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
  display::Text("if");
  display::KeyPress(VK_TAB);
  display::Text("x");
  display::PumpUntilIdle();
  EXPECT_EQ(Text(), "if\tx");
  EXPECT_TRUE(Looks(0, 2, kKeyword));
  // A formula that is only shown leaves Tab to the dialog.
  m_edit.SetReadOnly(TRUE);
  EXPECT_FALSE(m_edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTTAB);
}

TEST_F(PythonEdit, SetTextColoursEverything) {
  m_edit.SetWindowText("def f(n):\r\n  return abs(n) # x");
  EXPECT_TRUE(Looks(0, 3, kKeyword));
  EXPECT_TRUE(Looks(13, 19, kKeyword));
  EXPECT_TRUE(Looks(20, 23, kBuiltin));
  EXPECT_TRUE(Looks(27, 30, kComment));
  EXPECT_FALSE(kModule.color == kPlain.color);
}

}  // namespace
