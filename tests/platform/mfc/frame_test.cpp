// A single-document frame: its view made from the create context, the status bar placed at the
// bottom with the view filling the rest, the message text, the bar commands, preview mode, and
// a scrolling view's sizes and position.
#include "mfc_fixture.h"
#include "platform/menu.h"
#include "platform/scrollview.h"
#include "platform/statusbar.h"
#include "platform/toolbar.h"
#include "platform/view.h"

using namespace mfctest;

namespace {

// Draws nothing, since the frame tests measure only where the view lies. The dynamic-creation
// macros let the frame build it from the runtime class alone.
class PlainView : public CView {
  DECLARE_DYNCREATE(PlainView)

 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PlainView, CView)

class Sheet : public CScrollView {
  // Needs the runtime class too, because the tests never construct a view themselves. They hand
  // the class to Make and fetch the result through View().
  DECLARE_DYNCREATE(Sheet)

 public:
  void OnDraw(CDC* dc) override {
    // A marker at document point (300, 200).
    dc->FillSolidRect(300, 200, 10, 10, RGB(255, 0, 0));
  }
};
IMPLEMENT_DYNCREATE(Sheet, CScrollView)

class Frame : public ::testing::Test {
 protected:
  // The view class travels in the create context, so the frame makes the view while Create runs.
  // InitialUpdateFrame comes after that, when there is a view to update, and Pump then lets the
  // queued messages settle before a test measures anything.
  void Make(CRuntimeClass* viewClass) {
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    m_frame = new CFrameWnd;
    ASSERT_TRUE(m_frame->Create(nullptr, "Single", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr,
                                nullptr, 0, &context));
    // Kept beside the pointer because a CFrameWnd deletes its own object when its window is
    // destroyed. TearDown therefore asks about the handle, never touches m_frame and has nothing
    // to delete.
    m_hwnd = m_frame->m_hWnd;
    m_frame->InitialUpdateFrame(nullptr, TRUE);
    Pump();
  }
  void TearDown() override {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    Pump();
  }
  CView* View() { return m_frame->GetActiveView(); }

  CFrameWnd* m_frame = nullptr;
  HWND m_hwnd = nullptr;
};

TEST_F(Frame, StatusBarAtTheBottomViewInTheRestAndTheMessageInPaneZero) {
  Make(RUNTIME_CLASS(PlainView));
  ASSERT_TRUE(View());
  CStatusBar statusBar;
  CStatusBar* bar = &statusBar;
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
  ASSERT_TRUE(bar->Create(m_frame));
  bar->SetIndicators(indicators, 2);
  // The bar was created after Make had finished the first layout, so the view has to be laid out
  // again to give up the bar's strip.
  m_frame->RecalcLayout();
  Pump();
  // RectIn maps both rectangles into the frame's client coordinates, which makes them comparable
  // with GetClientRect.
  CRect client, barRect = RectIn(bar->m_hWnd, m_hwnd), viewRect = RectIn(View()->m_hWnd, m_hwnd);
  m_frame->GetClientRect(&client);
  EXPECT_EQ(barRect.bottom, client.bottom);
  EXPECT_EQ(barRect.Width(), client.Width());
  EXPECT_EQ(viewRect, CRect(0, 0, client.right, barRect.top));

  m_frame->SetMessageText("Ready to trade");
  EXPECT_EQ(bar->GetPaneText(0), "Ready to trade");

  // The bar command hides the bar and the view takes its room; its UI state follows.
  ::SendMessage(m_hwnd, WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
  Pump();
  EXPECT_FALSE(bar->IsWindowVisible());
  // The client rectangle measured earlier still holds, as hiding a bar does not resize the frame.
  EXPECT_EQ(RectIn(View()->m_hWnd, m_hwnd), client);
  // The item starts out checked on purpose: only an update run by WM_INITMENUPOPUP can clear the
  // mark, so an untouched menu would fail the check.
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenu(menu, MF_STRING | MF_CHECKED, ID_VIEW_STATUS_BAR, "Status");
  ::SendMessage(m_hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_FALSE(::GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED);
  ::DestroyMenu(menu);
}

// A frame whose one command is turned off and whose other one shows checked.
class CommandFrame : public CFrameWnd {
 public:
  static constexpr UINT kOff = 34001, kChecked = 34002;
  // For an update request, extra carries the CCmdUI of the item being asked about. Returning TRUE
  // ends the routing there, while every other id or code goes on to the base class.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override {
    if (code == static_cast<int>(CN_UPDATE_COMMAND_UI) && (id == kOff || id == kChecked)) {
      auto* ui = static_cast<CCmdUI*>(extra);
      if (id == kOff) ui->Enable(FALSE);
      else ui->SetCheck(1);
      return TRUE;
    }
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
  }
};

TEST_F(Frame, ToolBarAtTheTopAndItsButtonsFollowTheCommandsAtIdleTime) {
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(PlainView);
  // Make always builds a plain CFrameWnd, so this test repeats its steps with the derived frame.
  m_frame = new CommandFrame;
  ASSERT_TRUE(m_frame->Create(nullptr, "Tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr,
                              nullptr, 0, &context));
  m_hwnd = m_frame->m_hWnd;
  CToolBar tools;
  // A separator takes an index as well: kOff is 0, the separator 1 and kChecked 2, which is why
  // the checkbox style goes to index 2.
  static const UINT buttons[] = {CommandFrame::kOff, ID_SEPARATOR, CommandFrame::kChecked};
  ASSERT_TRUE(tools.Create(m_frame));
  tools.SetButtons(buttons, 3);
  tools.SetButtonStyle(2, TBBS_CHECKBOX);
  // Called after the tool bar exists, unlike in Make, so no separate RecalcLayout is needed here.
  m_frame->InitialUpdateFrame(nullptr, TRUE);
  Pump();
  CRect barRect = RectIn(tools.m_hWnd, m_hwnd);
  EXPECT_EQ(barRect.top, 0);
  EXPECT_EQ(RectIn(::GetDlgItem(m_hwnd, AFX_IDW_PANE_FIRST), m_hwnd).top, barRect.bottom);
  // Still enabled, because Pump only empties the queue and does no idle work. The message sent
  // next stands in for the idle step that asks the frame about each button.
  EXPECT_TRUE(tools.GetToolBarCtrl().IsButtonEnabled(CommandFrame::kOff));
  m_frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(tools.GetToolBarCtrl().IsButtonEnabled(CommandFrame::kOff));
  EXPECT_TRUE(tools.GetToolBarCtrl().IsButtonChecked(CommandFrame::kChecked));
}

TEST_F(Frame, PreviewModeHidesTheFrameContentsAndGivesThemBack) {
  Make(RUNTIME_CLASS(PlainView));
  HWND view = View()->m_hWnd;
  CWnd preview;
  // Starts as a hidden 10 x 10 child, so filling the client later can only come from the layout,
  // which finds it by its preview pane id.
  ASSERT_TRUE(preview.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 10, 10), m_frame,
                               AFX_IDW_PREVIEW_PANE));
  CPrintPreviewState state;
  m_frame->OnSetPreviewMode(TRUE, &state);
  preview.ShowWindow(SW_SHOW);
  m_frame->RecalcLayout();
  EXPECT_FALSE(::IsWindowVisible(view));
  CRect client;
  m_frame->GetClientRect(&client);
  EXPECT_EQ(RectIn(preview.m_hWnd, m_hwnd), client);
  m_frame->OnSetPreviewMode(FALSE, &state);
  EXPECT_TRUE(::IsWindowVisible(view));
}

TEST_F(Frame, ScrollViewSizesStepsAndShiftsItsDrawing) {
  Make(RUNTIME_CLASS(Sheet));
  auto* sheet = static_cast<Sheet*>(View());
  // Larger both ways than the 600 x 400 frame, so both bars must appear.
  sheet->SetScrollSizes(MM_TEXT, CSize(1000, 500));
  Pump();
  EXPECT_TRUE(sheet->GetStyle() & WS_HSCROLL);
  EXPECT_TRUE(sheet->GetStyle() & WS_VSCROLL);
  sheet->SendMessage(WM_VSCROLL, SB_PAGEDOWN);  // a page is a tenth of the total: 50
  // SB_LINEDOWN and SB_LINERIGHT have the same value, so on the horizontal bar this is one line to
  // the right. The page there is 1000 / 10 = 100, hence a line of 10.
  sheet->SendMessage(WM_HSCROLL, SB_LINEDOWN);  // a line a tenth of the page: 10
  EXPECT_EQ(sheet->GetScrollPosition(), CPoint(10, 50));
  // Both coordinates are out of range: -5 is raised to 0 and 100000 is cut to the vertical limit.
  sheet->ScrollToPosition(CPoint(-5, 100000));
  CPoint end = sheet->GetScrollPosition();
  EXPECT_EQ(end.x, 0);
  EXPECT_EQ(end.y, sheet->GetScrollLimit(SB_VERT));
  // Must stay within the scroll limits or it would be clamped and the marker would show elsewhere.
  sheet->ScrollToPosition(CPoint(250, 100));
  Pump();
  // The marker drawn at (300, 200) of the document shows at (50, 100) of the window.
  EXPECT_EQ(PixelOf(sheet->m_hWnd, 55, 105), RGB(255, 0, 0));
  // Five pixels left of the marker, which covers x 50 to 59 after the shift, so the background
  // shows.
  EXPECT_EQ(PixelOf(sheet->m_hWnd, 45, 105), RGB(255, 255, 255));
  // A total that fits takes the bars away.
  sheet->SetScrollSizes(MM_TEXT, CSize(100, 100));
  EXPECT_FALSE(sheet->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
  EXPECT_EQ(sheet->GetScrollPosition(), CPoint(0, 0));
}

}  // namespace
