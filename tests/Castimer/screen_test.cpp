// A screen of the real browser as a user handles it, in this process: zoom from the system menu
// and back, the message strip under the form, the system menu after raising another screen,
// floating a screen out and attaching it back, the non-MDI mode that the configuration asks for,
// and the keys and right clicks that reach the controls of a form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "BrowserMessages.h"
#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "FontRes.h"
#include "IScript.h"
#include "Memory/MemoryImpl.h"
#include "ResourceFactory.h"
#include "ShChart.h"
#include "ShSheetPager.h"
#include "api/Application.h"
#include "CtrlBase.h"
#include "platform/input.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/clipboard.h"
#include "platform/datetime.h"
#include "platform/display.h"
#include "platform/edit.h"
#include "platform/menu.h"
#include "platform/testhook.h"
#include "platform/win.h"
#include "platform/xmldocument.h"
#include "support/ChartTexts.h"

namespace fs = std::filesystem;

namespace {

constexpr char kChannelTitle[] = "Castimer screen test channel manager";

using castimer_test::App;
using castimer_test::Children;
using castimer_test::CloseBrowser;
using castimer_test::Pump;
using castimer_test::SetApplicationValue;
using castimer_test::StartOffline;

CString WindowText(HWND window) {
  char text[64] = "";
  ::GetWindowText(window, text, sizeof text);
  return text;
}

CRect WindowRectOf(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

// The open form with this TR code, wherever it is shown.
IFormCtrl* OpenForm(const char* code) {
  CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication() ? GetApplication()->GetForms() : nullptr;
  for (INT_PTR i = 0; forms && i < forms->GetSize(); ++i)
    if ((*forms)[i]->GetTrCode() == code) return (*forms)[i];
  return nullptr;
}

// Right-clicks a point of `window` and picks the item at `position` of the menu that pops up.
void PickFromContextMenu(HWND window, int x, int y, int position) {
  orvex::test::PushAnswer([position](HWND) {
    RECT item;
    HWND popup = orvex::test::OpenMenuWindow();
    if (popup && orvex::test::GetMenuItemRectInWindow(popup, position, &item))
      orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  });
  orvex::display::MouseButton(window, x, y, 3, true);
  orvex::display::MouseButton(window, x, y, 3, false);
  Pump();
}

std::string LineText(HWND line, int index) {
  const LRESULT length = ::SendMessage(line, CB_GETLBTEXTLEN, index, 0);
  if (length < 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::SendMessage(line, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

CRect RectIn(HWND window, HWND parent) {
  CRect rect = WindowRectOf(window);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// A screen in a form dialog of its own has the message line it has in a frame: under the form,
// across the dialog, with its label; a line the form sends shows on top, stamped with the time.
// The picture of the dialog goes to `picture`.
void ExpectMessageLineInDialog(HWND dialog, IFormCtrl* form, const char* picture) {
  const HWND line = ::GetDlgItem(dialog, 101);
  ASSERT_NE(line, nullptr) << "no message line";
  char kind[32] = "";
  ::GetClassName(line, kind, sizeof kind);
  EXPECT_STREQ(kind, "ComboBox");
  EXPECT_TRUE(::IsWindowVisible(line));
  CRect client;
  ::GetClientRect(dialog, &client);
  const int strip = CCastimerView::kMessageStrip;
  EXPECT_EQ(RectIn(form->GetFormHwnd(), dialog), CRect(0, 0, client.right, client.bottom - strip));
  const CRect at = RectIn(line, dialog);
  EXPECT_EQ(at.TopLeft(), CPoint(60, client.bottom - strip));
  EXPECT_EQ(at.right, client.right - 4);

  const LRESULT before = ::SendMessage(line, CB_GETCOUNT, 0, 0);
  form->AddLogMessage("Order 17 accepted");
  Pump();
  EXPECT_EQ(::SendMessage(line, CB_GETCOUNT, 0, 0), before + 1);
  EXPECT_TRUE(std::regex_match(LineText(line, 0), std::regex(R"(\[\d\d:\d\d:\d\d\] Order 17 accepted)")))
      << LineText(line, 0);
  EXPECT_EQ(::SendMessage(line, CB_GETCURSEL, 0, 0), 0);

  // The label "Message" is written on the strip, in the form's colour.
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::unique_ptr<CSurface> shot = orvex::display::Capture(dialog, true);
  ASSERT_TRUE(shot);
  shot->SavePng(picture);
  const COLORREF back = form->GetBackColor();
  int ink = 0, strange = 0;
  for (int y = client.bottom - strip; y < client.bottom; ++y)
    for (int x = 0; x < 58; ++x) {
      const COLORREF at = shot->GetPixel(x, y);
      if (at == back) continue;
      (x >= 4 && y < client.bottom - 4 ? ink : strange)++;
    }
  EXPECT_GT(ink, 20) << "the label is drawn";
  EXPECT_EQ(strange, 0) << "the strip is the form's colour around it";
}

class ScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("screen-install", kChannelTitle));
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerScreenTestChannel", kChannelTitle);
    // Each test starts the browser anew, which loads the configuration again: the stand-in's
    // title must be there, or the application would start a real channel manager.
    SetApplicationValue("Brevant", kChannelTitle);
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
  }

  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }

  // Opens the screen and floats it out of the desktop by its system command; null when either fails.
  static IFormCtrl* FloatedScreen(CMainFrame* main, const char* code) {
    CChildFrame* frame = main->OpenFormByTrCode(code, nullptr, 100);
    if (!frame) return nullptr;
    frame->SendMessage(WM_SYSCOMMAND, CChildFrame::ID_FLOATING);
    Pump();
    return OpenForm(code);
  }

  static HWND s_channel;
};
HWND ScreenTest::s_channel = nullptr;

TEST_F(ScreenTest, ZoomFromTheSystemMenuAndBackLeavesTheFrameAsOpened) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  for (const char* code : {"0103", "0101"}) {
    SCOPED_TRACE(code);
    CChildFrame* frame = main->OpenFormByTrCode(code, nullptr, 100);
    ASSERT_NE(frame, nullptr);
    Pump();
    CCastimerView* view = frame->GetFormView();
    const HWND form = view->GetForm()->GetFormHwnd();
    const int top = view->GetGroupTabs().m_hWnd ? CCastimerView::kTabHeight : 0;
    const CRect opened = WindowRectOf(frame->m_hWnd);
    const CRect formOpened = WindowRectOf(form);
    RECT designed{};
    view->GetForm()->FindControl(nullptr)->GetRect(&designed);
    EXPECT_EQ(formOpened.Size(), CRect(designed).Size()) << "the form opens at its own size";
    for (int zoom : {120, 80, 90, 110, 100}) {
      frame->SendMessage(WM_SYSCOMMAND, 91000 + static_cast<UINT>(zoom));
      Pump();
      EXPECT_EQ(view->GetZoom(), zoom);
      // The frame holds the zoomed form exactly: no gap beside or under it.
      CRect client;
      view->GetClientRect(&client);
      const CRect shown = WindowRectOf(form);
      EXPECT_EQ(client.Width(), shown.Width()) << zoom;
      EXPECT_EQ(client.Height(), shown.Height() + top + CCastimerView::kMessageStrip) << zoom;
      if (zoom != 100) {
        EXPECT_NE(shown.Width(), formOpened.Width()) << zoom;
      }
    }
    EXPECT_EQ(WindowRectOf(frame->m_hWnd), opened);
    EXPECT_EQ(WindowRectOf(form).Size(), formOpened.Size());

    // The same with Ctrl and the wheel over the form, 5 % a notch: 120 %, 80 %, back to 100 %.
    auto wheel = [&](int notches) {
      orvex::display::Key(VK_CONTROL, true);
      for (int i = 0; i < std::abs(notches); ++i) {
        CRect client;
        ::GetClientRect(form, &client);
        orvex::display::Wheel(form, client.Width() / 2, client.Height() / 2, notches > 0 ? 1 : -1);
        Pump();
      }
      orvex::display::Key(VK_CONTROL, false);
      Pump();
    };
    for (auto [notches, zoom] : {std::pair{4, 120}, std::pair{-8, 80}, std::pair{4, 100}}) {
      wheel(notches);
      EXPECT_EQ(view->GetZoom(), zoom);
      CRect client;
      view->GetClientRect(&client);
      const CRect shown = WindowRectOf(form);
      EXPECT_EQ(client.Width(), shown.Width()) << zoom;
      EXPECT_EQ(client.Height(), shown.Height() + top + CCastimerView::kMessageStrip) << zoom;
      if (zoom == 120) {
        EXPECT_NEAR(shown.Width(), formOpened.Width() * 6 / 5, 2);
        std::unique_ptr<CSurface> shot = orvex::display::Capture(frame->m_hWnd);
        ASSERT_TRUE(shot);
        shot->SavePng((std::string("zoom-120-") + code + ".png").c_str());
      }
    }
    EXPECT_EQ(WindowRectOf(frame->m_hWnd), opened);
    EXPECT_EQ(WindowRectOf(form).Size(), formOpened.Size());
  }
  CloseBrowser();
}

TEST_F(ScreenTest, MessageStripLabelTakesTheThemesFontAndColour) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  CChildFrame* frame = main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  CCastimerView* view = frame->GetFormView();
  // The night colours: light text on a dark strip, so the label's colour shows.
  ASSERT_TRUE(CResourceFactory::OnThemeChange("Resource1"));
  const COLORREF text = CResourceFactory::GetColor(1);
  ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::unique_ptr<CSurface> shot = orvex::display::Capture(view->m_hWnd);
  CResourceFactory::OnThemeChange("Resource");
  ASSERT_TRUE(shot);
  shot->SavePng("message-strip-night.png");
  CRect client;
  view->GetClientRect(&client);
  const COLORREF back = view->GetForm()->GetBackColor();
  // Text pixels lie between the strip's colour and the text colour, most of them close to it.
  int nearText = 0;
  for (int y = client.bottom - CCastimerView::kMessageStrip; y < client.bottom - 4; ++y)
    for (int x = 4; x < 56; ++x) {
      const COLORREF at = shot->GetPixel(x, y);
      nearText += std::abs(GetRValue(at) - GetRValue(text)) < 40 && std::abs(GetGValue(at) - GetGValue(text)) < 40 &&
                  std::abs(GetBValue(at) - GetBValue(text)) < 40;
    }
  EXPECT_NE(back, text);
  EXPECT_GT(nearText, 10) << "the label is drawn in theme colour 1";
  // The label's font is the view's (theme font 0), as is the message line's.
  CFontRes themeFont;
  themeFont.FromID(0);
  LOGFONT wanted{}, line{};
  themeFont.GetLogFont(&wanted);
  ASSERT_NE(view->GetMessageLine().GetFont(), nullptr);
  view->GetMessageLine().GetFont()->GetLogFont(&line);
  EXPECT_STREQ(line.lfFaceName, wanted.lfFaceName);
  EXPECT_EQ(line.lfHeight, wanted.lfHeight);
  CloseBrowser();
}

TEST_F(ScreenTest, AFloatedScreenComesBackFromItsContextMenu) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  IFormCtrl* form = FloatedScreen(main, "0103");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(Children(main).empty());
  const HWND window = form->GetFormHwnd();
  const HWND dialog = ::GetAncestor(window, GA_ROOT);
  ASSERT_NE(dialog, main->m_hWnd);
  // The system command stays; the screen's own menu offers it first, where a user reaches it.
  EXPECT_NE(::GetMenuState(::GetSystemMenu(dialog, FALSE), 21403, MF_BYCOMMAND), static_cast<UINT>(-1));
  CRect client;
  ::GetClientRect(window, &client);
  PickFromContextMenu(window, client.right - 20, client.bottom - 20, 0);
  orvex::display::PumpUntil([&] { Pump(); return !Children(main).empty(); }, 5000);
  ASSERT_EQ(Children(main).size(), 1u);
  EXPECT_FALSE(::IsWindow(dialog));
  EXPECT_EQ(Children(main)[0]->GetFormView()->GetForm(), form);
  EXPECT_EQ(::GetAncestor(window, GA_ROOT), main->m_hWnd);
  CloseBrowser();
}

// A screen floated out of the desktop belongs to the main window, and the main window's Window
// menu lists it after its own commands: a user who lost it behind other windows finds it there.
TEST_F(ScreenTest, TheWindowMenuFindsAFloatedScreen) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  IFormCtrl* form = FloatedScreen(main, "0103");
  ASSERT_NE(form, nullptr);
  const HWND dialog = ::GetAncestor(form->GetFormHwnd(), GA_ROOT);
  ASSERT_NE(dialog, main->m_hWnd);
  EXPECT_EQ(::GetWindow(dialog, GW_OWNER), main->m_hWnd);
  char title[64] = "";
  ::GetWindowText(dialog, title, sizeof title);
  main->SetActiveWindow();
  Pump();
  ASSERT_EQ(::GetActiveWindow(), main->m_hWnd);

  const HMENU bar = ::GetMenu(main->m_hWnd);
  int windowMenu = -1;
  for (int i = 0; i < ::GetMenuItemCount(bar) && windowMenu < 0; ++i) {
    char text[32] = "";
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (CString(text) == "&Window") windowMenu = i;
  }
  RECT item;
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(main->m_hWnd, windowMenu, &item));
  std::vector<std::string> entries;
  orvex::test::PushAnswer([&](HWND) {
    const HWND popup = orvex::test::OpenMenuWindow();
    const auto menu = reinterpret_cast<HMENU>(popup ? ::SendMessage(popup, MN_GETHMENU, 0, 0) : 0);
    int floated = -1;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
      char text[64] = "";
      ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      entries.emplace_back(text);
      if (CString(text) == title) floated = i;
    }
    RECT entry;
    if (floated >= 0 && orvex::test::GetMenuItemRectInWindow(popup, floated, &entry))
      orvex::display::Click(popup, (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
  });
  orvex::display::Click(main->m_hWnd, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  orvex::display::PumpUntil([&] { Pump(); return ::GetActiveWindow() == dialog; }, 5000);
  // The menu's own commands, a separator, then the floated screen.
  ASSERT_GE(entries.size(), 6u);
  EXPECT_EQ(entries[0], "&Cascade");
  EXPECT_EQ(entries[3], "&Dual Screen Maximize\tCtrl+Shift+F11");
  EXPECT_EQ(entries[4], "");
  EXPECT_EQ(entries[5], title);
  EXPECT_EQ(::GetActiveWindow(), dialog) << "the chosen screen comes to the front";
  ::SendMessage(dialog, WM_CLOSE, 0, 0);
  Pump();
  CloseBrowser();
}

// The user floats a screen from its caption's menu: the dialog it floats in keeps the screen's
// message line with what it said, and the lines go back with the screen into a frame.
TEST_F(ScreenTest, AFloatedScreenKeepsItsMessageLine) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  CChildFrame* frame = main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  IFormCtrl* form = frame->GetFormView()->GetForm();
  form->AddLogMessage("Order 16 sent");
  const CRect framed = WindowRectOf(frame->m_hWnd);
  std::string first;
  orvex::test::PushAnswer([&](HWND) {
    const HWND popup = orvex::test::OpenMenuWindow();
    const auto menu = reinterpret_cast<HMENU>(popup ? ::SendMessage(popup, MN_GETHMENU, 0, 0) : 0);
    char text[64] = "";
    if (menu) ::GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
    first = text;
    RECT item;
    if (orvex::test::GetMenuItemRectInWindow(popup, 0, &item))
      orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
  });
  orvex::display::MouseButtonScreen(framed.left + 80, framed.top + 10, 3, true);
  orvex::display::MouseButtonScreen(framed.left + 80, framed.top + 10, 3, false);
  orvex::display::PumpUntil([&] { Pump(); return Children(main).empty(); }, 5000);
  EXPECT_EQ(first, "Floating Window");
  ASSERT_TRUE(Children(main).empty()) << "the screen did not float";
  const HWND dialog = ::GetAncestor(form->GetFormHwnd(), GA_ROOT);
  ASSERT_NE(dialog, main->m_hWnd);
  EXPECT_EQ(WindowRectOf(dialog).TopLeft(), framed.TopLeft()) << "it floats where its frame was";
  const HWND line = ::GetDlgItem(dialog, 101);
  EXPECT_NE(LineText(line, 0).find("] Order 16 sent"), std::string::npos) << LineText(line, 0);
  ExpectMessageLineInDialog(dialog, form, "floated-screen.png");

  CRect client;
  ::GetClientRect(form->GetFormHwnd(), &client);
  PickFromContextMenu(form->GetFormHwnd(), client.right - 20, client.bottom - 20, 0);
  orvex::display::PumpUntil([&] { Pump(); return !Children(main).empty(); }, 5000);
  ASSERT_EQ(Children(main).size(), 1u);
  CMessageLineCombo& back = Children(main)[0]->GetFormView()->GetMessageLine();
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_NE(LineText(back.m_hWnd, 0).find("] Order 17 accepted"), std::string::npos) << LineText(back.m_hWnd, 0);
  EXPECT_NE(LineText(back.m_hWnd, 1).find("] Order 16 sent"), std::string::npos) << LineText(back.m_hWnd, 1);
  EXPECT_EQ(LineText(back.m_hWnd, 2), "Ready");
  EXPECT_EQ(back.GetCurSel(), 0);
  CloseBrowser();
}

// Without the desktop the browser is a strip and its screens are dialogs of their own; they end
// with it, and the next start with the desktop has the window the user left there.
TEST_F(ScreenTest, NonMdiModeFromTheConfigurationOpensScreensAsDialogs) {
  ASSERT_TRUE(StartOffline());
  GetMainFrame()->SetWindowPos(nullptr, 30, 40, 700, 500, SWP_NOZORDER);
  const CRect withDesktop = WindowRectOf(GetMainFrame()->m_hWnd);
  CloseBrowser();

  SetApplicationValue("MDI", "no");
  ASSERT_TRUE(StartOffline());
  SetApplicationValue("MDI", "");
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->IsMDIMode());
  // The main window is a strip across the top of the screen: its menu, and its bars one under
  // the other down to its bottom edge, with no pane and no band of desktop among them.
  CRect strip, client;
  main->GetWindowRect(&strip);
  main->GetClientRect(&client);
  EXPECT_EQ(strip.TopLeft(), CPoint(0, 0));
  EXPECT_EQ(strip.Width(), ::GetSystemMetrics(SM_CXSCREEN));
  EXPECT_FALSE(main->GetStyle() & (WS_THICKFRAME | WS_MAXIMIZEBOX));
  EXPECT_EQ(main->GetMenuTree().m_hWnd, nullptr);
  EXPECT_EQ(main->GetUserMenuTree().m_hWnd, nullptr);
  // The visible bars, top down, after checking that they fill the client area without a gap.
  auto stripOfBars = [&] {
    main->GetClientRect(&client);
    std::vector<CRect> bars;
    for (HWND child = ::GetWindow(main->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      const CRect at = RectIn(child, main->m_hWnd);
      if (child == main->m_hWndMDIClient) EXPECT_LE(at.Height(), 0) << "the desktop shows";
      else if (::IsWindowVisible(child) && !at.IsRectEmpty()) bars.push_back(at);
    }
    std::sort(bars.begin(), bars.end(), [](const CRect& a, const CRect& b) { return a.top < b.top; });
    int covered = 0;
    for (const CRect& bar : bars) {
      EXPECT_LE(bar.top, covered) << "a gap above the bar at " << bar.top;
      EXPECT_EQ(bar.Width(), client.Width());
      covered = std::max(covered, static_cast<int>(bar.bottom));
    }
    EXPECT_EQ(covered, client.Height());
    return bars;
  };
  const std::vector<CRect> bars = stripOfBars();
  EXPECT_GE(bars.size(), 2u) << "the tool bar and the status bar";
  // The user hides the tool bar from the View menu, and shows it again: the strip follows.
  auto toggleToolBar = [&] {
    const HWND frame = main->m_hWnd;
    HMENU menu = ::GetMenu(frame);
    int view = -1;
    for (int i = 0; i < ::GetMenuItemCount(menu) && view < 0; ++i) {
      char text[32] = "";
      ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (CString(text) == "&View") view = i;
    }
    RECT item;
    ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(frame, view, &item));
    orvex::test::PushAnswer([](HWND) {
      RECT entry;
      HWND popup = orvex::test::OpenMenuWindow();
      if (popup && orvex::test::GetMenuItemRectInWindow(popup, 0, &entry))
        orvex::display::Click(popup, (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    });
    orvex::display::Click(frame, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    Pump();
  };
  const int withToolBar = WindowRectOf(main->m_hWnd).Height();
  toggleToolBar();
  EXPECT_EQ(stripOfBars().size(), bars.size() - 1) << "the tool bar is hidden";
  EXPECT_LT(WindowRectOf(main->m_hWnd).Height(), withToolBar);
  toggleToolBar();
  EXPECT_EQ(stripOfBars().size(), bars.size());
  EXPECT_EQ(WindowRectOf(main->m_hWnd).Height(), withToolBar);
  ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  orvex::display::CapturePng(main->m_hWnd, "non-mdi-main.png");
  // The user types the screen's code into the box on the strip.
  orvex::display::KeyPress(VK_F12);
  Pump();
  orvex::display::Text("0103");
  Pump();
  EXPECT_TRUE(Children(main).empty());
  IFormCtrl* form = OpenForm("0103");
  ASSERT_NE(form, nullptr);
  const HWND dialog = ::GetAncestor(form->GetFormHwnd(), GA_ROOT);
  EXPECT_NE(dialog, main->m_hWnd);
  EXPECT_TRUE(::IsWindowVisible(dialog));
  EXPECT_EQ(LineText(::GetDlgItem(dialog, 101), 0), "Ready");
  ExpectMessageLineInDialog(dialog, form, "non-mdi-screen.png");
  CloseBrowser();
  EXPECT_FALSE(::IsWindow(dialog)) << "the screen outlives the browser";

  ASSERT_TRUE(StartOffline());
  EXPECT_EQ(WindowRectOf(GetMainFrame()->m_hWnd), withDesktop);
  CloseBrowser();
}

// A screen whose script closes its form goes alone: the browser stays and asks nothing.
TEST_F(ScreenTest, AScreensScriptClosesTheScreenNotTheBrowser) {
  std::ofstream(fs::path("Form") / "Closing.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<Form Name=\"Closing\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"60\" ScriptLanguage=\"0\">\n"
      << "<controls>\n<self>\n<Button Name=\"Go\" Left=\"8\" Top=\"8\" Width=\"80\" Height=\"24\" Text=\"Go\"></Button>\n"
      << "</self>\n</controls>\n<script><![CDATA[def Go_OnClick(self):\n    Closing.Close(True, 'done')\n]]></script>\n</Form>\n";
  std::ifstream in("Data/MainMenu.xml");
  std::string menu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  if (menu.find("0805") == std::string::npos) {
    menu.insert(menu.rfind("</MainMenu>"), "  <Folder Title=\"Closing\">\n    <Item TrCode=\"0805\" Title=\"Closing\" "
                                             "File=\"Closing.xml\" Kind=\"1\"/>\n  </Folder>\n");
    std::ofstream("Data/MainMenu.xml", std::ios::trunc) << menu;
  }
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  Pump();
  orvex::test::TakeMessageBoxTexts();
  CChildFrame* frame = main->OpenFormByTrCode("0805", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  const HWND go = frame->GetFormView()->GetForm()->FindControl("Go")->GetHwnd();
  orvex::display::Click(go, 20, 10);
  orvex::display::PumpUntil([&] { Pump(); return Children(main).empty(); }, 5000);
  EXPECT_TRUE(Children(main).empty()) << "the screen stays";
  EXPECT_TRUE(::IsWindow(main->m_hWnd));
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty()) << "the browser asked to end";
  CloseBrowser();
}

// A single-copy screen opened again from another virtual screen comes to that screen, and its
// system menu says so.
TEST_F(ScreenTest, ARaisedScreensSystemMenuNamesTheScreenItIsOn) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  CChildFrame* frame = main->OpenFormByTrCode("0101", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  main->ShowVirtualScreen(2);
  EXPECT_FALSE(frame->IsWindowVisible());
  EXPECT_EQ(main->OpenFormByTrCode("0101", nullptr, 100), nullptr) << "raised, not opened again";
  EXPECT_TRUE(frame->IsWindowVisible());
  HMENU system = ::GetSystemMenu(frame->m_hWnd, FALSE);
  for (int screen = 1; screen <= 4; ++screen) {
    const UINT state = ::GetMenuState(system, CChildFrame::ID_SCREEN_1 + 10 * static_cast<UINT>(screen - 1), MF_BYCOMMAND);
    EXPECT_EQ((state & MF_CHECKED) != 0, screen == 2) << screen;
    EXPECT_EQ((state & MF_GRAYED) != 0, screen == 2) << screen;
  }
  CloseBrowser();
}

// The shipped order-entry and quote screens are worked by keys: the first field has the focus
// when the screen opens, Tab and Enter walk the fields in order, Enter on a button presses it.
TEST_F(ScreenTest, OrderEntryAndQuoteScreensWorkByKeys) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  auto focused = [&](CChildFrame* frame) {
    IFormCtrl* form = frame->GetFormView()->GetForm();
    for (HWND w = ::GetFocus(); w; w = ::GetParent(w))
      for (const char* name : {"Symbol", "Price", "Quantity", "Market", "Buy", "Order", "Code", "Send", "Name"})
        if (CCtrlBase* control = form->FindControl(name); control && control->GetHwnd() == w) return std::string(name);
    return std::string("<other>");
  };
  auto press = [](unsigned key) {
    orvex::display::KeyPress(key);
    Pump();
  };
  CChildFrame* order = main->OpenFormByTrCode("0105", nullptr, 100);
  ASSERT_NE(order, nullptr);
  Pump();
  EXPECT_EQ(focused(order), "Symbol");
  press(VK_RETURN);
  EXPECT_EQ(focused(order), "Price");
  press(VK_TAB);
  EXPECT_EQ(focused(order), "Quantity");
  press(VK_RETURN);
  EXPECT_EQ(focused(order), "Market");
  press(VK_RETURN);
  EXPECT_EQ(focused(order), "Buy");

  CChildFrame* quote = main->OpenFormByTrCode("0301", nullptr, 100);
  ASSERT_NE(quote, nullptr);
  Pump();
  EXPECT_EQ(focused(quote), "Code");
  press(VK_RETURN);
  EXPECT_EQ(focused(quote), "Code") << "Enter asks for the code and leaves the focus on it";
  // Back on the order screen, its field keeps the focus it had.
  main->MDIActivate(order);
  Pump();
  EXPECT_EQ(focused(order), "Buy");
  CloseBrowser();
}

// A code typed whole into the TR-code box opens its screen at its last character; the Enter the
// user presses after it is spent there and leaves the screen's first field focused. The next
// Enter is the screen's again.
TEST_F(ScreenTest, TheEnterAfterATypedCodeStaysWithTheBox) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  auto focusedIs = [&](const char* name) {
    const std::vector<CChildFrame*> children = Children(main);
    if (children.size() != 1) return false;
    CCtrlBase* control = children[0]->GetFormView()->GetForm()->FindControl(name);
    for (HWND w = ::GetFocus(); control && w; w = ::GetParent(w))
      if (w == control->GetHwnd()) return true;
    return false;
  };
  orvex::display::KeyPress(VK_F12);
  Pump();
  orvex::display::Text("0105");
  Pump();
  ASSERT_TRUE(focusedIs("Symbol"));
  orvex::display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_TRUE(focusedIs("Symbol"));
  orvex::display::KeyPress(VK_RETURN);
  Pump();
  EXPECT_TRUE(focusedIs("Price"));
  CloseBrowser();
}

// The shipped caption-less dialog sample: its button opens the note, whose body drags it, and
// the note's Close answers the screen.
TEST_F(ScreenTest, TheCaptionlessNoteSampleIsDraggedByItsBody) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  // The place kept from a non-MDI run is a strip too low to show the screen's button.
  main->MoveWindow(0, 0, 900, 700);
  orvex::display::KeyPress(VK_F12);
  Pump();
  orvex::display::Text("0903");
  Pump();
  IFormCtrl* screen = OpenForm("0903");
  ASSERT_NE(screen, nullptr);
  CCtrlBase* button = screen->FindControl("ShowNote");
  ASSERT_NE(button, nullptr);
  namespace display = orvex::display;
  CRect opened, dragged;
  HWND body = nullptr;
  bool captionless = false;
  orvex::test::PushAnswer(orvex::ModalAction([&](HWND dialog) {
    opened = WindowRectOf(dialog);
    captionless = (::GetWindowLong(dialog, GWL_STYLE) & WS_CAPTION) != WS_CAPTION;
    body = ::ChildWindowFromPoint(dialog, POINT{20, 100});
    display::MouseButton(body, 5, 5, 1, true);
  }));
  for (int step = 1; step <= 4; ++step)
    orvex::test::PushAnswer(orvex::ModalAction([&](HWND) { display::MouseMove(body, 35, 25); }));
  orvex::test::PushAnswer(orvex::ModalAction([&](HWND) { display::MouseButton(body, 5, 5, 1, false); }));
  orvex::test::PushAnswer(orvex::ModalAction([&](HWND dialog) {
    dragged = WindowRectOf(dialog);
    RECT close;
    HWND closeButton = nullptr;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) {
          char text[16] = "";
          ::GetWindowText(child, text, sizeof text);
          if (std::strcmp(text, "Close") != 0) return TRUE;
          *reinterpret_cast<HWND*>(out) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&closeButton));
    ::GetClientRect(closeButton, &close);
    display::Click(closeButton, close.right / 2, close.bottom / 2);
  }));
  RECT area;
  ::GetClientRect(button->GetHwnd(), &area);
  display::Click(button->GetHwnd(), area.right / 2, area.bottom / 2);
  Pump();
  EXPECT_TRUE(captionless);
  // The body moves with the window: each move to the same point of it is one more step.
  EXPECT_EQ(dragged.TopLeft(), opened.TopLeft() + CSize(4 * 30, 4 * 20));
  EXPECT_STREQ(screen->FindControl("Answer")->GetTypeInfo("Text")->GetPropText(screen->FindControl("Answer")),
               "The note said: closed");
  CloseBrowser();
}

// The gallery's date control, its calendar dropped by a click on its button: the calendar takes
// the keys a user moves the day with, Enter takes the day and Esc keeps the date as it was; none
// of them reaches the screen (Down would move the focus on, Esc would close the screen).
TEST_F(ScreenTest, TheDroppedCalendarOfAFormsDateTakesItsKeys) {
  ASSERT_TRUE(StartOffline());
  CChildFrame* frame = GetMainFrame()->OpenFormByTrCode("0104", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  CCtrlBase* date = frame->GetFormView()->GetForm()->FindControl("Settle");
  ASSERT_NE(date, nullptr);
  const HWND picker = date->GetHwnd();
  const HWND edit = ::GetWindow(picker, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  DATETIMEPICKERINFO info{};
  info.cbSize = sizeof info;
  ::SendMessage(picker, DTM_GETDATETIMEPICKERINFO, 0, reinterpret_cast<LPARAM>(&info));
  const struct {
    std::vector<UINT> keys;
    const char* shown;
  } cases[] = {
      {{VK_RIGHT, VK_RETURN}, "2024-03-02"},
      {{VK_DOWN, VK_DOWN, VK_LEFT, VK_RETURN}, "2024-03-14"},
      {{VK_RIGHT, VK_UP, VK_ESCAPE}, "2024-03-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    orvex::display::Click(edit, 4, 4);
    Pump();
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    orvex::display::Text("20240301");
    Pump();
    ASSERT_EQ(WindowText(edit), "2024-03-01");
    orvex::display::Click(picker, (info.rcButton.left + info.rcButton.right) / 2,
                          (info.rcButton.top + info.rcButton.bottom) / 2);
    Pump();
    ASSERT_FALSE(::IsWindowEnabled(edit)) << "the calendar is dropped";
    for (UINT key : c.keys) {
      orvex::display::KeyPress(key);
      Pump();
    }
    EXPECT_TRUE(::IsWindowEnabled(edit)) << "the calendar is closed";
    EXPECT_EQ(WindowText(edit), c.shown);
    EXPECT_EQ(::GetFocus(), edit);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
  }
  CloseBrowser();
}

// A right click in a screen's edit offers the edit's own entries above the screen's, greyed where
// they would do nothing, and they act on that edit.
TEST_F(ScreenTest, ARightClickInAFormsEditOffersTheEditsEntries) {
  ASSERT_TRUE(StartOffline());
  CChildFrame* frame = GetMainFrame()->OpenFormByTrCode("0104", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  CCtrlBase* symbol = frame->GetFormView()->GetForm()->FindControl("Symbol");
  ASSERT_NE(symbol, nullptr);
  const HWND edit = symbol->GetHwnd();
  orvex::display::Click(edit, 10, 8);
  Pump();
  ASSERT_EQ(::GetFocus(), edit);
  ::SendMessage(edit, EM_SETSEL, 2, 2);
  orvex::SetClipboardText("old");
  // Right-clicks the edit and picks the entry of `wanted` text; gives the entries shown, greyed
  // ones in brackets.
  auto pick = [&](const char* wanted, bool picture = false) {
    std::vector<std::string> shown;
    orvex::test::PushAnswer([&](HWND) {
      const HWND popup = orvex::test::OpenMenuWindow();
      const auto menu = reinterpret_cast<HMENU>(popup ? ::SendMessage(popup, MN_GETHMENU, 0, 0) : 0);
      if (picture) orvex::display::CapturePng(popup, "form-edit-menu.png");
      for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        CString text;
        ::GetMenuString(menu, static_cast<UINT>(i), text.GetBuffer(64), 64, MF_BYPOSITION);
        text.ReleaseBuffer();
        text.Remove('&');
        const bool greyed = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED;
        shown.push_back(greyed ? "(" + std::string(text.GetString()) + ")" : std::string(text.GetString()));
        RECT item;
        if (text == wanted && orvex::test::GetMenuItemRectInWindow(popup, i, &item))
          orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
      }
    });
    orvex::display::MouseButton(edit, 30, 8, 3, true);
    orvex::display::MouseButton(edit, 30, 8, 3, false);
    Pump();
    return shown;
  };
  const std::vector<std::string> shown = pick("Select All", true);
  ASSERT_GE(shown.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 9),
            (std::vector<std::string>{"(Undo)", "", "(Cut)", "(Copy)", "Paste", "(Delete)", "", "Select All", ""}));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Add to My Favorities..."), shown.end()) << "the screen's entries follow";
  EXPECT_EQ(::SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 6));
  EXPECT_EQ(pick("Cut")[2], "Cut");
  EXPECT_EQ(WindowText(edit), "");
  EXPECT_EQ(orvex::GetClipboardText(), CString("005930"));
  EXPECT_EQ(::GetFocus(), edit);
  CloseBrowser();
}

// The link dialog's search box and its Find and Add buttons.
constexpr int kLinkSearch = 21226;
constexpr int kLinkFind = 21213;
constexpr int kLinkAdd = 21265;

// The texts of the innermost open popup menu's items ("" for a separator).
std::vector<std::string> OpenMenuTexts() {
  const HWND popup = orvex::test::OpenMenuWindow();
  const auto menu = reinterpret_cast<HMENU>(popup ? ::SendMessage(popup, MN_GETHMENU, 0, 0) : 0);
  std::vector<std::string> texts;
  for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
    char text[128] = "";
    ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    texts.emplace_back(text);
  }
  return texts;
}

// Clicks the first item of that text in the innermost open popup menu; false when it has none.
bool ClickOpenMenuItem(const std::string& text) {
  const std::vector<std::string> texts = OpenMenuTexts();
  const auto at = std::find(texts.begin(), texts.end(), text);
  const HWND popup = orvex::test::OpenMenuWindow();
  RECT item;
  if (at == texts.end() || !orvex::test::GetMenuItemRectInWindow(popup, static_cast<int>(at - texts.begin()), &item))
    return false;
  return orvex::display::Click(popup, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

// A right click on the screen's form opens its menu, where "My Linked Screen" opens the sub-menu
// of the user's links; `inside` runs there.
void InMyLinkedScreens(IFormCtrl* form, std::function<void()> inside) {
  orvex::test::PushAnswer([inside = std::move(inside)](HWND) {
    orvex::test::PushAnswer([inside](HWND) { inside(); });
    if (!ClickOpenMenuItem("My Linked Screen")) ADD_FAILURE() << "the screen's menu has no \"My Linked Screen\"";
  });
  CRect client;
  ::GetClientRect(form->GetFormHwnd(), &client);
  orvex::display::MouseButton(form->GetFormHwnd(), client.right - 20, client.bottom - 20, 3, true);
  orvex::display::MouseButton(form->GetFormHwnd(), client.right - 20, client.bottom - 20, 3, false);
  Pump();
}

// The user links Events to the sample screen from its menu ("My Linked Screen" > "Config My
// Linked Screen...": Events found by its name, added, OK), closes the browser and starts it again:
// the sample screen's menu lists Events under "My Linked Screen", where it opens Events, and
// UserFormLink.xml holds the link.
TEST_F(ScreenTest, AScreenTheUserLinksIsInItsMenuAfterARestartAndInUserFormLinkXml) {
  ASSERT_TRUE(StartOffline());
  ASSERT_NE(GetMainFrame()->OpenFormByTrCode("0101", nullptr, 100), nullptr);
  Pump();
  std::vector<std::string> before;
  bool linked = false;
  InMyLinkedScreens(OpenForm("0101"), [&] {
    before = OpenMenuTexts();
    orvex::test::PushAnswer([&](HWND dialog) {
      const auto click = [dialog](int id) {
        const HWND control = ::GetDlgItem(dialog, id);
        CRect r;
        ::GetClientRect(control, &r);
        orvex::display::Click(control, r.CenterPoint().x, r.CenterPoint().y);
      };
      click(kLinkSearch);
      orvex::display::Text("Events");
      click(kLinkFind);
      click(kLinkAdd);
      orvex::test::PushAnswer([&linked, click, dialog](HWND) {
        orvex::display::CapturePng(dialog, "linked-screen-dialog.png");
        click(IDOK);
        linked = true;
      });
    });
    ClickOpenMenuItem("Config My Linked Screen...");
  });
  ASSERT_TRUE(linked) << "the link dialog did not open";
  EXPECT_EQ(before, (std::vector<std::string>{"Config My Linked Screen..."}));
  CloseBrowser();

  orvex::XmlDocument stored;
  ASSERT_TRUE(stored.Load("UserData/UserFormLink.xml")) << stored.GetErrorText().str();
  const orvex::XmlNode link = stored.GetDocumentElement().GetFirstChildElement("Link");
  EXPECT_EQ(link.GetAttribute("TrCode"), "0101");
  EXPECT_EQ(link.GetFirstChildElement("Screen").GetText(), "0102");
  EXPECT_TRUE(link.GetNextSiblingElement("Link").IsNull());

  ASSERT_TRUE(StartOffline());
  ASSERT_NE(GetMainFrame()->OpenFormByTrCode("0101", nullptr, 100), nullptr);
  Pump();
  std::vector<std::string> after;
  InMyLinkedScreens(OpenForm("0101"), [&] {
    after = OpenMenuTexts();
    orvex::display::CapturePng(orvex::test::OpenMenuWindow(), "linked-screen-menu.png");
    ClickOpenMenuItem("Events");
  });
  EXPECT_EQ(after, (std::vector<std::string>{"Events", "", "Config My Linked Screen..."}));
  EXPECT_TRUE(orvex::display::PumpUntil([] { Pump(); return OpenForm("0102") != nullptr; }, 10000))
      << "the link did not open Events";
  CloseBrowser();
}

}  // namespace

namespace {

// The quote board from the Trading menu: its grid of codes with price, change, volume, bid and
// ask (offline nothing fills it; the end-to-end board test fills it from the trading server).
TEST_F(ScreenTest, TheQuoteBoardOpensFromTheTradingMenuWithItsGrid) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  CChildFrame* board = main->OpenFormByTrCode("0303", nullptr, 100);
  ASSERT_NE(board, nullptr);
  Pump();
  IFormCtrl* form = board->GetFormView()->GetForm();
  CCtrlBase* quotes = form->FindControl("Quotes");
  ASSERT_NE(quotes, nullptr);
  EXPECT_STREQ(quotes->GetClassName(), "Grid.Mirrow.1");
  EXPECT_STREQ(quotes->GetTypeInfo("Cols")->GetPropText(quotes), "8");
  EXPECT_TRUE(::IsWindowVisible(quotes->GetHwnd()));
  CloseBrowser();
}

}  // namespace

namespace {

// The entries of a menu and of its sub-menus as "Entry" and "Group>Entry" paths.
void MenuPaths(HMENU menu, const std::string& prefix, std::vector<std::string>& paths) {
  for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
    CString text;
    ::GetMenuString(menu, static_cast<UINT>(i), text.GetBuffer(64), 64, MF_BYPOSITION);
    text.ReleaseBuffer();
    text.Remove('&');
    if (text.IsEmpty()) continue;
    paths.push_back(prefix + text.GetString());
    MenuPaths(::GetSubMenu(menu, i), prefix + text.GetString() + ">", paths);
  }
}

// A right click on a body cell of a screen's grid, with the focus elsewhere on the screen, offers
// the grid's entries as a right click on its heading does; and they work from there.
TEST_F(ScreenTest, ARightClickOnAGridsBodyCellOffersTheGridsEntries) {
  ASSERT_TRUE(StartOffline());
  struct Screen {
    const char* code;
    const char* grid;
  };
  for (const Screen screen : {Screen{"0303", "Quotes"}, Screen{"0202", "Positions"}}) {
    SCOPED_TRACE(screen.code);
    CChildFrame* frame = GetMainFrame()->OpenFormByTrCode(screen.code, nullptr, 100);
    ASSERT_NE(frame, nullptr);
    Pump();
    CCtrlBase* grid = frame->GetFormView()->GetForm()->FindControl(screen.grid);
    ASSERT_NE(grid, nullptr);
    const HWND cells = ::GetDlgItem(grid->GetHwnd(), 1);
    ASSERT_NE(cells, nullptr) << "the grid's cell area";
    ::SetFocus(frame->GetFormView()->GetForm()->GetFormHwnd());
    Pump();
    ASSERT_FALSE(::IsChild(grid->GetHwnd(), ::GetFocus())) << "the focus starts outside the grid";
    std::vector<std::string> shown;
    orvex::test::PushAnswer([&](HWND) {
      const HWND popup = orvex::test::OpenMenuWindow();
      MenuPaths(reinterpret_cast<HMENU>(popup ? ::SendMessage(popup, MN_GETHMENU, 0, 0) : 0), "", shown);
      if (std::string(screen.code) == "0303") orvex::display::CapturePng(popup, "board-cell-menu.png");
      orvex::display::KeyPress(VK_ESCAPE);
    });
    orvex::display::MouseButton(cells, 40, 10, 3, true);
    orvex::display::MouseButton(cells, 40, 10, 3, false);
    Pump();
    for (const char* entry : {"Export to Excel", "Print Grid", "Grid Data>Copy Selected", "Grid Data>Select All",
                              "Grid Data>Copy All"})
      EXPECT_EQ(std::count(shown.begin(), shown.end(), entry), 1) << entry;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Hide Column"), 0) << "the heading's entries stay there";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Add to My Favorities..."), 1) << "the screen's follow";
  }
  // Picked from the body's menu, Copy All takes the heading with it.
  CCtrlBase* positions = OpenForm("0202")->FindControl("Positions");
  orvex::SetClipboardText("");
  orvex::test::PushAnswer("Grid Data>Copy All");
  orvex::display::MouseButton(::GetDlgItem(positions->GetHwnd(), 1), 40, 10, 3, true);
  orvex::display::MouseButton(::GetDlgItem(positions->GetHwnd(), 1), 40, 10, 3, false);
  Pump();
  const CString copied = orvex::GetClipboardText();
  EXPECT_NE(copied.Find('\t'), -1) << copied.GetString();
  EXPECT_NE(copied.Find('\n'), -1) << copied.GetString();
  CloseBrowser();
}

// A right click lists each entry once on every kind of screen, the screen's own entries last in
// their order; where no control lies the form is itself the control under the point, and then
// its entries are all the menu holds (a floated screen's "Attach To main" first).
TEST_F(ScreenTest, EveryKindOfScreenListsEachContextMenuEntryOnce) {
  // The web page sample is on no menu of the installation; the suite's copy offers it.
  std::ifstream in("Data/MainMenu.xml");
  std::string mainMenu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  if (mainMenu.find("0806") == std::string::npos) {
    mainMenu.insert(mainMenu.rfind("</MainMenu>"),
                    "  <Folder Title=\"Web\">\n    <Item TrCode=\"0806\" Title=\"Web Page\" File=\"WebPage.xml\" "
                    "Kind=\"1\" Multi=\"0\"/>\n  </Folder>\n");
    std::ofstream("Data/MainMenu.xml", std::ios::trunc) << mainMenu;
  }
  const struct Case {
    const char* code;
    const char* control;  // the control clicked, at its middle; null for `spot`
    CPoint spot;          // a spot of the form where no control lies
    bool floated;
    bool mdi;
    bool linked;  // the screen's file names linked screens
  } cases[] = {
      {"0101", nullptr, {630, 410}, false, true, false},
      {"0104", "Symbol", {}, false, true, false},
      {"0302", "Prices", {}, false, true, true},
      {"0302", nullptr, {300, 20}, false, true, true},
      {"0806", nullptr, {184, 350}, false, true, false},
      {"0806", "Page", {}, false, true, false},
      {"0806", nullptr, {184, 350}, true, true, false},
      {"0101", nullptr, {630, 410}, false, false, false},
      {"0302", "Prices", {}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.control ? std::string(" on ") + c.control : " where no control lies") +
                 (c.floated ? ", floated" : "") + (c.mdi ? "" : ", without the desktop"));
    SetApplicationValue("MDI", c.mdi ? "" : "no");
    ASSERT_TRUE(StartOffline());
    SetApplicationValue("MDI", "");
    // The browser ends after every case, whatever the case found.
    [&] {
      CMainFrame* main = GetMainFrame();
      // Opened the way the menus open screens: without the desktop, in a dialog of its own.
      if (c.floated) ASSERT_NE(FloatedScreen(main, c.code), nullptr);
      else main->SendMessage(WM_BROWSER_OPENITEM, reinterpret_cast<WPARAM>(c.code), 0);
      Pump();
      IFormCtrl* form = OpenForm(c.code);
      ASSERT_NE(form, nullptr);
      HWND target = form->GetFormHwnd();
      CPoint at = c.spot;
      if (c.control) {
        CCtrlBase* control = form->FindControl(c.control);
        ASSERT_NE(control, nullptr);
        target = control->GetHwnd();
        ASSERT_NE(target, nullptr);
        CRect client;
        ::GetClientRect(target, &client);
        at = client.CenterPoint();
      }
      std::vector<std::string> top, paths;
      orvex::test::PushAnswer([&](HWND) {
        const HWND popup = orvex::test::OpenMenuWindow();
        top = OpenMenuTexts();
        MenuPaths(reinterpret_cast<HMENU>(popup ? ::SendMessage(popup, MN_GETHMENU, 0, 0) : 0), "", paths);
        if (c.code == std::string("0806") && !c.control && !c.floated)
          orvex::display::CapturePng(popup, "web-page-menu.png");
        orvex::display::KeyPress(VK_ESCAPE);
      });
      orvex::display::MouseButton(target, at.x, at.y, 3, true);
      orvex::display::MouseButton(target, at.x, at.y, 3, false);
      Pump();
      ASSERT_FALSE(top.empty()) << "no menu";
      for (const std::string& path : paths) EXPECT_EQ(std::count(paths.begin(), paths.end(), path), 1) << path;
      EXPECT_EQ(std::count(paths.begin(), paths.end(), "My Linked Screen>Config My Linked Screen..."), 1);
      // The screen's own entries close the menu; a control's come first, set apart by a separator.
      std::vector<std::string> own = {"My Linked Screen", "", "Add to My Favorities..."};
      if (c.linked) own.insert(own.begin(), "Linked Screen");
      // A screen floated out of the desktop offers its dialog's command to go back; without the
      // desktop there is none to go back to, and its system menu does not offer it either.
      if (c.floated) own.insert(own.begin(), {"Attach To main", ""});
      if (!c.mdi) {
        const HMENU system = ::GetSystemMenu(::GetAncestor(form->GetFormHwnd(), GA_ROOT), FALSE);
        ASSERT_NE(system, nullptr);
        for (int at = 0; at < ::GetMenuItemCount(system); ++at) EXPECT_NE(::GetMenuItemID(system, at), 21403u);
        EXPECT_NE(::GetMenuItemID(system, 0), 0u) << "a separator left at the top of the system menu";
      }
      if (c.control) {
        ASSERT_GE(top.size(), own.size());
        EXPECT_EQ(std::vector<std::string>(top.end() - static_cast<long>(own.size()), top.end()), own);
        if (top.size() > own.size()) EXPECT_EQ(top[top.size() - own.size() - 1], "");
      } else {
        EXPECT_EQ(top, own);
      }
    }();
    CloseBrowser();
  }
}

}  // namespace

namespace {

// The value of a Python expression in the form's script, as text.
std::string Evaluate(IFormCtrl* form, const std::string& expression) {
  IScript* engine = form->GetScript();
  if (!engine) return "(no script)";
  engine->LoadScript(("def _evaluate_():\n    return str(" + expression + ")\n").c_str());
  if (!engine->Run(nullptr)) return "(did not run)";
  void* value = nullptr;
  if (!engine->CallFunction("_evaluate_", nullptr, &value, "")) return "(no value)";
  const std::string text = engine->ValueToString(value).str();
  engine->DeleteValue(value);
  return text;
}

}  // namespace

// The bundled chart screen, changed by its user (another layout and other colours), comes back
// from "Return to the default chart" on its context menu as the installation ships it: one sheet
// of the screen's panes and graphs in the theme's colours, and nothing to complain of.
TEST_F(ScreenTest, TheChartScreenReturnsToItsDefaultChartFromItsContextMenu) {
  ASSERT_TRUE(StartOffline());
  CChildFrame* frame = GetMainFrame()->OpenFormByTrCode("0302", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  Pump();
  IFormCtrl* form = frame->GetFormView()->GetForm();
  CCtrlBase* chart = form->FindControl("Prices");
  ASSERT_NE(chart, nullptr);
  Evaluate(form, "Prices.SetProp('SHEET[0].BACKCOLOR', '#123456')");
  Evaluate(form, "Prices.SetProp('SHEET[0].SUBFRAME[0].GRAPHBGCOLOR', '#654321')");
  ASSERT_EQ(Evaluate(form, "Prices.GetProp('SHEET[0].BACKCOLOR')"), "#123456");
  orvex::test::TakeMessageBoxTexts();

  orvex::test::PushAnswer("Return to the default chart");
  orvex::test::PushMessageBoxAnswer(IDYES);
  CRect client;
  ::GetClientRect(chart->GetHwnd(), &client);
  orvex::display::MouseButton(chart->GetHwnd(), client.Width() / 2, client.Height() / 3, 3, true);
  orvex::display::MouseButton(chart->GetHwnd(), client.Width() / 2, client.Height() / 3, 3, false);
  Pump();
  const std::vector<CString> told = orvex::test::TakeMessageBoxTexts();
  ASSERT_EQ(told.size(), 1u) << "the question alone, no failure";
  EXPECT_EQ(told[0], "Return to the default chart ?");
  const struct {
    const char* path;
    const char* value;
  } shipped[] = {
      {"SHEET[0].BACKCOLOR", "res:0"},
      {"SHEET[0].SUBFRAME[0].GRAPHBGCOLOR", "res:26"},
      {"SHEET[0].SUBFRAME[1].GRAPHBGCOLOR", "res:26"},
      {"SHEET[0].SUBFRAME[0].GRAPH[3].VISIBLE", "1"},  // candles, two averages, the current price
      {"SHEET[0].SUBFRAME[1].GRAPH[0].VISIBLE", "1"},  // the volume
      {"SHEET[0].XAXIS[0].RIGHTSPAN", "5"},
      {"SHEET[0].NAME", "Prices"},  // the template's own name, which its pager tab shows
      {"SHEET[1].BACKCOLOR", ""},  // the only sheet
  };
  for (const auto& value : shipped)
    EXPECT_EQ(Evaluate(form, std::string("Prices.GetProp('") + value.path + "')"), value.value) << value.path;
  auto* shown = dynamic_cast<CShChart*>(chart);
  ASSERT_NE(shown, nullptr);
  const std::vector<orvex::test::ChartText> texts = orvex::test::ChartTexts(*shown);
  const CRect pager = shown->GetPager()->GetRect();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const orvex::test::ChartText& text) {
    return text.text == "Prices" && pager.PtInRect(text.box.CenterPoint());
  })) << "the pager tab shows the sheet's name";
  orvex::display::CapturePng(form->GetFormHwnd(), "chart-default.png");
  CloseBrowser();
}
