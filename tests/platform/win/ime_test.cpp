// The layer's input-method path with a scripted framework in place of IBus or fcitx5: the order
// of commits, preedit and keys handed back, the syllable left behind when the focus moves,
// windows without an input context (passwords), the open status and the Hangul/Latin mode.
#include <string>

#include "platform/inputmethod.h"
#include "win_fixture.h"

using namespace wintest;
namespace display = orvex::display;
namespace ime = orvex::ime;

namespace {

// A two-set Hangul engine for three letters: g k s make 한; any other key commits the syllable
// and is handed back, as ibus-hangul does with its default event forwarding. A reset commits.
class ScriptedHangul : public ime::Framework {
 public:
  std::string preedit;
  int native = 1;
  int focusIns = 0, focusOuts = 0, resets = 0;
  std::vector<std::uint32_t> processed;

  const char* Name() const override { return "scripted"; }
  void SetEvents(ime::Events* events) override { m_events = events; }
  bool ProcessKey(const ime::KeyEvent& key) override {
    if (key.release) return false;
    processed.push_back(key.keysym);
    static const std::pair<std::uint32_t, const char*> kSteps[] = {{'g', "ㅎ"}, {'k', "하"}, {'s', "한"}};
    if (native == 1 && !(key.state & ime::kControlMask))
      for (auto [keysym, syllable] : kSteps)
        if (key.keysym == keysym) {
          preedit = syllable;
          m_events->Preedit(preedit);
          return true;
        }
    Flush();
    m_events->Forward(key);
    return true;
  }
  void FocusIn() override { ++focusIns; }
  void FocusOut() override { ++focusOuts; }
  void Reset() override {
    ++resets;
    Flush();
  }
  void SetCursorRect(const RECT&) override {}
  int NativeMode() override { return native; }
  void SetNativeMode(bool on) override { native = on ? 1 : 0; }
  void Dispatch() override {}

 private:
  void Flush() {
    if (preedit.empty()) return;
    m_events->Preedit("");
    m_events->Commit(preedit);
    preedit.clear();
  }
  ime::Events* m_events = nullptr;
};

class Ime : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    m_top = TopLevel(40, 30, 300, 200);
    m_a = Child(m_top, 1, 10, 10, 100, 80);
    m_b = Child(m_top, 2, 150, 10, 100, 80);
    SetFocus(m_a);
    auto engine = std::make_unique<ScriptedHangul>();
    m_engine = engine.get();
    display::UseInputMethod(std::move(engine));
    display::PumpUntilIdle();
    Log().clear();
  }
  void TearDown() override {
    display::UseInputMethod(nullptr);
    WinTest::TearDown();
  }
  // A key as the display delivers it: key-down, its text, key-up.
  void Type(UINT vk, const char* text = nullptr) {
    display::Key(vk, true);
    if (text) display::Text(text);
    display::Key(vk, false);
  }
  // What a window was typed: WM_CHAR characters, with "[key]" for a key-down of `key`.
  std::string Typed(HWND hwnd, UINT key = 0) {
    std::u32string out;
    for (const Entry& e : Log()) {
      if (e.hwnd != hwnd) continue;
      if (e.msg == WM_CHAR) out += static_cast<char32_t>(e.wp);
      if (key && e.msg == WM_KEYDOWN && e.wp == key) out += U"[key]";
    }
    return orvex::Utf32ToUtf8(out);
  }
  HWND m_top = nullptr, m_a = nullptr, m_b = nullptr;
  ScriptedHangul* m_engine = nullptr;
};

// A space typed right behind a syllable arrives after it, key and character alike.
TEST_F(Ime, CommitComesBeforeTheKeyTheFrameworkHandsBack) {
  Type('G', "g");
  Type('K', "k");
  Type('S', "s");
  Type(VK_SPACE, " ");
  Type('G', "g");
  Type('K', "k");
  display::PumpUntilIdle();
  EXPECT_EQ(Typed(m_a, VK_SPACE), "한[key] ");
  EXPECT_EQ(m_engine->preedit, "하");
  // Letters the framework took bring no characters of their own.
  EXPECT_EQ(Typed(m_a).find('g'), std::string::npos);
}

TEST_F(Ime, ControlKeysAndFunctionKeysStayKeys) {
  Type('G', "g");
  display::KeyPress('C', display::kCtrl);
  Type(VK_F5);
  Type(VK_BACK);
  display::PumpUntilIdle();
  EXPECT_EQ(Typed(m_a), "ㅎ\x03\b");
  std::vector<WPARAM> downs;
  for (const Entry& e : Log())
    if (e.hwnd == m_a && e.msg == WM_KEYDOWN) downs.push_back(e.wp);
  EXPECT_EQ(downs, (std::vector<WPARAM>{VK_LCONTROL, 'C', VK_F5, VK_BACK}));
}

// Clicking elsewhere mid-syllable: the syllable is committed where it was typed, before that
// window loses the focus, and the framework's own commit on reset reaches nobody.
TEST_F(Ime, FocusChangeLeavesTheSyllableInTheFirstWindow) {
  Type('G', "g");
  Type('K', "k");
  Type('S', "s");
  display::PumpUntilIdle();
  Log().clear();
  SetFocus(m_b);
  display::PumpUntilIdle();
  EXPECT_EQ(Typed(m_a), "한");
  EXPECT_EQ(Typed(m_b), "");
  auto a = MessagesOf(m_a, {WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_KILLFOCUS});
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a.back(), static_cast<UINT>(WM_KILLFOCUS));
  EXPECT_EQ(m_engine->resets, 1);
  Type('G', "g");
  Type(VK_SPACE, " ");
  display::PumpUntilIdle();
  EXPECT_EQ(Typed(m_b), "ㅎ ");
  EXPECT_EQ(Typed(m_a), "한");
}

// A window without an input context (a password edit) gets letters: the framework loses the
// focus and sees none of its keys; it gets the focus back with the next window that has one.
TEST_F(Ime, WindowWithoutContextTypesLettersPastTheFramework) {
  ImmAssociateContext(m_b, nullptr);
  EXPECT_EQ(ImmGetContext(m_b), nullptr);
  int focusIns = m_engine->focusIns;
  SetFocus(m_b);
  EXPECT_EQ(m_engine->focusOuts, 1);
  m_engine->processed.clear();
  Type('G', "g");
  Type('K', "k");
  display::PumpUntilIdle();
  EXPECT_EQ(Typed(m_b), "gk");
  EXPECT_TRUE(m_engine->processed.empty());
  SetFocus(m_a);
  EXPECT_EQ(m_engine->focusIns, focusIns + 1);
  Type('G', "g");
  Type(VK_SPACE, " ");
  display::PumpUntilIdle();
  EXPECT_EQ(Typed(m_a), "ㅎ ");
}

TEST_F(Ime, OpenStatusAndConversionModeReachTheFramework) {
  HIMC imc = ImmGetContext(m_a);
  DWORD conversion = 0, sentence = 0;
  ImmSetConversionStatus(imc, IME_CMODE_ALPHANUMERIC, IME_SMODE_NONE);
  EXPECT_EQ(m_engine->native, 0);
  m_engine->native = 1;  // the user pressed the Hangul key
  ASSERT_TRUE(ImmGetConversionStatus(imc, &conversion, &sentence));
  EXPECT_TRUE(conversion & IME_CMODE_NATIVE);
  int focusIns = m_engine->focusIns;
  ImmSetOpenStatus(imc, FALSE);
  EXPECT_EQ(m_engine->focusOuts, 1);
  Type('G', "g");
  display::PumpUntilIdle();
  EXPECT_EQ(Typed(m_a), "g");
  ImmSetOpenStatus(imc, TRUE);
  EXPECT_EQ(m_engine->focusIns, focusIns + 1);
  ImmReleaseContext(m_a, imc);
}

}  // namespace
