// Internal state of the window system: the handle table, registered classes, window records
// and per-thread message queues. One recursive lock guards the tree; it is never held while a
// window procedure runs or while a thread waits for another.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/surface.h"
#include "platform/win.h"

namespace orvex::win {

using Clock = std::chrono::steady_clock;
using Guard = std::lock_guard<std::recursive_mutex>;

struct WndClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  std::vector<BYTE> extra;
};

struct ScrollBar {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabled = 0;  // ESB_ arrows
};

class NativeWindow;

// What a top-level window adds: the pixels its tree paints into and the display's window.
struct TopLevel {
  std::unique_ptr<CSurface> surface;
  NativeWindow* native = nullptr;
  std::vector<RECT> dirty;  // surface coordinates still to present
  int openDCs = 0;
};

struct ThreadQueue;

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WndClass> cls;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};                 // in the parent's client coordinates (screen for top-levels)
  RECT normal{};               // the last rect while neither maximized nor minimized, same coordinates
  RECT client{};               // in window coordinates
  std::string text;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::string, HANDLE>> props;
  std::shared_ptr<ThreadQueue> queue;
  HRGN update = nullptr;  // window coordinates; NULL when nothing is invalid
  bool erase = false;
  bool ncPaint = false;
  bool internalPaint = false;
  bool redrawOff = false;
  bool destroying = false;
  bool created = false;
  bool noInputContext = false;  // ImmAssociateContext(hwnd, NULL): the input method stays off
  bool greyed = false;          // SetWindowGreyed: its pixels and its children's are shown grey
  ScrollBar bars[2];
  HRGN shape = nullptr;  // SetWindowRgn, window coordinates
  HICON iconSmall = nullptr;  // WM_SETICON; the window does not own them
  HICON iconBig = nullptr;
  std::set<UINT> acceptsFromOthers;  // private messages (WM_USER..0xBFFF) other processes may send
  std::uint64_t installation = 0;      // KeepToInstallation: found only by programs of this installation
  std::unique_ptr<TopLevel> top;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

// Window handles are 32-bit values that travel inside packets, unique across the processes of
// the user session: each process takes ranges of them from the session (see ipc.h) once, so a
// local window costs no file or socket work.
class HandleAllocator {
 public:
  DWORD Next();

 private:
  DWORD m_next = 0;
  DWORD m_end = 0;
};

struct State {
  std::recursive_mutex mutex;
  std::unordered_map<DWORD, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // z-order, topmost first
  std::map<std::string, std::shared_ptr<WndClass>> classes;  // by lower-case name
  ATOM nextAtom = 0xC001;
  HandleAllocator handles;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND desktop = nullptr;
};

State& S();
// The record of a live window; the caller holds S().mutex.
Window* Find(HWND hwnd);
inline DWORD Key(HWND hwnd) { return HandleToULong(hwnd); }
std::string Lower(std::string_view text);
std::shared_ptr<WndClass> FindClass(LPCSTR name);
void EnsureSystemClasses();

// Geometry helpers (lock held)
POINT ClientOriginOnScreen(const Window* w);
POINT WindowOriginOnScreen(const Window* w);
Window* TopLevelOf(Window* w);
// Offset of the window's (0,0) inside its top-level's surface.
POINT WindowOriginInSurface(const Window* w);
bool IsVisibleDeep(const Window* w);
RECT ClientRectInWindow(const Window* w);

// Asks the window for its client area (WM_NCCALCSIZE) and stores it.
void RecalcClient(HWND hwnd);

// Messages
LRESULT CallProc(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendLocal(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace orvex::win
