// Docking panes: where the areas and panes go, sizing by the splitters, closing and showing
// (with the frame asked for a window the first time), and the saved layout read back, including
// files that are missing or say things that cannot be.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mfc_fixture.h"
#include "platform/dockpanemanager.h"
#include "platform/view.h"

using namespace mfctest;

namespace {

// Gives the frame a view, so the tests can see which room the pane areas leave over.
class EmptyView : public CView {
  DECLARE_DYNCREATE(EmptyView)

 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(EmptyView, CView)

// A frame that makes a pane's window when the pane first shows without one.
class PaneFrame : public CFrameWnd {
 public:
  // The ids in the order of the requests, with repeats kept, so that a second request for the same
  // pane would show.
  std::vector<UINT> asked;
  // One window object serves one request, so a test with this frame can show just one pane that
  // lacks a window.
  CWnd made;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The message carries the pane in lParam. It is answered here and does not go on to the base
    // class; the new window is a child of the frame until Attach gives it to the pane.
    if (message == WM_DOCKPANE_NOTIFY && wParam == DPN_SHOWWINDOW) {
      auto* pane = reinterpret_cast<CDockPane*>(lParam);
      asked.push_back(pane->GetID());
      made.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 0, 0), this, 1);
      pane->Attach(&made);
      return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class Docking : public ::testing::Test {
 protected:
  void SetUp() override {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(EmptyView);
    // The fixture does not delete the frame: by MFC convention a frame window deletes itself when
    // its window is destroyed, which TearDown sees to.
    m_frame = new PaneFrame;
    ASSERT_TRUE(m_frame->Create(nullptr, "Panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr,
                                nullptr, 0, &context));
    m_hwnd = m_frame->m_hWnd;
    ASSERT_TRUE(m_panes.InstallDockingPanes(m_frame));
    m_menu = m_panes.CreatePane(4001, CSize(200, 120), CDockPaneManager::dockLeft);
    // Naming m_menu as the neighbour puts this pane below it in the left area, in spite of the
    // dockBottom argument. The next pane names no neighbour, so dockBottom gives it the frame's
    // bottom edge.
    m_user = m_panes.CreatePane(4000, CSize(200, 120), CDockPaneManager::dockBottom, m_menu);
    m_log = m_panes.CreatePane(4002, CSize(300, 100), CDockPaneManager::dockBottom);
    ASSERT_TRUE(m_menu && m_user && m_log);
    m_menu->SetTitle("All Menu");
    Pump();
    m_file = (std::filesystem::temp_directory_path() / "mfc_panes_test.xml").string();
    // A file left by an earlier run would give the missing-file test a layout to load.
    std::filesystem::remove(m_file);
  }
  void TearDown() override {
    // Goes by the saved handle, since the frame object may be gone once its window is.
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    Pump();
    std::filesystem::remove(m_file);
  }
  // Both helpers give rectangles in the frame's client coordinates, so panes and view can be
  // compared directly.
  CRect Place(CDockPane* pane) { return RectIn(pane->m_hWnd, m_hwnd); }
  CRect ViewRect() { return RectIn(::GetDlgItem(m_hwnd, AFX_IDW_PANE_FIRST), m_hwnd); }

  PaneFrame* m_frame = nullptr;
  HWND m_hwnd = nullptr;
  CDockPaneManager m_panes;
  CDockPane *m_menu = nullptr, *m_user = nullptr, *m_log = nullptr;
  std::string m_file;
};

constexpr int kGap = CDockPaneManager::kSplitter;

TEST_F(Docking, AreasTakeTheirEdgesAndPanesStackInThem) {
  CRect client;
  m_frame->GetClientRect(&client);
  CRect menu = Place(m_menu), user = Place(m_user), log = Place(m_log);
  // The left area takes the full height and the bottom area only what lies to its right. In the
  // left stack the first pane keeps its 120 and the last one takes the rest.
  EXPECT_EQ(menu, CRect(0, 0, 200, 120));
  EXPECT_EQ(user, CRect(0, 120 + kGap, 200, client.bottom));
  EXPECT_EQ(log, CRect(200 + kGap, client.bottom - 100, client.right, client.bottom));
  EXPECT_EQ(ViewRect(), CRect(200 + kGap, 0, client.right, client.bottom - 100 - kGap));
  EXPECT_EQ(m_panes.GetPaneSide(4000), CDockPaneManager::dockLeft);
}

TEST_F(Docking, SplittersSizeTheAreaAndThePanes) {
  // The strip right of the left area: 50 pixels wider.
  CPoint edge(200 + kGap / 2, 300);
  m_frame->ClientToScreen(&edge);
  // The area grows by exactly the distance the pointer moves: 200 + 50 = 250.
  DragScreen(edge, POINT{edge.x + 50, edge.y});
  EXPECT_EQ(Place(m_menu).Width(), 250);
  EXPECT_EQ(m_panes.GetAreaSize(CDockPaneManager::dockLeft), 250);
  EXPECT_EQ(ViewRect().left, 250 + kGap);
  // The strip between the two stacked panes: 30 pixels down.
  CPoint between(100, 120 + kGap / 2);
  m_frame->ClientToScreen(&between);
  // Moving this strip gives the upper pane 120 + 30 = 150, and the lower pane starts one splitter
  // further down.
  DragScreen(between, POINT{between.x, between.y + 30});
  EXPECT_EQ(Place(m_menu).Height(), 150);
  EXPECT_EQ(Place(m_user).top, 150 + kGap);
}

TEST_F(Docking, CloseButtonHidesAndShowPaneAsksTheFrameForAWindowOnce) {
  CRect caption = Place(m_user);
  // Aims at the close button: 8 pixels in from the right end of the caption and halfway down it.
  CPoint close(caption.right - 8, caption.top + CDockPane::kCaptionHeight / 2);
  m_frame->ClientToScreen(&close);
  ClickScreen(close);
  EXPECT_TRUE(m_panes.IsPaneClosed(4000));
  EXPECT_FALSE(m_user->IsWindowVisible());
  CRect client;
  m_frame->GetClientRect(&client);
  EXPECT_EQ(Place(m_menu), CRect(0, 0, 200, client.bottom)) << "the pane left alone fills its area";

  // The first showing attaches a window, which the pane keeps through the close, so the second
  // showing makes no request.
  m_panes.ShowPane(4000);
  m_panes.ClosePane(4000);
  m_panes.ShowPane(4000);
  Pump();
  EXPECT_EQ(m_frame->asked, std::vector<UINT>{4000});
  EXPECT_TRUE(m_user->IsWindowVisible());
  EXPECT_EQ(RectIn(m_user->GetChild(), m_user->m_hWnd).top, CDockPane::kCaptionHeight);

  // With every pane of an area closed the area gives its room back.
  m_panes.ClosePane(4000);
  m_panes.ClosePane(4001);
  Pump();
  EXPECT_EQ(ViewRect().left, 0);
}

TEST_F(Docking, SavedLayoutComesBackAndOtherSectionsStay) {
  m_panes.SetAreaSize(CDockPaneManager::dockLeft, 260);
  m_panes.ClosePane(4002);
  ASSERT_TRUE(m_panes.SaveLayout(m_file.c_str(), "GlimmetLayout"));
  m_panes.ShowPane(4002);
  m_panes.SetAreaSize(CDockPaneManager::dockLeft, 150);
  // The second section is saved with the opposite state into the same file, 150 and open against
  // 260 and closed. Loading the first afterwards shows that the later save left it whole.
  ASSERT_TRUE(m_panes.SaveLayout(m_file.c_str(), "Other"));

  ASSERT_TRUE(m_panes.LoadLayout(m_file.c_str(), "GlimmetLayout"));
  EXPECT_EQ(m_panes.GetAreaSize(CDockPaneManager::dockLeft), 260);
  EXPECT_TRUE(m_panes.IsPaneClosed(4002));
  EXPECT_EQ(Place(m_menu).Width(), 260);
  ASSERT_TRUE(m_panes.LoadLayout(m_file.c_str(), "Other"));
  EXPECT_EQ(m_panes.GetAreaSize(CDockPaneManager::dockLeft), 150);
  EXPECT_FALSE(m_panes.IsPaneClosed(4002));
  EXPECT_FALSE(m_panes.LoadLayout(m_file.c_str(), "Missing"));
}

TEST_F(Docking, LayoutFilesThatCannotBeUsedChangeNothing) {
  EXPECT_FALSE(m_panes.LoadLayout(m_file.c_str(), "GlimmetLayout"));
  {
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the load reads the file. Its elements are left unclosed, so the file is not well-formed XML.
    std::ofstream(m_file) << "<PaneLayouts><Layout name='GlimmetLayout'>";
  }
  EXPECT_FALSE(m_panes.LoadLayout(m_file.c_str(), "GlimmetLayout"));
  // Entries out of bounds, of unknown panes or sides are passed over; the good one applies.
  {
    std::ofstream(m_file) << "<PaneLayouts><Layout name='GlimmetLayout'>"
                             "<Area side='left' size='99999999'/><Area side='top' size='300'/>"
                             "<Pane id='4001' side='left' order='0' width='-5' height='120' closed='1'/>"
                             "<Pane id='9999' side='left' order='0' width='200' height='120' closed='0'/>"
                             "<Pane id='4002' side='right' order='0' width='180' height='100' closed='0'/>"
                             "</Layout></PaneLayouts>";
  }
  ASSERT_TRUE(m_panes.LoadLayout(m_file.c_str(), "GlimmetLayout"));
  // The oversized area entry leaves the 200 in place. Pane 4001 has a width of -5, so its whole
  // entry is passed over, including closed='1', and the pane stays open.
  EXPECT_EQ(m_panes.GetAreaSize(CDockPaneManager::dockLeft), 200);
  EXPECT_FALSE(m_panes.IsPaneClosed(4001));
  EXPECT_EQ(m_panes.GetPaneSide(4002), CDockPaneManager::dockRight);
  CRect client;
  m_frame->GetClientRect(&client);
  EXPECT_EQ(Place(m_log).right, client.right);
}

}  // namespace
