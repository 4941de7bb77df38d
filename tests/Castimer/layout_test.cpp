// The browser remembers its desktop: screens moved, sized and zoomed by the user come back at the
// next start when the start screen says so, the other start modes open what they name, a
// workspace saved under a name loads later, and damaged layout files open what they still hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CastimerView.h"
#include "FormLayoutFile.h"
#include "TrCodeCombo.h"
#include "Harnish/StartScreen.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/testhook.h"
#include "support/FailingDisk.h"

namespace fs = std::filesystem;

namespace {

constexpr char kChannelTitle[] = "Castimer layout test channel manager";

using castimer_test::Children;
using castimer_test::CloseBrowser;
using castimer_test::LogText;
using castimer_test::Pump;
using castimer_test::StartOffline;

struct Shown {
  CString trCode;
  int screen = 0;
  CRect normal;
  int zoom = 0;
  bool visible = false;
};

CString TrCodeOf(CChildFrame* frame) {
  CCastimerView* view = frame->GetFormView();
  return view && view->GetForm() ? view->GetForm()->GetTrCode() : CString();
}

std::map<std::string, Shown> Desktop(CMainFrame* main) {
  std::map<std::string, Shown> out;
  for (CChildFrame* frame : Children(main)) {
    Shown shown;
    shown.trCode = TrCodeOf(frame);
    shown.screen = frame->m_nVirtualScreen;
    WINDOWPLACEMENT placement{};
    frame->GetWindowPlacement(&placement);
    shown.normal = placement.rcNormalPosition;
    shown.zoom = frame->GetFormView()->GetZoom();
    shown.visible = frame->IsWindowVisible();
    out[shown.trCode.GetString()] = shown;
  }
  return out;
}

std::vector<std::string> OpenCodes(CMainFrame* main) {
  std::vector<std::string> codes;
  for (const auto& [code, shown] : Desktop(main)) codes.push_back(code);
  return codes;
}

// A press at one point of the screen, a move and the release at another: the user's drag.
void DragOnScreen(CPoint from, CPoint to) {
  orvex::display::MouseMoveScreen(from.x, from.y);
  orvex::display::MouseButtonScreen(from.x, from.y, 1, true);
  Pump();
  orvex::display::MouseMoveScreen((from.x + to.x) / 2, (from.y + to.y) / 2);
  Pump();
  orvex::display::MouseMoveScreen(to.x, to.y);
  Pump();
  orvex::display::MouseButtonScreen(to.x, to.y, 1, false);
  Pump();
}

void WriteStartScreen(int mode, const char* trCode) {
  harnish::StartScreen start;
  start.mode = mode;
  start.trCode = trCode;
  // Before the first start the configuration, which names the user-data folder, is not read yet.
  ASSERT_TRUE(harnish::WriteStartScreen("UserData/StartScreen.xml", start));
}

// One form line per code, each at its own place on screen 1.
void WriteLayout(const char* path, const std::vector<const char*>& codes) {
  std::vector<castimer::FormLayoutEntry> entries;
  int offset = 0;
  for (const char* code : codes) {
    castimer::FormLayoutEntry entry;
    entry.trCode = code;
    entry.placement.normal = RECT{10 + offset, 10 + offset, 410 + offset, 310 + offset};
    entry.zoom = 100;
    entries.push_back(entry);
    offset += 30;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << castimer::WriteFormLayout(entries);
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LayoutTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("layout-install", kChannelTitle));
    s_channel = castimer_test::MakeLastingChannelWindow("CastimerLayoutTestChannel", kChannelTitle);
  }
  static void TearDownTestSuite() {
    if (::IsWindow(s_channel)) ::DestroyWindow(s_channel);
  }
  void SetUp() override {
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
  }
  void TearDown() override { CloseBrowser(); }

  static CMainFrame* Start() {
    if (!StartOffline()) return nullptr;
    Pump();
    return GetMainFrame();
  }

  static HWND s_channel;
};
HWND LayoutTest::s_channel = nullptr;

TEST_F(LayoutTest, ScreensComeBackWhereTheUserLeftThem) {
  WriteStartScreen(harnish::START_LAST_SCREEN, "");
  CMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  // A place inside the screen: one beyond it comes back shrunk to fit.
  main->SetWindowPos(nullptr, 0, 0, 1024, 760, SWP_NOZORDER);
  // Screens the desktop holds at their size: a larger one would be made as large as it holds.
  for (const char* code : {"0101", "0105", "0301"}) ASSERT_NE(main->OpenFormByTrCode(code, nullptr, 100), nullptr);
  Pump();
  std::map<std::string, CChildFrame*> frames;
  for (CChildFrame* frame : Children(main)) frames[TrCodeOf(frame).GetString()] = frame;
  ASSERT_EQ(frames.size(), 3u);

  // 0101 dragged by its caption, 0301 sized from its lower right corner, then zoomed and sent to
  // screen 2 from its system menu.
  CRect rect;
  frames["0101"]->GetWindowRect(&rect);
  const CRect before0101 = rect;
  DragOnScreen(CPoint(rect.left + 60, rect.top + 8), CPoint(rect.left + 60 + 150, rect.top + 8 + 90));
  main->MDIActivate(frames["0301"]);
  Pump();
  frames["0301"]->GetWindowRect(&rect);
  const CRect before0301 = rect;
  DragOnScreen(CPoint(rect.right - 2, rect.bottom - 2), CPoint(rect.right - 62, rect.bottom + 40));
  frames["0301"]->GetWindowRect(&rect);
  EXPECT_EQ(rect.Size(), before0301.Size() + CSize(-60, 42)) << "sized from the corner";
  frames["0301"]->SendMessage(WM_SYSCOMMAND, 91120);
  frames["0301"]->SendMessage(WM_SYSCOMMAND, CChildFrame::ID_SCREEN_1 + 10);
  Pump();

  const std::map<std::string, Shown> left = Desktop(main);
  frames["0101"]->GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), before0101.TopLeft() + CSize(150, 90)) << "dragged by the caption";
  EXPECT_EQ(left.at("0301").zoom, 120);
  EXPECT_EQ(left.at("0301").screen, 2);
  EXPECT_FALSE(left.at("0301").visible);
  CRect mainRect;
  main->GetWindowRect(&mainRect);
  orvex::display::CapturePng(main->m_hWnd, "layout-before-quit.png");
  CloseBrowser();

  const std::string saved = ReadFile("UserData/LastFormLayout.xml");
  ASSERT_GE(saved.size(), 2u);
  EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
  castimer::FormLayoutRead read;
  ASSERT_TRUE(castimer::ReadFormLayout(saved, read));
  EXPECT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(ReadFile("UserData/CastimerLayout.xml").substr(0, 2), "\xFF\xFE");

  main = Start();
  ASSERT_NE(main, nullptr);
  Pump();
  CRect again;
  main->GetWindowRect(&again);
  EXPECT_EQ(again, mainRect) << "the main window where it was";
  EXPECT_EQ(main->GetVirtualScreen(), 1);
  const std::map<std::string, Shown> back = Desktop(main);
  ASSERT_EQ(back.size(), 3u) << "the same three screens";
  for (const auto& [code, shown] : left) {
    SCOPED_TRACE(code);
    ASSERT_EQ(back.count(code), 1u);
    EXPECT_EQ(back.at(code).normal, shown.normal);
    EXPECT_EQ(back.at(code).zoom, shown.zoom);
    EXPECT_EQ(back.at(code).screen, shown.screen);
    EXPECT_EQ(back.at(code).visible, shown.visible);
  }
  orvex::display::CapturePng(main->m_hWnd, "layout-after-restart.png");
  main->ShowVirtualScreen(2);
  Pump();
  EXPECT_TRUE(Desktop(main).at("0301").visible);
}

// A desk that goes through a run without the desktop (MDI=NO) keeps its places, in both orders:
// without the desktop each screen stands below the strip where it stood in the desktop, and saves
// its place counted from there again.
TEST_F(LayoutTest, ADeskKeepsItsPlacesWithAndWithoutTheDesktop) {
  const auto places = [] {
    castimer::FormLayoutRead read;
    castimer::ReadFormLayout(ReadFile("UserData/LastFormLayout.xml"), read);
    std::map<std::string, CRect> out;
    for (const castimer::FormLayoutEntry& entry : read.entries) out[entry.trCode.GetString()] = entry.placement.normal;
    return out;
  };
  for (const bool desktopFirst : {true, false}) {
    SCOPED_TRACE(desktopFirst ? "with the desktop first" : "without it first");
    WriteStartScreen(harnish::START_LAST_SCREEN, "");
    WriteLayout("UserData/LastFormLayout.xml", {"0101", "0104", "0301"});
    const std::map<std::string, CRect> stored = places();
    for (const bool desktop : {desktopFirst, !desktopFirst, desktopFirst}) {
      castimer_test::SetApplicationValue("MDI", desktop ? "" : "NO");
      CMainFrame* main = Start();
      ASSERT_NE(main, nullptr);
      ASSERT_EQ(main->IsMDIMode(), desktop);
      orvex::display::PumpUntil([&] { Pump(); return GetApplication()->GetForms()->GetSize() == 3; }, 10000);
      if (!desktop) {
        CRect strip;
        main->GetWindowRect(&strip);
        CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication()->GetForms();
        ASSERT_EQ(forms->GetSize(), 3);
        for (INT_PTR i = 0; i < forms->GetSize(); ++i) {
          CRect dialog;
          ::GetWindowRect(::GetAncestor((*forms)[i]->GetFormHwnd(), GA_ROOT), &dialog);
          const CRect& was = stored.at((*forms)[i]->GetTrCode().GetString());
          EXPECT_EQ(dialog.TopLeft(), CPoint(was.left, strip.bottom + was.top)) << (*forms)[i]->GetTrCode().GetString();
        }
      }
      CloseBrowser();
      EXPECT_EQ(places(), stored) << (desktop ? "with the desktop" : "without it");
    }
  }
  castimer_test::SetApplicationValue("MDI", "");
}

TEST_F(LayoutTest, StartScreenModesOpenWhatTheyName) {
  struct Case {
    int mode;
    const char* trCode;
    std::vector<std::string> open;
  };
  const Case cases[] = {
      {harnish::START_BLANK, "0104", {}},
      {harnish::START_LAST_SCREEN, "0104", {"0101", "0201"}},
      {harnish::START_USER_FORM, "0104", {"0104"}},
      {harnish::START_DEFAULT, "0104", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    WriteLayout("UserData/LastFormLayout.xml", {"0101", "0201"});
    WriteStartScreen(c.mode, c.trCode);
    CMainFrame* main = Start();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CMemoryImpl::GetValue("Application", "StartScreen"), CString(std::to_string(c.mode).c_str()));
    EXPECT_EQ(OpenCodes(main), c.open);
    CloseBrowser();
  }
}

TEST_F(LayoutTest, DamagedLayoutsOpenWhatTheyStillHold) {
  WriteStartScreen(harnish::START_LAST_SCREEN, "");
  // Cut in the middle of the third entry.
  WriteLayout("UserData/LastFormLayout.xml", {"0101", "0104", "0201"});
  std::string bytes = ReadFile("UserData/LastFormLayout.xml");
  bytes.resize(bytes.size() - 60);
  std::ofstream("UserData/LastFormLayout.xml", std::ios::binary | std::ios::trunc) << bytes;
  CMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(OpenCodes(main), (std::vector<std::string>{"0101", "0104"}));
  EXPECT_NE(LogText().find("is damaged; 2 screens are read from what remains"), std::string::npos);
  CloseBrowser();

  // Screens the menu no longer has: skipped with a log line each, no box stops the start, the
  // others open.
  WriteLayout("UserData/LastFormLayout.xml", {"0101", "7777", "0201", "8888"});
  main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(OpenCodes(main), (std::vector<std::string>{"0101", "0201"}));
  for (const char* gone : {"7777", "8888"})
    EXPECT_NE(LogText().find(std::string("names the screen ") + gone + ", which the menu no longer has; it is skipped"),
              std::string::npos)
        << gone;
  EXPECT_TRUE(orvex::test::TakeMessageBoxTexts().empty());
  CloseBrowser();

  // Nothing of a layout at all: the start leaves the desktop empty.
  std::ofstream("UserData/LastFormLayout.xml", std::ios::binary | std::ios::trunc) << "\xFF\xFE<\0l\0";
  main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(OpenCodes(main).empty());
  EXPECT_NE(LogText().find("LastFormLayout.xml holds no layout"), std::string::npos);
}

TEST_F(LayoutTest, AWorkspaceSavedUnderANameLoadsLater) {
  WriteStartScreen(harnish::START_BLANK, "");
  CMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  for (const char* code : {"0105", "0301"}) ASSERT_NE(main->OpenFormByTrCode(code, nullptr, 100), nullptr);
  Children(main)[0]->SetWindowPos(nullptr, 200, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump();
  const std::map<std::string, Shown> saved = Desktop(main);

  // File > Workspace > Save Workspace ..., the name typed into the save dialog.
  orvex::test::PushAnswer("Trading");
  main->SendMessage(WM_COMMAND, 32795);
  Pump();
  ASSERT_TRUE(fs::exists("UserData/Layout/Trading.xml"));

  // Later the desktop holds something else; the workspace brings back what was saved.
  for (CChildFrame* frame : Children(main)) frame->DestroyWindow();
  ASSERT_NE(main->OpenFormByTrCode("0101", nullptr, 100), nullptr);
  Pump();
  orvex::test::PushAnswer(CString(fs::absolute("UserData/Layout/Trading.xml").c_str()));
  main->SendMessage(WM_COMMAND, 32796);
  Pump();
  const std::map<std::string, Shown> loaded = Desktop(main);
  ASSERT_EQ(loaded.size(), 2u) << "the screens open before are closed";
  for (const auto& [code, shown] : saved) {
    SCOPED_TRACE(code);
    ASSERT_EQ(loaded.count(code), 1u);
    EXPECT_EQ(loaded.at(code).normal, shown.normal);
  }

  // By name from the TR-code box; a name that would leave the layout folder loads nothing.
  EXPECT_TRUE(main->LoadUserLayout("Trading"));
  EXPECT_FALSE(main->LoadUserLayout("../LastFormLayout"));
  EXPECT_FALSE(main->LoadUserLayout("Missing"));
}

// A disk that fills while the browser closes, or while the user saves a workspace: the layouts
// saved before stay whole, the log and the user are told why, and no temporary file is left.
TEST_F(LayoutTest, AFullDiskKeepsTheLastLayoutsWholeAndSaysWhy) {
  WriteStartScreen(harnish::START_BLANK, "");
  CMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  for (const char* code : {"0101", "0104"}) ASSERT_NE(main->OpenFormByTrCode(code, nullptr, 100), nullptr);
  Pump();
  CloseBrowser();
  const std::string lastLayout = ReadFile("UserData/LastFormLayout.xml");
  const std::string position = ReadFile("UserData/CastimerLayout.xml");
  castimer::FormLayoutRead read;
  ASSERT_TRUE(castimer::ReadFormLayout(lastLayout, read));
  ASSERT_EQ(read.entries.size(), 2u);
  WriteStartScreen(harnish::START_LAST_SCREEN, "");
  const std::set<std::string> before = FolderNames("UserData");

  main = Start();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->OpenFormByTrCode("0301", nullptr, 100), nullptr);
  main->SetWindowPos(nullptr, 70, 50, 900, 700, SWP_NOZORDER);
  Pump();
  {
    FailingDisk disk(16);
    // File > Workspace > Save Workspace ...: the box says the workspace was not saved and why.
    orvex::test::PushAnswer("Full");
    orvex::test::PushMessageBoxAnswer(IDOK);
    main->SendMessage(WM_COMMAND, 32795);
    Pump();
    const std::vector<CString> boxes = orvex::test::TakeMessageBoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Find("could not be saved"), -1) << boxes[0].GetString();
    EXPECT_NE(boxes[0].Find("No space left on device"), -1) << boxes[0].GetString();
    EXPECT_FALSE(fs::exists("UserData/Layout/Full.xml"));
    CloseBrowser();
  }
  EXPECT_EQ(ReadFile("UserData/LastFormLayout.xml"), lastLayout);
  EXPECT_EQ(ReadFile("UserData/CastimerLayout.xml"), position);
  EXPECT_EQ(FolderNames("UserData"), before);
  for (const std::string& name : FolderNames("UserData/Layout")) EXPECT_NE(name[0], '.') << name << " was left behind";
  const std::string log = LogText();
  EXPECT_NE(log.find("Write error when saving forms layout"), std::string::npos);
  EXPECT_NE(log.find("LastFormLayout.xml: No space left on device); the old file is kept"), std::string::npos);
  EXPECT_NE(log.find("Write error when saving main window position"), std::string::npos);

  // The next start opens what the last good close left.
  main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(OpenCodes(main), (std::vector<std::string>{"0101", "0104"}));
}

TEST_F(LayoutTest, TheTrCodeBoxAndTheUserMenuOpenScreensAndLayouts) {
  WriteStartScreen(harnish::START_BLANK, "");
  fs::create_directories("UserData/Layout");
  WriteLayout("UserData/Layout/Desk.xml", {"0104", "0301"});
  CMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  auto type = [&](const char* text) {
    orvex::display::KeyPress(VK_F12);
    Pump();
    orvex::display::Text(text);
    Pump();
  };

  // A code opens at its fourth character; the history keeps each caption once, newest first.
  for (const char* code : {"0101", "0201", "0101"}) type(code);
  CTrCodeCombo& box = main->GetTrCodeBox();
  ASSERT_EQ(box.GetCount(), 2);
  CString line;
  box.GetLBText(0, line);
  EXPECT_EQ(line.Mid(1, 4), "0101");
  box.GetLBText(1, line);
  EXPECT_EQ(line.Mid(1, 4), "0201");
  EXPECT_EQ(OpenCodes(main), (std::vector<std::string>{"0101", "0201"}));

  // A layout's name opens it as it is typed; a text that names nothing is said so once the
  // typing pauses.
  type("Desk");
  EXPECT_EQ(OpenCodes(main), (std::vector<std::string>{"0104", "0301"}));
  type("Deskx");
  std::vector<CString> said;
  EXPECT_TRUE(orvex::display::PumpUntil(
      [&] {
        Pump();
        for (const CString& text : orvex::test::TakeMessageBoxTexts()) said.push_back(text);
        return !said.empty();
      },
      10000));
  EXPECT_EQ(said, (std::vector<CString>{"Unknown TR code"}));

  // The user menu lists the layouts under "User Layout"; a double click loads one, another
  // opens a screen from the menu tree.
  CTreeCtrl& user = main->GetUserMenuTree();
  HTREEITEM folder = user.GetNextSiblingItem(user.GetRootItem());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(user.GetItemText(folder), "User Layout");
  HTREEITEM desk = user.GetChildItem(folder);
  ASSERT_NE(desk, nullptr);
  EXPECT_EQ(user.GetItemText(desk), "Desk");
  for (CChildFrame* frame : Children(main)) frame->DestroyWindow();
  Pump();
  CRect rect;
  user.EnsureVisible(desk);
  user.GetItemRect(desk, &rect, TRUE);
  orvex::display::Click(user.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
  orvex::display::MouseButton(user.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y, 1, true);
  orvex::display::MouseButton(user.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y, 1, false);
  Pump();
  EXPECT_EQ(OpenCodes(main), (std::vector<std::string>{"0104", "0301"}));
  orvex::display::CapturePng(main->m_hWnd, "layout-user-menu.png");
}

TEST_F(LayoutTest, AFloatedScreenComesBackFloatingWhereItWas) {
  WriteStartScreen(harnish::START_BLANK, "");
  CMainFrame* main = Start();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->OpenFormByTrCode("0104", nullptr, 100), nullptr);
  CChildFrame* floated = main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(floated, nullptr);
  floated->SendMessage(WM_SYSCOMMAND, CChildFrame::ID_FLOATING);
  Pump();
  auto dialogOf = [](const char* code) -> HWND {
    CArray<IFormCtrl*, IFormCtrl*>* forms = GetApplication()->GetForms();
    for (INT_PTR i = 0; i < forms->GetSize(); ++i)
      if ((*forms)[i]->GetTrCode() == code) return ::GetAncestor((*forms)[i]->GetFormHwnd(), GA_ROOT);
    return nullptr;
  };
  HWND dialog = dialogOf("0103");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog, main->m_hWnd);
  EXPECT_EQ(::GetWindow(dialog, GW_OWNER), main->m_hWnd) << "kept above the main window and minimized with it";
  ::SetWindowPos(dialog, nullptr, 320, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CRect before;
  ::GetWindowRect(dialog, &before);

  orvex::test::PushAnswer("Floating");
  main->SendMessage(WM_COMMAND, 32795);
  Pump();
  castimer::FormLayoutRead read;
  ASSERT_TRUE(castimer::ReadFormLayout(ReadFile("UserData/Layout/Floating.xml"), read));
  ASSERT_EQ(read.entries.size(), 2u);

  ASSERT_TRUE(main->LoadUserLayout("Floating"));
  Pump();
  EXPECT_EQ(OpenCodes(main), (std::vector<std::string>{"0104"})) << "the other screen in its frame";
  dialog = dialogOf("0103");
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dialog, main->m_hWnd) << "a form dialog again";
  EXPECT_EQ(::GetWindow(dialog, GW_OWNER), main->m_hWnd);
  CRect after;
  ::GetWindowRect(dialog, &after);
  EXPECT_EQ(after, before);
  ::SendMessage(dialog, WM_CLOSE, 0, 0);
  Pump();
}

}  // namespace
