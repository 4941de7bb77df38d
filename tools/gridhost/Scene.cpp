/*
 * Takes a picture of the window, then copies the visible top-level windows of the calling thread
 * over it pixel by pixel and saves the result as PNG. It must run on the thread that made the
 * pop-ups, as no other thread's windows are enumerated. Pop-ups that cannot be captured are left
 * out, but a failed capture of the window itself ends with false.
 */
#include "Scene.h"

#include <algorithm>
#include <vector>

#include "platform/display.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace gridhost {

namespace {

BOOL Collect(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

}  // namespace

bool CaptureScene(HWND window, const char* path) {
  auto scene = orvex::display::Capture(window, true);
  if (!scene) return false;
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  std::vector<HWND> tops;
  ::EnumThreadWindows(::GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(&tops));
  const HWND own = ::GetAncestor(window, GA_ROOT);
  // Enumerated top first: painted bottom first, so that the top-most ends on top.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (*it == own || !::IsWindowVisible(*it)) continue;
    auto popup = orvex::display::Capture(*it, false);
    RECT at;
    ::GetWindowRect(*it, &at);
    if (!popup) continue;
    for (int y = 0; y < popup->Height(); ++y)
      for (int x = 0; x < popup->Width(); ++x) {
        // A pop-up at screen x 140 over a client origin of 100 puts its column 5 at sx 45; pixels
        // off the picture are dropped.
        const int sx = at.left - origin.x + x, sy = at.top - origin.y + y;
        if (sx >= 0 && sy >= 0 && sx < scene->Width() && sy < scene->Height()) scene->Row(sy)[sx] = popup->Row(y)[x];
      }
  }
  return scene->SavePng(path);
}

}  // namespace gridhost
