// The controls this platform can only stand in for: the ActiveX wrapper keeps its hosted class,
// its common properties and its saved state (read and written back), and shows the class; the
// web control keeps its URL and history and opens web addresses, and nothing else, in the
// desktop's browser.
#include <vector>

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

class WebControl : public EditFormTest {
 protected:
  void SetUp() override {
    EditFormTest::SetUp();
    CStdWebCtrl::SetOpener([this](const CString& url) {
      opened.push_back(url);
      return TRUE;
    });
  }
  void TearDown() override {
    CStdWebCtrl::SetOpener(nullptr);
    EditFormTest::TearDown();
  }
  std::vector<CString> opened;
};

TEST_F(WebControl, ItKeepsItsAddressesAndOpensWebOnesInTheBrowser) {
  ASSERT_TRUE(Open("<Web Name=\"W\" Left=\"10\" Top=\"10\" Width=\"300\" Height=\"120\"/>"
                   "<Edit Name=\"Go\" Top=\"200\" WhenEnterMoveToNext=\"0\"/>",
                   "def Go_OnEnter(self):\n    W.URL = 'https://example.com/b'\n    W.GoBack()\n"));
  auto* web = Find<CStdWebCtrl>("W");
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->GetHistory(), std::vector<CString>{"about:blank"});
  SetProp(*web, "URL", "https://example.com/a?x=1&y=2");
  Focus(form->FindControl("Go"));
  Press(VK_RETURN);
  EXPECT_EQ(web->GetHistory().size(), 3u);
  EXPECT_EQ(GetProp(*web, "URL"), "https://example.com/a?x=1&y=2");
  // A click on the address opens it; Enter too.
  Pump();
  CRect client;
  web->GetClientRect(&client);
  orvex::display::Click(web->GetHwnd(), client.CenterPoint().x, client.CenterPoint().y + 6);
  Pump();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.com/a?x=1&y=2");
  Focus(web);
  Press(VK_RETURN);
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(WebControl, OnlyWebAddressesReachTheBrowser) {
  LogCapture log;
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "about:blank", "http://", "-x",
                          "https://a b", "https://a\"b", "ftp://host/file"})
    EXPECT_FALSE(CStdWebCtrl::IsWebAddress(url)) << url;
  for (const char* url : {"http://localhost:8080/x", "HTTPS://Example.com"})
    EXPECT_TRUE(CStdWebCtrl::IsWebAddress(url)) << url;
  ASSERT_TRUE(Open("<Web Name=\"W\" Width=\"200\" Height=\"100\" URL=\"file:///etc/passwd\"/>"));
  EXPECT_FALSE(Find<CStdWebCtrl>("W")->OpenInBrowser());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.Contains("file:///etc/passwd is not a web address"));
}

TEST(WebControlDesign, TheDesignerShowsTheAddressAndNavigatesNowhere) {
  ScriptedForm design(false);
  HWND host = ::CreateWindowEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  CStdWebCtrl web;
  web.SetName("W");
  ASSERT_TRUE(web.Create(host, &design.form, 1000));
  SetProp(web, "URL", "https://example.com");
  CString shown;
  web.GetWindowText(shown);
  EXPECT_EQ(shown, "https://example.com");
  EXPECT_TRUE(web.GetHistory().empty());
  web.DestroyWindow();
  ::DestroyWindow(host);
}

}  // namespace
