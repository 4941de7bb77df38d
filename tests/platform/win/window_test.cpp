// Window tree, geometry, styles, data and destruction.
#include <SDL.h>

#include <cstring>

#include "win_fixture.h"

using namespace wintest;

namespace {

class WindowTree : public WinTest {};

// The display's window of a top-level window shown with the title `title`.
SDL_Window* NativeTitled(HWND top, const char* title) {
  SetWindowText(top, title);
  orvex::display::PumpUntilIdle();
  for (Uint32 id = 1; id < 1024; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return w;
  return nullptr;
}

TEST_F(WindowTree, CreationSendsMessagesInWindowsOrder) {
  HWND top = TopLevel(10, 10, 200, 100, WS_POPUP);
  auto msgs = MessagesOf(top, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE});
  std::vector<UINT> expected{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(msgs, expected);
  const Entry* size = Last(top, WM_SIZE);
  ASSERT_TRUE(size);
  EXPECT_EQ(LOWORD(size->lp), 200);
  EXPECT_EQ(HIWORD(size->lp), 100);
}

TEST_F(WindowTree, CreateFailsWhenCreateAnswersMinusOne) {
  HWND parent = TopLevel(0, 0, 100, 100);
  Hooks()[nullptr] = nullptr;
  // WM_CREATE answering -1 destroys the window and CreateWindowEx returns NULL.
  static HWND created = nullptr;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) {
      created = h;
      return -1;
    }
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "RefusesCreate";
  RegisterClass(&wc);
  EXPECT_EQ(CreateWindowEx(0, "RefusesCreate", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr), nullptr);
  EXPECT_FALSE(IsWindow(created));
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTree, ParentChildOwnerAndZOrder) {
  HWND top = TopLevel(0, 0, 300, 200);
  HWND a = Child(top, 1, 0, 0, 10, 10);
  HWND b = Child(top, 2, 20, 0, 10, 10);
  HWND c = Child(top, 3, 40, 0, 10, 10);
  // New children go to the bottom: creation order is the tab order.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);

  EXPECT_EQ(GetParent(b), top);
  EXPECT_TRUE(IsChild(top, b));
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgCtrlID(b), 2);
  EXPECT_EQ(GetAncestor(b, GA_ROOT), top);

  HWND popup = CreateWindowEx(0, RecordClass(), "owned", WS_POPUP, 0, 0, 10, 10, b, nullptr, nullptr, nullptr);
  m_windows.push_back(popup);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);  // the owner is the top-level of the window given
  EXPECT_EQ(GetParent(popup), top);            // GetParent answers the owner of a popup
  EXPECT_FALSE(IsChild(top, popup));

  std::vector<HWND> seen;
  EnumChildWindows(top, [](HWND h, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(WindowTree, FindWindowByClassAndTitle) {
  HWND top = TopLevel(0, 0, 50, 50);
  SetWindowText(top, "Finder target");
  HWND child = CreateWindowEx(0, RecordClass(CS_DBLCLKS, COLOR_BTNFACE), "inner", WS_CHILD, 0, 0, 5, 5, top, nullptr,
                              nullptr, nullptr);
  EXPECT_EQ(FindWindow(nullptr, "Finder target"), top);
  EXPECT_EQ(FindWindow(RecordClass(), "Finder target"), top);
  EXPECT_EQ(FindWindow(RecordClass(), "other title"), nullptr);
  EXPECT_EQ(FindWindowEx(top, nullptr, RecordClass(CS_DBLCLKS, COLOR_BTNFACE), nullptr), child);
  EXPECT_EQ(FindWindowEx(top, child, nullptr, nullptr), nullptr);
}

TEST_F(WindowTree, DestroySendsDestroyDownAndNcDestroyUp) {
  HWND top = TopLevel(0, 0, 100, 100);
  HWND child = Child(top, 1, 0, 0, 50, 50);
  HWND grandchild = Child(child, 2, 0, 0, 10, 10);
  HWND owned = CreateWindowEx(0, RecordClass(), "", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Entry& e : Log())
    if (e.msg == WM_DESTROY || e.msg == WM_NCDESTROY) order.emplace_back(e.hwnd, e.msg);
  std::vector<std::pair<HWND, UINT>> expected{
      {owned, WM_DESTROY},      {owned, WM_NCDESTROY},     {top, WM_DESTROY}, {child, WM_DESTROY},
      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
  // Stale handles are refused, never followed.
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_FALSE(SetWindowText(child, "x"));
  EXPECT_EQ(GetParent(grandchild), nullptr);
}

TEST_F(WindowTree, CoordinatesMapThroughBordersAndParents) {
  HWND top = TopLevel(100, 50, 300, 200, WS_POPUP | WS_BORDER | WS_VISIBLE);
  HWND child = Child(top, 1, 10, 20, 100, 80, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
  RECT rc;
  GetClientRect(top, &rc);
  EXPECT_EQ(rc.right, 298);  // one-pixel border on each side
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right, 96);  // two-pixel client edge
  GetWindowRect(child, &rc);
  EXPECT_EQ(rc.left, 100 + 1 + 10);
  EXPECT_EQ(rc.top, 50 + 1 + 20);
  POINT pt{0, 0};
  ClientToScreen(child, &pt);
  EXPECT_EQ(pt.x, 100 + 1 + 10 + 2);
  ScreenToClient(top, &pt);
  EXPECT_EQ(pt.x, 12);
  POINT pts[1] = {{5, 5}};
  MapWindowPoints(child, top, pts, 1);
  EXPECT_EQ(pts[0].x, 17);
  EXPECT_EQ(pts[0].y, 27);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{50, 50}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{250, 150}), top);
  EXPECT_EQ(WindowFromPoint(POINT{100 + 1 + 50, 50 + 1 + 50}), child);
}

TEST_F(WindowTree, FrameChangedRecomputesClientArea) {
  HWND top = TopLevel(0, 0, 200, 200);
  HWND child = Child(top, 1, 0, 0, 100, 100);
  RECT rc;
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right, 100);
  SetWindowLongPtr(child, GWL_STYLE, GetWindowLongPtr(child, GWL_STYLE) | WS_BORDER | WS_VSCROLL);
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right, 100);  // no change until the frame is recomputed
  Log().clear();
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  EXPECT_EQ(Count(child, WM_NCCALCSIZE), 1);
  GetClientRect(child, &rc);
  EXPECT_EQ(rc.right, 100 - 2 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(rc.bottom, 98);
  RECT adjust{0, 0, 50, 50};
  AdjustWindowRectEx(&adjust, WS_CHILD | WS_BORDER, FALSE, WS_EX_CLIENTEDGE);
  EXPECT_EQ(adjust.left, -3);
  EXPECT_EQ(adjust.right, 53);
}

TEST_F(WindowTree, MoveAndSizeNotify) {
  HWND top = TopLevel(0, 0, 200, 200);
  HWND child = Child(top, 1, 0, 0, 50, 50);
  Log().clear();
  MoveWindow(child, 10, 20, 60, 70, TRUE);
  EXPECT_EQ(MessagesOf(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  Log().clear();
  SetWindowPos(child, nullptr, 30, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Count(child, WM_MOVE), 1);
  EXPECT_EQ(Count(child, WM_SIZE), 0);
  // WM_WINDOWPOSCHANGING may change the request.
  Hooks()[child] = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->cx = 33;
    return std::nullopt;
  };
  SetWindowPos(child, nullptr, 0, 0, 90, 90, SWP_NOMOVE | SWP_NOZORDER);
  RECT rc;
  GetWindowRect(child, &rc);
  EXPECT_EQ(rc.right - rc.left, 33);
}

TEST_F(WindowTree, TextLongsPropsAndSubclassing) {
  HWND top = TopLevel(0, 0, 50, 50);
  EXPECT_TRUE(SetWindowText(top, "한글 title"));
  char buffer[64];
  EXPECT_EQ(GetWindowTextLength(top), static_cast<int>(strlen("한글 title")));
  EXPECT_EQ(GetWindowText(top, buffer, sizeof(buffer)), GetWindowTextLength(top));
  EXPECT_STREQ(buffer, "한글 title");
  // A short buffer takes whole characters only, and is still terminated.
  EXPECT_EQ(GetWindowText(top, buffer, 3), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetWindowText(top, buffer, 6), 3);
  EXPECT_STREQ(buffer, "한");

  SetWindowLongPtr(top, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(top, GWLP_USERDATA), 1234);
  EXPECT_TRUE(SetProp(top, "Key", reinterpret_cast<HANDLE>(7)));
  EXPECT_EQ(GetProp(top, "Key"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(RemoveProp(top, "Key"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetProp(top, "Key"), nullptr);

  static WNDPROC previous = nullptr;
  static int seen;
  seen = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER + 5) return ++seen;
        return CallWindowProc(previous, h, m, w, l);
      })));
  EXPECT_EQ(previous, &RecordProc);
  EXPECT_EQ(SendMessage(top, WM_USER + 5, 0, 0), 1);
  SendMessage(top, WM_USER + 6, 0, 0);
  EXPECT_EQ(Count(top, WM_USER + 6), 1);  // passed on to the original procedure

  Log().clear();
  DWORD old = static_cast<DWORD>(SetWindowLongPtr(top, GWL_STYLE, GetWindowLongPtr(top, GWL_STYLE) | WS_BORDER));
  EXPECT_FALSE(old & WS_BORDER);
  EXPECT_EQ(MessagesOf(top, {WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
}

// The display's news of a size or place that a newer one has overtaken (the window manager's
// answer to an older ask, read after the next) is not taken: the layer would ask the window back
// to it, the answer to that would come after the next ask again, and two sizes could chase each
// other for good.
TEST_F(WindowTree, ASizeOrPlaceTheDisplayNoLongerHoldsIsNotTaken) {
  HWND top = TopLevel(40, 30, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SDL_Window* const native = NativeTitled(top, "overtaken news");
  ASSERT_NE(native, nullptr);
  int width = 0, height = 0, x = 0, y = 0;
  SDL_GetWindowSize(native, &width, &height);
  SDL_GetWindowPosition(native, &x, &y);
  RECT before;
  GetWindowRect(top, &before);

  SDL_Event news{};
  news.type = SDL_WINDOWEVENT;
  news.window.windowID = SDL_GetWindowID(native);
  news.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  news.window.data1 = width + 200;
  news.window.data2 = height + 100;
  ASSERT_EQ(SDL_PushEvent(&news), 1);
  news.window.event = SDL_WINDOWEVENT_MOVED;
  news.window.data1 = x + 50;
  news.window.data2 = y + 60;
  ASSERT_EQ(SDL_PushEvent(&news), 1);
  orvex::display::PumpUntilIdle();

  RECT after;
  GetWindowRect(top, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  int nowWidth = 0, nowHeight = 0;
  SDL_GetWindowSize(native, &nowWidth, &nowHeight);
  EXPECT_EQ(nowWidth, width);
  EXPECT_EQ(nowHeight, height);
}

// Where the display last put the window is what a move is weighed against, whatever the layer
// made of the news: here the window manager moves a maximised window away, the layer asks it back,
// and on restore the window must be asked back to its old place too, though the display once
// reported it there. (Under a window manager undoing its own maximise this left a screen a few
// pixels off the place the layer holds for good.)
TEST_F(WindowTree, AWindowIsMovedBackToAPlaceTheDisplayReportedBeforeItWasMovedAway) {
  HWND top = TopLevel(40, 30, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SDL_Window* const native = NativeTitled(top, "moved away and back");
  ASSERT_NE(native, nullptr);
  // The display (the window manager, played here) moves the window and says so.
  const auto displayMoves = [&](int x, int y) {
    SDL_SetWindowPosition(native, x, y);
    SDL_Event news{};
    news.type = SDL_WINDOWEVENT;
    news.window.windowID = SDL_GetWindowID(native);
    news.window.event = SDL_WINDOWEVENT_MOVED;
    news.window.data1 = x;
    news.window.data2 = y;
    ASSERT_EQ(SDL_PushEvent(&news), 1);
    orvex::display::PumpUntilIdle();
  };
  displayMoves(120, 90);
  RECT normal;
  GetWindowRect(top, &normal);
  ASSERT_EQ(normal.left, 120);
  ASSERT_EQ(normal.top, 90);

  ShowWindow(top, SW_MAXIMIZE);
  orvex::display::PumpUntilIdle();
  RECT maximised;
  GetWindowRect(top, &maximised);
  ASSERT_TRUE(IsZoomed(top));
  displayMoves(maximised.left + 7, maximised.top + 6);
  int x = 0, y = 0;
  SDL_GetWindowPosition(native, &x, &y);
  EXPECT_EQ(x, maximised.left) << "the maximised window was not asked back";
  EXPECT_EQ(y, maximised.top) << "the maximised window was not asked back";

  ShowWindow(top, SW_RESTORE);
  orvex::display::PumpUntilIdle();
  RECT restored;
  GetWindowRect(top, &restored);
  EXPECT_EQ(restored.left, normal.left);
  EXPECT_EQ(restored.top, normal.top);
  SDL_GetWindowPosition(native, &x, &y);
  EXPECT_EQ(x, restored.left) << "the display keeps the window where the layer no longer has it";
  EXPECT_EQ(y, restored.top) << "the display keeps the window where the layer no longer has it";
}

TEST_F(WindowTree, ShowHideAndEnable) {
  HWND top = TopLevel(0, 0, 100, 100, WS_POPUP);
  HWND child = Child(top, 1, 0, 0, 10, 10);
  EXPECT_FALSE(IsWindowVisible(child));  // the parent is hidden
  ShowWindow(top, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(GetActiveWindow(), top);
  Log().clear();
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_EQ(Count(child, WM_SHOWWINDOW), 1);
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_FALSE(ShowWindow(child, SW_HIDE));  // was already hidden

  SetFocus(child);
  EXPECT_FALSE(EnableWindow(top, FALSE));  // answers whether it was disabled before
  EXPECT_FALSE(IsWindowEnabled(top));
  EXPECT_TRUE(EnableWindow(top, TRUE));
  EXPECT_EQ(Count(top, WM_ENABLE), 2);
}

TEST_F(WindowTree, SystemMetricsAndMonitor) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTOPRIMARY), &info));
  EXPECT_EQ(info.rcMonitor.right - info.rcMonitor.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(MonitorFromPoint(POINT{-5000, -5000}, MONITOR_DEFAULTTONULL), nullptr);
}

}  // namespace
