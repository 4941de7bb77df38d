// The controls this platform can only stand in for: the ActiveX wrapper keeps its hosted class,
// its common properties and its saved state (read and written back), and shows the class; and
// the web control where no page can be shown (no X display) and in the designer.
#include <vector>

#include "platform/htmlview.h"
#include "platform/static.h"
#include "StdActiveXWrap.h"
#include "StdWebCtrl.h"
#include "edit_form_fixture.h"
#include "support/LogCapture.h"

using namespace edit_test;

namespace {

TEST(ActiveXState, HexPairsDecodeUntilOneIsIncomplete) {
  struct Case {
    const char* text;
    std::vector<BYTE> bytes;
  } const cases[] = {
      {"4142", {0x41, 0x42}},
      {"00ff7F", {0x00, 0xFF, 0x7F}},
      {"414", {0x41}},        // a lone digit at the end is left
      {"41G242", {0x41}},     // reading stops at a pair that is not hexadecimal
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes;
    EXPECT_EQ(CStdActiveXWrap::DecodeState(c.text, bytes), static_cast<int>(c.bytes.size())) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

class Placeholders : public EditFormTest {};

TEST_F(Placeholders, TheActiveXWrapperKeepsItsClassPropertiesAndState) {
  LogCapture log;
  ASSERT_TRUE(Open("<Gauge Name=\"G\" Left=\"10\" Top=\"10\" Width=\"120\" Height=\"60\"><persist>4142</persist></Gauge>"
                   "<Dial Name=\"D\" Left=\"10\" Top=\"80\" Width=\"120\" Height=\"60\"><persist>4344</persist></Dial>",
                   "def F_OnLoad(self, arg):\n    G.Left = 40\n    D.Top = 100\n"));
  auto* gauge = Find<CStdActiveXWrap>("G");
  auto* dial = Find<CStdActiveXWrap>("D");
  ASSERT_TRUE(gauge && dial);
  EXPECT_EQ(gauge->GetClassName(), "Acme.Gauge.1");
  EXPECT_TRUE(gauge->GetControlType() & TYPE_ACTIVEX);
  // Scripts reach the common properties, with or without the persist option.
  EXPECT_EQ(gauge->GetRealRect().left(), 40);
  EXPECT_EQ(dial->GetRealRect().top(), 100);
  EXPECT_EQ(gauge->GetTypeInfo("BackColor"), nullptr);
  EXPECT_EQ(gauge->GetSavedState(), "4142");
  EXPECT_EQ(dial->GetSavedState(), "");  // Persist 0 takes no state
  // Saving writes the state back as it came.
  EXPECT_EQ(Written([&](CFile& f) { gauge->SaveXMLChild(f, 1); }), "\t<persist>4142</persist>\r\n");
  EXPECT_EQ(Written([&](CFile& f) { dial->SaveXMLChild(f, 1); }), "");
  CString shown;
  gauge->GetWindowText(shown);
  EXPECT_EQ(shown, "Acme.Gauge.1");
  EXPECT_TRUE(log.Contains("Acme.Gauge.1 is shown as a placeholder"));
}

// Without an X display no page can be shown: the control says so and starts nothing, and its
// address is still what scripts set (the pages themselves: tests/e2e/webview).
TEST_F(Placeholders, WithoutAnXDisplayTheWebControlSaysSoAndStartsNothing) {
  ASSERT_TRUE(Open("<Web Name=\"W\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"120\"/>",
                   "def F_OnLoad(self, arg):\n    W.URL = 'https://example.com/a?x=1&y=2'\n"));
  auto* web = Find<CStdWebCtrl>("W");
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(GetProp(*web, "URL"), "https://example.com/a?x=1&y=2");
  EXPECT_EQ(web->GetPageState(), CHtmlView::PageState::NoDisplay);
  EXPECT_EQ(web->GetHostProcessId(), 0);
  EXPECT_FALSE(::IsWindowVisible(web->GetBrowserWindow().GetSafeHwnd()));
}

TEST(WebControlDesign, TheDesignerShowsTheAddressSunkenAndCentred) {
  ScriptedForm design(false);
  HWND host = ::CreateWindowEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  CStdWebCtrl web;
  web.SetName("W");
  SetProp(web, "URL", "https://example.com/first");  // before the window: only stored
  ASSERT_TRUE(web.Create(host, &design.form, 1000));
  char className[32] = "";
  ::GetClassName(web.GetHwnd(), className, sizeof className);
  EXPECT_STREQ(className, "Static");
  const LONG_PTR style = ::GetWindowLongPtr(web.GetHwnd(), GWL_STYLE);
  EXPECT_EQ(style & (SS_SUNKEN | SS_CENTER), SS_SUNKEN | SS_CENTER);
  CString shown;
  web.GetWindowText(shown);
  EXPECT_EQ(shown, "https://example.com/first");
  SetProp(web, "URL", "https://example.com");
  web.GetWindowText(shown);
  EXPECT_EQ(shown, "https://example.com");
  EXPECT_EQ(web.GetHostProcessId(), 0);
  web.DestroyWindow();
  ::DestroyWindow(host);
}

}  // namespace
