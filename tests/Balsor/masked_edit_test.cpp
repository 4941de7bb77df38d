// The masked edit engine on a window of its own, driven by injected keys and text: typing,
// deleting and pasting along the input positions, refused characters, the kinds of positions
// (Korean text in "&" ones), text set from outside, and a read-only window that takes nothing.
#include "OXMaskedEdit.h"

#include <sstream>
#include <string>
#include <vector>

#include "edit_form_fixture.h"
#include "platform/clipboard.h"
#include "support/LogCapture.h"

using namespace edit_test;

namespace {

// The engine with its refusals counted and its positions readable.
class CountingMask : public COXMaskedEdit {
 public:
  int refusals = 0;
  void OnInvalidInput() override { ++refusals; }
  int CaretPosition() const {
    int start = 0, end = 0;
    GetPositionSel(start, end);
    return start;
  }
  void SelectPositions(int start, int end) { SetSel(Byte(start), Byte(end)); }
  int Byte(int position) const {
    CString before = DisplayText();
    return static_cast<int>(orvex::Utf32ToUtf8(orvex::Utf8ToUtf32(before.GetString()).substr(0, position)).size());
  }
};

// The engine's parent, counting the changes it reports.
struct Host : CWnd {
  int changes = 0;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    if (HIWORD(wParam) == EN_CHANGE) ++changes;
    return TRUE;
  }
};

class MaskedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    EditEnvironment::Get();
    hostWnd.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, nullptr);
    host = hostWnd.m_hWnd;
  }
  void TearDown() override {
    if (edit.m_hWnd) edit.DestroyWindow();
    hostWnd.DestroyWindow();
    Pump();
  }
  void Open(const char* mask, DWORD extraStyle = 0) {
    edit.ApplyMask(mask);
    ASSERT_TRUE(edit.CreateEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | extraStyle, 4, 4,
                              200, 24, host, reinterpret_cast<HMENU>(1000)));
    ::SetFocus(edit.m_hWnd);
    Pump();
  }
  // Steps separated by "|": t:TEXT types, k:KEY presses (back del ins left right home end),
  // c:N puts the caret at position N, s:A-B selects positions, p:TEXT pastes it, w:TEXT sets
  // the window text from outside, x:N sends character N, cut.
  void Run(const std::string& steps) {
    std::stringstream in(steps);
    std::string step;
    while (std::getline(in, step, '|')) {
      const std::string arg = step.size() > 2 ? step.substr(2) : "";
      if (step.rfind("t:", 0) == 0) {
        for (char32_t ch : orvex::Utf8ToUtf32(arg)) {  // one typed character at a time
          orvex::display::Text(orvex::Utf32ToUtf8(std::u32string(1, ch)).c_str());
          Pump();
        }
      } else if (step.rfind("k:", 0) == 0) {
        static const std::pair<const char*, UINT> kKeys[] = {{"back", VK_BACK}, {"del", VK_DELETE},
                                                             {"ins", VK_INSERT}, {"left", VK_LEFT},
                                                             {"right", VK_RIGHT}, {"home", VK_HOME},
                                                             {"end", VK_END}};
        for (const auto& [name, vk] : kKeys)
          if (arg == name) Press(vk);
      } else if (step.rfind("c:", 0) == 0) {
        edit.SelectPositions(std::stoi(arg), std::stoi(arg));
      } else if (step.rfind("s:", 0) == 0) {
        edit.SelectPositions(std::stoi(arg), std::stoi(arg.substr(arg.find('-') + 1)));
      } else if (step.rfind("p:", 0) == 0) {
        orvex::SetClipboardText(arg.c_str());
        Press('V', orvex::display::kCtrl);
      } else if (step.rfind("w:", 0) == 0) {
        edit.SetWindowText(arg.c_str());
      } else if (step.rfind("x:", 0) == 0) {
        edit.SendMessage(WM_CHAR, static_cast<WPARAM>(std::stoi(arg)), 1);
      } else if (step == "cut") {
        edit.SendMessage(WM_CUT);
      }
      Pump();
    }
  }

  Host hostWnd;
  HWND host = nullptr;
  CountingMask edit;
};

TEST_F(MaskedEngine, KeysWorkAlongTheInputPositions) {
  struct Case {
    const char* what;
    const char* mask;
    const char* fill;  // input set first (FillInput), "" for none
    const char* steps;
    const char* display;
    int caret;
    int refusals;
  } const cases[] = {
      {"a date typed whole", "####-##-##", "", "t:20240115", "2024-01-15", 10, 0},
      {"the caret jumps over a dash", "####-##-##", "", "t:2024", "2024-  -  ", 5, 0},
      {"a letter at a digit is refused", "###-####", "", "t:5a5", "55 -    ", 2, 1},
      {"backspace behind a literal", "###-####", "5551234", "c:4|k:back", "551-234 ", 2, 0},
      {"backspace at the start", "###", "123", "c:0|k:back", "123", 0, 0},
      {"insert pushes the last out", "###", "123", "c:0|t:9", "912", 1, 0},
      {"overwrite replaces", "###", "123", "c:0|k:ins|t:9", "923", 1, 0},
      {"typing over literals only", "###-###", "123456", "s:3-4|t:7", "123-456", 4, 1},
      {"delete moves right to an input", "###-###", "123456", "s:3-4|k:del", "123-56 ", 4, 0},
      {"delete at the end", "###", "123", "c:3|k:del", "123", 3, 0},
      {"backspace past a run of literals", "#---#", "12", "c:4|k:back", "2--- ", 0, 0},
      {"delete past a run of literals", "#---#", "12", "s:1-2|k:del", "1--- ", 4, 0},
      {"a selection is replaced", "###-###", "123456", "s:1-5|t:9", "195-6  ", 2, 0},
      {"backspace takes the selection", "###-###", "123456", "s:0-2|k:back", "345-6  ", 0, 0},
      {"upper and lower case kinds", ">><<", "", "t:abCD", "ABcd", 4, 0},
      {"letters or digits", "A?", "", "t:1|t:2|t:x", "1x", 2, 1},
      {"any character, accented and Korean", "&&&&", "", "t:é|t:한|x:127|x:9|t:!", "é한! ", 3, 1},
      {"home goes to the first input", "(###)", "12", "k:end|k:home", "(12 )", 1, 0},
      {"right skips a literal", "#-#", "12", "c:0|k:right", "1-2", 2, 0},
      {"left lands behind the previous input", "#-#", "12", "c:2|k:left", "1-2", 1, 0},
      {"paste skips what does not fit", "##-##", "", "p:12-34", "12-34", 5, 0},
      {"paste in the middle", "##-##", "1", "c:1|p:9x9", "19-9 ", 4, 0},
      {"text from outside with its literals", "###-####", "", "w:555-1234", "555-1234", 0, 0},
      {"text from outside without them", "###-####", "", "w:5551234", "555-1234", 0, 0},
      {"cut takes the selection out", "###-###", "123456", "s:0-2|cut", "345-6  ", 0, 0},
      {"an escaped and a lone backslash", "\\##\\", "7", "", "#7\\", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.mask);
    if (*c.fill) edit.FillInput(c.fill, 0, TRUE);
    edit.refusals = 0;
    Run(c.steps);
    EXPECT_EQ(edit.DisplayText(), c.display);
    EXPECT_EQ(WindowText(edit.m_hWnd), c.display);
    EXPECT_EQ(edit.CaretPosition(), c.caret);
    EXPECT_EQ(edit.refusals, c.refusals);
    edit.DestroyWindow();
  }
}

TEST_F(MaskedEngine, MaskTextAndInputTextComeBackFromThePositions) {
  Open("(###) ###-####");
  EXPECT_EQ(edit.MaskText(), "(###) ###-####");
  EXPECT_TRUE(edit.FillInput("0212345678", 0, TRUE));
  EXPECT_EQ(edit.DisplayText(), "(021) 234-5678");
  EXPECT_EQ(edit.InputText(), "0212345678");
  // Refused characters are skipped and reported; the rest still fills.
  EXPECT_FALSE(edit.FillInput("02x1", 0, TRUE));
  EXPECT_EQ(edit.InputText(), "021       ");
  // From a start index on, the input before it stays.
  EXPECT_TRUE(edit.FillInput("99", 1, TRUE));
  EXPECT_EQ(edit.InputText(), "099       ");
  // The locale's separators stand for ".", ",", ":" and "/".
  edit.ApplyMask("##/##:##");
  EXPECT_EQ(edit.DisplayText(), "  -  :  ");
  EXPECT_EQ(edit.MaskText(), "##/##:##");
}

TEST_F(MaskedEngine, AMaskLongerThanTwoHundredFiftySixPositionsIsCutWithALogLine) {
  LogCapture log;
  Open((std::string(300, '#') + "\\-").c_str());
  EXPECT_EQ(edit.GetPositionCount(), 256);
  EXPECT_EQ(edit.MaskText(), std::string(256, '#'));
  EXPECT_TRUE(log.Contains("longer than 256 positions")) << log.Text();
  // Typing at the front still shifts the whole input along the positions that are kept.
  edit.FillInput(std::string(256, '7').c_str(), 0, TRUE);
  Run("c:0|t:5|k:end|k:back");
  EXPECT_EQ(edit.InputText(), "5" + std::string(254, '7') + " ");
}

TEST_F(MaskedEngine, KoreanCompositionCommitsIntoAnAnyPosition) {
  Open("&&-##");
  orvex::display::Composition("ㅎ");
  Pump();
  orvex::display::Composition("하");
  Pump();
  orvex::display::Text("한");
  Pump();
  EXPECT_EQ(edit.DisplayText(), "한 -  ");
  EXPECT_EQ(edit.CaretPosition(), 1);
  // A Hangul syllable at a digit position is refused.
  edit.SelectPositions(3, 3);
  orvex::display::Text("국");
  Pump();
  EXPECT_EQ(edit.DisplayText(), "한 -  ");
  EXPECT_EQ(edit.refusals, 1);
}

TEST_F(MaskedEngine, AReadOnlyWindowTakesNoKeyAtAll) {
  Open("###", ES_READONLY);
  edit.FillInput("12", 0, TRUE);
  edit.SelectPositions(1, 1);
  Run("t:9|k:back|k:del|k:right|p:5");
  EXPECT_EQ(edit.DisplayText(), "12 ");
  EXPECT_EQ(edit.CaretPosition(), 1);
}

TEST_F(MaskedEngine, InternalUpdatesReportChangesAndOutsideTextDoesNot) {
  Open("##");
  hostWnd.changes = 0;
  Run("t:1");
  EXPECT_EQ(hostWnd.changes, 1);
  Run("w:34");
  EXPECT_EQ(hostWnd.changes, 1);
  EXPECT_EQ(edit.DisplayText(), "34");
}

TEST_F(MaskedEngine, WithoutAMaskItIsAPlainEdit) {
  Open("");
  Run("t:abc|k:back");
  EXPECT_EQ(WindowText(edit.m_hWnd), "ab");
  EXPECT_EQ(edit.InputText(), "ab");
}

}  // namespace
