// A small MDI desktop for looking at the frame classes: a menu bar, a tool bar, a status bar,
// docking panes on the left and at the bottom, three document windows with the tab row above
// them. Run it to try them; `orvex_mdidemo --capture out.png` saves a picture of the window (with
// a drawn title bar, as the window manager would add one) and exits, which also works headless
// with SDL_VIDEODRIVER=offscreen. `--maximized` shows the active document maximized.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/dialogtemplate.h"
#include "platform/display.h"
#include "platform/doctemplate.h"
#include "platform/dockpanemanager.h"
#include "platform/document.h"
#include "platform/listbox.h"
#include "platform/mdichildwnd.h"
#include "platform/mdiframewnd.h"
#include "platform/statusbar.h"
#include "platform/toolbar.h"
#include "platform/usage.h"
#include "platform/view.h"
#include "title_bar.h"

namespace {

enum : UINT { kMenuPane = 4001, kWatchPane = 4000, kLogPane = 4002 };
enum : UINT { kShowMenuPane = 32773, kShowWatchPane = 32774, kToggleTabs = 32782 };

// A quote series: the document of the demo.
class QuoteDoc : public CDocument {
  DECLARE_DYNCREATE(QuoteDoc)

 public:
  BOOL OnNewDocument() override {
    if (!CDocument::OnNewDocument()) return FALSE;
    // Counts the documents made, so that the three opened at the start get seeds 1, 2 and 3 and
    // show different curves. A failed base call uses up no number.
    static int made = 0;
    m_seed = ++made;
    return TRUE;
  }
  // The two waves add up to at most 17 either way, so prices stay between 83 and 117, inside the
  // 80 to 120 that the view plots.
  double Price(int i) const { return 100 + 12 * std::sin((i + m_seed * 7) / 9.0) + 5 * std::sin(i / 2.7 + m_seed); }
  int m_seed = 0;
};
IMPLEMENT_DYNCREATE(QuoteDoc, CDocument)

class QuoteView : public CView {
  DECLARE_DYNCREATE(QuoteView)

 public:
  void OnDraw(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(255, 255, 255));
    auto* doc = static_cast<QuoteDoc*>(GetDocument());
    // Below 40 pixels there is no sensible room for the margins and the label, so the view stays
    // plain white.
    if (!doc || r.Width() < 40 || r.Height() < 40) return;
    CRect plot(r.left + 10, r.top + 28, r.right - 10, r.bottom - 10);
    CPen grid(PS_SOLID, 1, RGB(225, 225, 225));
    CPen* old = dc->SelectObject(&grid);
    // With the scale of 80 to 120 the three lines stand at prices 110, 100 and 90.
    for (int i = 1; i < 4; ++i) {
      int y = plot.top + plot.Height() * i / 4;
      dc->MoveTo(plot.left, y);
      dc->LineTo(plot.right, y);
    }
    CPen line(PS_SOLID, 2, RGB(20, 90, 170));
    dc->SelectObject(&line);
    int n = 60;
    for (int i = 0; i < n; ++i) {
      // Dividing by n - 1 puts the first point on the left edge and the last, i = 59, exactly on
      // the right one.
      int x = plot.left + plot.Width() * i / (n - 1);
      // Price 80 lies on the bottom edge and 120 on the top; 100 gives 20 / 40, half the height.
      // The subtraction turns the scale over because y grows downwards.
      int y = plot.bottom - static_cast<int>((doc->Price(i) - 80) / 40 * plot.Height());
      if (i == 0) dc->MoveTo(x, y);
      else dc->LineTo(x, y);
    }
    // The original pen goes back before the two local pens are destroyed, so that the DC is not
    // left holding a dead one.
    dc->SelectObject(old);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(40, 40, 40));
    CString label;
    label.Format("%s  last %.2f", doc->GetTitle().GetString(), doc->Price(n - 1));
    dc->TextOut(r.left + 10, r.top + 6, label);
  }
};
IMPLEMENT_DYNCREATE(QuoteView, CView)

class DemoFrame : public CMDIFrameWnd {
 public:
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* info) override {
    // Only a plain command runs the switch. Other codes, and calls that carry extra data, go on to
    // the base class, as do ids not handled here.
    if (code == CN_COMMAND && !extra) {
      switch (id) {
        case kShowMenuPane: m_panes.ShowPane(kMenuPane); return TRUE;
        case kShowWatchPane: m_panes.ShowPane(kWatchPane); return TRUE;
        case kToggleTabs: ShowTabRow(!IsTabRowShown()); return TRUE;
      }
    }
    return CMDIFrameWnd::OnCmdMsg(id, code, extra, info);
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    // The base class sets up its part first; a return of -1 from here makes the creation of the
    // frame fail.
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 3)) return -1;
    static const UINT buttons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_SEPARATOR,
                                   ID_WINDOW_CASCADE};
    // Runs parallel to the buttons: an empty text stands at each separator, and the loop below
    // skips it.
    static const char* texts[] = {"New", "", "Print", "Preview", "", "Cascade"};
    if (!m_tools.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_LIST, WS_CHILD | WS_VISIBLE | CBRS_TOP)) return -1;
    m_tools.SetButtons(buttons, 6);
    for (int i = 0; i < 6; ++i)
      if (*texts[i]) m_tools.SetButtonText(i, texts[i]);
    m_tools.SetSizes(CSize(64, 22), CSize(1, 1));
    m_nIDTabMenu = 140;
    m_panes.InstallDockingPanes(this);
    CDockPane* menu = m_panes.CreatePane(kMenuPane, CSize(180, 200), CDockPaneManager::dockLeft);
    // Docked against the menu pane, so it shares the left side with it; the log pane names no
    // neighbour and goes to the bottom of the frame.
    CDockPane* watch = m_panes.CreatePane(kWatchPane, CSize(180, 160), CDockPaneManager::dockBottom, menu);
    CDockPane* log = m_panes.CreatePane(kLogPane, CSize(300, 90), CDockPaneManager::dockBottom);
    menu->SetTitle("All Menu");
    watch->SetTitle("User Menu");
    log->SetTitle("Messages");
    Fill(menu, {"0011 Current Price", "0012 Order Book", "0013 Daily Chart", "0021 Buy Order", "0022 Sell Order",
                "0031 Balance"});
    Fill(watch, {"0013 Daily Chart", "0021 Buy Order", "My Layout"});
    Fill(log, {"[09:00:01] Connected to the trading server", "[09:00:02] 3 screens restored"});
    SetMessageText("Ready");
    return 0;
  }

 private:
  // The pane is handed a bare pointer while m_lists owns the list box. Growing the vector moves
  // the unique_ptrs but not the list boxes, so the pointers the panes were given stay good.
  void Fill(CDockPane* pane, std::initializer_list<const char*> lines) {
    auto list = std::make_unique<CListBox>();
    list->Create(WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 0, 0), this, pane->GetID());
    for (const char* line : lines) list->AddString(line);
    pane->Attach(list.get());
    m_lists.push_back(std::move(list));
  }

  CStatusBar m_status;
  CToolBar m_tools;
  CDockPaneManager m_panes;
  std::vector<std::unique_ptr<CListBox>> m_lists;
};

class DemoApp : public CWinApp {
 public:
  DemoApp() : CWinApp("MDI Demo") {}
  bool m_maximized = false;

  // The main window is set before the documents are opened, since MFC places new MDI children
  // under it. LoadFrame has by then run OnCreate, so bars and panes exist. The frame is shown
  // last, with its children already arranged.
  BOOL InitInstance() override {
    orvex::res::AddModuleFolder("mdidemo");
    auto* tmpl = new CMultiDocTemplate(128, RUNTIME_CLASS(QuoteDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(QuoteView));
    // The fields are split by line breaks: an empty window title, then "Quote" as the base name
    // from which new documents get their titles.
    tmpl->SetDocStrings("\nQuote\n");
    AddDocTemplate(tmpl);
    auto* frame = new DemoFrame;
    frame->m_strTitle = "MDI Demo";
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
    m_pMainWnd = frame;
    frame->SetWindowPos(nullptr, 0, 0, 900, 620, SWP_NOZORDER | SWP_NOMOVE);
    for (int i = 0; i < 3; ++i) OnFileNew();
    if (m_maximized) frame->MDIMaximize(frame->MDIGetActive());
    else frame->MDICascade();
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->UpdateWindow();
    return TRUE;
  }
};

// MFC expects one global application object, built before main runs; AfxWinMain finds it by
// itself.
DemoApp theApp;

// Builds the desktop without entering the message loop, so the work of that loop is done by hand:
// pending messages are pumped, the idle update of the command states is sent, and a second pump
// lets the repaints it causes finish before the picture is taken.
int Capture(const char* path) {
  if (!theApp.InitInstance()) {
    std::fprintf(stderr, "the demo frame could not be made\n");
    return 1;
  }
  HWND hwnd = theApp.m_pMainWnd->m_hWnd;
  orvex::display::PumpUntilIdle();
  ::SendMessage(hwnd, WM_IDLEUPDATECMDUI, TRUE, 0);
  orvex::display::PumpUntilIdle();
  std::unique_ptr<CSurface> body = orvex::display::Capture(hwnd);
  // A null body stops the test before it is dereferenced, and counts as a failed save.
  bool ok = body && WithTitleBar(hwnd, *body)->SavePng(path);
  std::printf("%s %s\n", ok ? "saved" : "could not save", path);
  // Cleared first, because destroying the window also ends its frame object and the application
  // must not keep a pointer to it.
  theApp.m_pMainWnd = nullptr;
  ::DestroyWindow(hwnd);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  orvex::AnswerHelp(argc, argv,
                    "usage: orvex_mdidemo [--capture FILE.png] [--maximized]\n"
                    "A small MDI desktop of the frame classes; --capture saves a picture of it and ends.");
  const char* capture = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc) capture = argv[++i];
    else if (std::strcmp(argv[i], "--maximized") == 0) theApp.m_maximized = true;
  }
  // Looked at after the loop, so --maximized counts on either side of --capture.
  if (capture) return Capture(capture);
  return AfxWinMain(argc, argv);
}
