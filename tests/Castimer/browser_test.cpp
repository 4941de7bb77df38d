// The real browser in this process, on a copy of the bundled installation, offline, driven
// through the display's input injection: refusal of a wrong command line, the main frame and its
// bars, screens opened from the menu bar, by typed TR codes and by hot keys, single-copy screens
// raised, and the close when the channel manager's window goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "platform/dialogtemplate.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/testhook.h"
#include "platform/win.h"

namespace fs = std::filesystem;

namespace {

constexpr char kChannelTitle[] = "Castimer test channel manager";

CCastimerApp& App() {
  static CCastimerApp app;
  return app;
}

BOOL Start(std::vector<const char*> args) {
  static std::vector<char*> argv;
  argv.clear();
  argv.push_back(const_cast<char*>("Castimer"));
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  App().m_argc = static_cast<int>(argv.size());
  App().m_argv = argv.data();
  return App().InitInstance();
}

std::string LogText() {
  std::string all;
  for (const auto& entry : fs::directory_iterator("UserData/Log")) {
    std::ifstream in(entry.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

std::vector<CString> Boxes() { return orvex::test::TakeMessageBoxTexts(); }

std::vector<CChildFrame*> Children(CMainFrame* main) {
  std::vector<CChildFrame*> out;
  for (HWND h = ::GetWindow(main->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (auto* frame = dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(h))) out.push_back(frame);
  return out;
}

CString TrCodeOf(CChildFrame* frame) {
  CCastimerView* view = frame ? frame->GetFormView() : nullptr;
  IFormCtrl* form = view ? view->GetForm() : nullptr;
  return form ? form->GetTrCode() : CString();
}

// The program's own loop: the frames see keys before the windows do.
bool Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (App().PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (!Pump() || done()) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)), QS_ALLINPUT);
  }
  return done();
}

// The TR-code box by keys only: F12 selects its text, the code replaces it, Enter opens it.
void TypeTrCode(const char* code) {
  orvex::display::KeyPress(VK_F12);
  Pump();
  orvex::display::Text(code);
  orvex::display::KeyPress(VK_RETURN);
  Pump();
}

int MenuBarPosition(HWND frame, const char* title) {
  HMENU bar = ::GetMenu(frame);
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    char text[64] = "";
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    CString plain(text);
    plain.Remove('&');
    if (plain == title) return i;
  }
  return -1;
}

std::string MenuBarTexts(HWND frame) {
  std::string all;
  HMENU bar = ::GetMenu(frame);
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    char text[64] = "";
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    all += std::string(text) + "|";
  }
  return all;
}

void ClickCenter(HWND window, const RECT& r) {
  orvex::display::Click(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class BrowserTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path root = fs::absolute("install");
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(ORVEX_SOURCE_DIR) / "dist", root, fs::copy_options::recursive);
    fs::remove_all(root / "UserData" / "Log");
    fs::create_directories(root / "UserData" / "Log");
    ASSERT_EQ(chdir(root.c_str()), 0);
    CMemoryImpl::SetValue("Directory", "Bin", ORVEX_BIN_DIR);
    // The program's menus and dialogs, which it finds beside itself.
    orvex::res::AddFolder(ORVEX_BIN_DIR "/res/Castimer");
    CMemoryImpl::SetValue("Application", "Brevant", kChannelTitle);
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = "CastimerTestChannel";
    ::RegisterClass(&wc);
    s_channel = ::CreateWindowEx(0, wc.lpszClassName, kChannelTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    orvex::test::ClearAnswers();
    Boxes();
  }

  static HWND s_channel;
};
HWND BrowserTest::s_channel = nullptr;

TEST_F(BrowserTest, RefusesAnyOtherCommandLine) {
  const std::vector<std::vector<const char*>> refused = {{}, {"-main"}, {"-MAIN", "-offline"}, {"-main", "-offline", "x"}};
  for (const auto& args : refused) {
    orvex::test::PushMessageBoxAnswer(IDOK);
    EXPECT_FALSE(Start(args));
    const std::vector<CString> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0], castimer::kRefusal);
    EXPECT_EQ(App().m_pMainWnd, nullptr);
  }
}

TEST_F(BrowserTest, OpensScreensAndClosesWhenTheChannelManagerGoes) {
  ASSERT_TRUE(Start({"-main", "-offline"}));
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(GetApplication(), nullptr);
  const HWND frame = main->m_hWnd;
  EXPECT_EQ(::FindWindow(castimer::kWindowClass, nullptr), frame);
  CString title;
  main->GetWindowText(title);
  EXPECT_STREQ(title, "Orvex");  // no server: the name alone
  // No empty screen from the start-up's new-document command.
  EXPECT_TRUE(Children(main).empty());
  EXPECT_GE(MenuBarPosition(frame, "Screens"), 0) << MenuBarTexts(frame);
  EXPECT_LT(MenuBarPosition(frame, "Screens"), MenuBarPosition(frame, "Window"));
  EXPECT_EQ(main->GetStatusBar().GetCount(), 8);
  Pump();
  EXPECT_NE(main->GetTimerId(), 0u);
  EXPECT_NE(LogText().find("Application started"), std::string::npos);  // the start hook ran

  // From the menu bar: "Screens", then its first item, by mouse.
  RECT barItem;
  ASSERT_TRUE(orvex::test::GetMenuItemRectInWindow(frame, MenuBarPosition(frame, "Screens"), &barItem));
  orvex::test::PushAnswer([](HWND) {
    RECT item;
    HWND popup = orvex::test::OpenMenuWindow();
    if (popup && orvex::test::GetMenuItemRectInWindow(popup, 0, &item)) ClickCenter(popup, item);
  });
  ClickCenter(frame, barItem);
  ASSERT_TRUE(PumpUntil([&] { return Children(main).size() == 1; }, 10000));
  CChildFrame* sample = Children(main)[0];
  EXPECT_STREQ(TrCodeOf(sample), "0101");
  ASSERT_NE(sample->GetFormView(), nullptr);
  // Sized to the form: the view holds the form plus the tab row of its group and the message line.
  CRect viewRect;
  sample->GetFormView()->GetClientRect(&viewRect);
  RECT formRect;
  ::GetWindowRect(sample->GetFormView()->GetForm()->GetFormHwnd(), &formRect);
  EXPECT_EQ(viewRect.Height(), formRect.bottom - formRect.top + CCastimerView::kTabHeight + CCastimerView::kMessageStrip);

  // Its group has two screens: a tab row above the form. Ctrl + wheel zooms by 5 up to 200, and
  // zooming out stops at a frame smaller than 200 x 200.
  CCastimerView* view = sample->GetFormView();
  EXPECT_NE(view->GetGroupTabs().m_hWnd, nullptr);
  EXPECT_TRUE(view->OnCtrlWheel(-120));
  EXPECT_EQ(view->GetZoom(), 95);
  view->SetZoom(195);
  EXPECT_TRUE(view->OnCtrlWheel(120));
  EXPECT_FALSE(view->OnCtrlWheel(120));
  EXPECT_EQ(view->GetZoom(), 200);
  view->SetZoom(15);
  EXPECT_FALSE(view->OnCtrlWheel(-120));
  EXPECT_EQ(view->GetZoom(), 15);
  view->SetZoom(100);

  // A screen that allows several copies opens twice; an unknown code says so and opens nothing.
  TypeTrCode("0103");
  TypeTrCode("0103");
  EXPECT_EQ(Children(main).size(), 3u);
  EXPECT_TRUE(Boxes().empty());
  // A screen outside any group has no tab row.
  for (CChildFrame* child : Children(main))
    if (TrCodeOf(child) == "0103") EXPECT_EQ(child->GetFormView()->GetGroupTabs().m_hWnd, nullptr);
  TypeTrCode("9999");
  EXPECT_EQ(Children(main).size(), 3u);
  const std::vector<CString> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0], "Invalid Trcode : 9999");

  // The single-copy screen is raised, not opened again: by code and by its hot key Ctrl+S.
  TypeTrCode("0101");
  EXPECT_EQ(Children(main).size(), 3u);
  EXPECT_EQ(main->MDIGetActive(), sample);
  main->MDIActivate(Children(main).back() == sample ? Children(main).front() : Children(main).back());
  orvex::display::KeyPress('S', orvex::display::kCtrl);
  Pump();
  EXPECT_EQ(Children(main).size(), 3u);
  EXPECT_EQ(main->MDIGetActive(), sample);

  // Form messages land on the message line, newest first.
  sample->SendMessage(WM_USER + 2, reinterpret_cast<WPARAM>("order sent"), 0);
  CString line;
  sample->GetFormView()->GetMessageLine().GetLBText(0, line);
  EXPECT_NE(line.Find("] order sent"), -1);
  EXPECT_EQ(line[0], '[');

  // While running, closing asks first; "No" keeps the browser.
  orvex::test::PushMessageBoxAnswer(IDNO);
  main->SendMessage(WM_CLOSE);
  ASSERT_TRUE(::IsWindow(frame));
  const std::vector<CString> asked = Boxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_STREQ(asked[0], "Are you sure you want to exit ?");

  // The channel manager's window goes: the message, then the browser closes without asking.
  ::DestroyWindow(s_channel);
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(frame); }, 5000));
  const std::vector<CString> closing = Boxes();
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_STREQ(closing[0], "Network connection is closed, please re-start this program");
  // It closed the usual way, keeping the panes' layout.
  EXPECT_TRUE(fs::exists("UserData/CastimerPaneLayout.xml"));
  castimer::ReleaseApplication();
}

}  // namespace
