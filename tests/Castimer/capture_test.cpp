// The browser's pictures of a screen, in the real browser in this process: the main icon on the
// frame and on every screen's caption, Ctrl+W and "Capture Screen" putting the frame's picture on
// the clipboard, and "Print Screen" previewing that picture on one page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CastimerApp.h"
#include "CastimerView.h"
#include "ChildFrm.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "browser_rig.h"
#include "platform/display.h"
#include "platform/printpreview.h"
#include "platform/stdcontrols.h"
#include "platform/testhook.h"
#include "platform/win.h"

namespace {

constexpr char kChannelTitle[] = "Castimer capture test channel manager";
// The blue of the bundled MainIcon.bmp's square.
constexpr COLORREF kIconBlue = RGB(40, 120, 215);

using castimer_test::App;
using castimer_test::ClipboardPicture;
using castimer_test::Pump;
using castimer_test::StartOffline;

void EmptyTheClipboard() {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
}

// Page 1 of a PDF as pixels (pdftoppm at 150 dpi); null when it has none.
std::unique_ptr<CSurface> PrintedPage(const std::string& pdf) {
  const std::string prefix = pdf + ".page";
  const std::string command = "pdftoppm -r 150 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + prefix + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return nullptr;
  std::unique_ptr<CSurface> page = CSurface::LoadPng((prefix + ".png").c_str());
  std::filesystem::remove(prefix + ".png");
  return page;
}

constexpr COLORREF kNotWhite = CLR_INVALID;

// Whether a pixel of `area` has the colour (or, for kNotWhite, any colour but white).
bool Shows(const CSurface& s, const RECT& area, COLORREF colour) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF at = s.GetPixel(x, y);
      if (colour == kNotWhite ? at != RGB(255, 255, 255) : at == colour) return true;
    }
  return false;
}

struct EnableProbe : CCmdUI {
  int enabled = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

class CaptureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(castimer_test::UseFreshInstallation("capture-install", kChannelTitle));
    s_channel = castimer_test::MakeChannelWindow("CastimerCaptureTestChannel", kChannelTitle);
    orvex::test::ClearAnswers();
    orvex::test::TakeMessageBoxTexts();
  }

  // The channel manager's window goes and the browser closes after it.
  static void TearDownTestSuite() {
    CMainFrame* main = GetMainFrame();
    const HWND frame = main ? main->m_hWnd : nullptr;
    orvex::test::PushMessageBoxAnswer(IDOK);  // "Network connection is closed ..."
    ::DestroyWindow(s_channel);
    orvex::display::PumpUntil([&] { Pump(); return !frame || !::IsWindow(frame); }, 5000);
    orvex::test::TakeMessageBoxTexts();
    castimer::ReleaseApplication();
  }

  static HWND s_channel;
};
HWND CaptureTest::s_channel = nullptr;

TEST_F(CaptureTest, ScreensShowTheMainIconAndCopyOrPrintTheirPicture) {
  ASSERT_TRUE(StartOffline());
  CMainFrame* main = GetMainFrame();
  ASSERT_NE(main, nullptr);
  const HICON icon = main->GetMainIcon();
  ASSERT_NE(icon, nullptr) << "Image/MainIcon.bmp is bundled";
  EXPECT_EQ(main->GetIcon(FALSE), icon);
  CChildFrame* frame = main->OpenFormByTrCode("0103", nullptr, 100);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetIcon(FALSE), icon);
  Pump();
  ASSERT_EQ(main->MDIGetActive(), frame);

  // Ctrl+W: the frame's whole window, caption and icon included, as it shows.
  EmptyTheClipboard();
  orvex::display::KeyPress('W', orvex::display::kCtrl);
  Pump();
  ASSERT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
  std::unique_ptr<CSurface> picture = ClipboardPicture();
  ASSERT_TRUE(picture);
  CRect outer;
  frame->GetWindowRect(&outer);
  EXPECT_EQ(picture->Width(), outer.Width());
  EXPECT_EQ(picture->Height(), outer.Height());
  EXPECT_TRUE(Shows(*picture, RECT{0, 0, 24, 24}, kIconBlue)) << "the small icon at the caption's left";
  std::unique_ptr<CSurface> shown = orvex::display::Capture(frame->m_hWnd);
  ASSERT_TRUE(shown);
  int differing = 0;
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) differing += picture->GetPixel(x, y) != shown->GetPixel(x, y);
  EXPECT_EQ(differing, 0);
  shown->SavePng("child_frame.png");

  // "Capture Screen" is enabled with the frame's view and copies the same picture.
  EnableProbe state;
  state.m_nID = CChildFrame::ID_CAPTURE_SCREEN;
  EXPECT_TRUE(main->OnCmdMsg(CChildFrame::ID_CAPTURE_SCREEN, CN_UPDATE_COMMAND_UI, &state, nullptr));
  EXPECT_EQ(state.enabled, 1);
  EmptyTheClipboard();
  main->SendMessage(WM_COMMAND, CChildFrame::ID_CAPTURE_SCREEN);
  picture = ClipboardPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), outer.Width());

  // "Print Screen": a one-page preview of the picture; closing it lets the picture go and gives
  // the printing back to the form.
  CCastimerView* view = frame->GetFormView();
  ASSERT_NE(view, nullptr);
  main->SendMessage(WM_COMMAND, CCastimerView::ID_PRINT_SCREEN);
  const HWND pane = ::GetDlgItem(main->m_hWnd, AFX_IDW_PREVIEW_PANE);
  auto* preview = dynamic_cast<CPrintPreviewWnd*>(CWnd::FromHandlePermanent(pane));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(view->IsPrintScreen());
  EXPECT_EQ(view->GetCapturedImage().GetSize(), outer.Size());
  EXPECT_EQ(preview->GetPrintInfo().GetMaxPage(), 1u);
  CSurface* page = preview->GetPageImage(1);
  ASSERT_NE(page, nullptr);
  const int w = page->Width(), h = page->Height();
  EXPECT_TRUE(Shows(*page, RECT{0, 0, w / 4, h / 8}, kNotWhite)) << "the picture starts at the page's top-left";
  EXPECT_EQ(page->GetPixel(w - 2, h - 2), RGB(255, 255, 255)) << "at screen size, far from filling the page";
  EXPECT_EQ(preview->GetPageImage(2), nullptr);
  preview->Close();
  Pump();
  EXPECT_FALSE(view->IsPrintScreen());
  EXPECT_TRUE(view->GetCapturedImage().IsEmpty());

  // "Print..." in the preview prints the same picture on one page, then lets it go.
  main->SendMessage(WM_COMMAND, CCastimerView::ID_PRINT_SCREEN);
  const HWND again = ::GetDlgItem(main->m_hWnd, AFX_IDW_PREVIEW_PANE);
  ASSERT_NE(again, nullptr);
  const std::string pdf = (std::filesystem::current_path() / "print-screen.pdf").string();
  std::filesystem::remove(pdf);
  orvex::test::PushAnswer(("file=" + pdf + "; dpi=150").c_str());
  ::SendDlgItemMessage(again, AFX_ID_PREVIEW_PRINT, BM_CLICK, 0, 0);
  Pump();
  EXPECT_FALSE(::IsWindow(again));
  EXPECT_FALSE(view->IsPrintScreen());
  EXPECT_TRUE(view->GetCapturedImage().IsEmpty());
  std::unique_ptr<CSurface> paper = PrintedPage(pdf);
  ASSERT_TRUE(paper) << "one page printed";
  const int pw = paper->Width(), ph = paper->Height();
  EXPECT_TRUE(Shows(*paper, RECT{0, 0, pw / 4, ph / 8}, kIconBlue)) << "the frame's picture with its icon";
  EXPECT_EQ(paper->GetPixel(pw - 2, ph - 2), RGB(255, 255, 255));
  std::filesystem::remove(pdf);
}

}  // namespace
