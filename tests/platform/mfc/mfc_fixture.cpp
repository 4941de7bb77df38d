/*
 * Sets up and tears down the MDI frame that the desktop tests share, makes children in it and
 * finds the active tab by its painted colour. Child and RaisedTab need the frame that SetUp
 * creates.
 */
#include "mfc_fixture.h"

#include "platform/dialogtemplate.h"

// The one application object of the test program.
CWinApp theApp("mfc tests");

namespace mfctest {

void Desktop::SetUp() {
  // A static initializer runs once per process, so the folder is added once however many tests
  // run.
  static const bool resources = [] {
    orvex::res::AddFolder(ORVEX_TEST_DIR "/res");
    return true;
  }();
  (void)resources;
  m_frame = new CMDIFrameWnd;
  ASSERT_TRUE(m_frame->Create(nullptr, "Desk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
  m_hwnd = m_frame->m_hWnd;
  ::SetActiveWindow(m_hwnd);
  Pump();
}

void Desktop::TearDown() {
  // Done before the window goes: MFC posts WM_QUIT when the main window is destroyed, and Pump
  // would put that back in the queue for later tests.
  if (AfxGetThread()->m_pMainWnd == m_frame) AfxGetThread()->m_pMainWnd = nullptr;
  if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  if (::GetCapture()) ::ReleaseCapture();
  Pump();
}

HWND Desktop::Child(const char* title, const CRect& rect) {
  auto* child = new CMDIChildWnd;
  EXPECT_TRUE(child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rect, m_frame));
  Pump();
  return child->m_hWnd;
}

HWND Desktop::RaisedTab() {
  CMDITabRow& row = m_frame->GetTabRow();
  auto shot = orvex::display::Capture(row.m_hWnd, true);
  if (!shot) return nullptr;
  HWND raised = nullptr;
  for (int i = 0; i < row.GetTabCount(); ++i) {
    CRect r = row.GetTabRect(i);
    // Samples a point just inside the tab's corner, clear of its centre.
    if (shot->GetPixel(r.left + 3, r.top + 5) == ::GetSysColor(COLOR_WINDOW)) {
      EXPECT_EQ(raised, nullptr) << "two tabs look active";
      raised = row.GetTabChild(i);
    }
  }
  return raised;
}

}  // namespace mfctest
