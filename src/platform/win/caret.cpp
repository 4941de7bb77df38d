// The caret: one per process UI, drawn by inverting its rectangle, blinking on a timer of its
// window, and taken off the screen while its window paints or scrolls.
#include "core.h"
#include "inputmethod_internal.h"
#include "paint_internal.h"
#include "queue.h"

using namespace orvex::win;

namespace {

constexpr UINT_PTR kBlinkTimer = 0xFFFB;

struct Caret {
  HWND hwnd = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{};
  int hidden = 1;  // a new caret is hidden until ShowCaret
  bool on = false;
  bool suspended = false;
  UINT blink = 530;
};
Caret g_caret;
thread_local bool g_inverting = false;

void Invert() {
  // Inverted twice, the pixels must come back as they were: a greyed window does not grey them.
  g_inverting = true;
  HDC dc = GetDC(g_caret.hwnd);
  if (dc) {
    PatBlt(dc, g_caret.pos.x, g_caret.pos.y, g_caret.width, g_caret.height, DSTINVERT);
    ReleaseDC(g_caret.hwnd, dc);
  }
  g_inverting = false;
}

void Toggle() {
  if (!g_caret.hwnd) return;
  Invert();
  g_caret.on = !g_caret.on;
}

void Off() {
  if (g_caret.on) Toggle();
}

void BlinkProc(HWND, UINT, UINT_PTR, DWORD) {
  if (g_caret.hwnd && g_caret.hidden == 0 && !g_caret.suspended) Toggle();
}

// A blink time of INFINITE keeps the caret shown, still.
void StartBlink() {
  if (!g_caret.hwnd) return;
  if (g_caret.blink == INFINITE) KillTimer(g_caret.hwnd, kBlinkTimer);
  else SetTimer(g_caret.hwnd, kBlinkTimer, g_caret.blink, BlinkProc);
}

}  // namespace

namespace orvex::win {

void CaretHideForPaint(HWND hwnd) {
  if (g_caret.hwnd != hwnd || g_caret.suspended) return;
  g_caret.suspended = true;
  if (g_caret.on) {
    Invert();
    g_caret.on = false;
  }
}

void CaretShowAfterPaint(HWND hwnd) {
  if (g_caret.hwnd != hwnd || !g_caret.suspended) return;
  g_caret.suspended = false;
  if (g_caret.hidden == 0) Toggle();
}

void CaretWindowGone(HWND hwnd) {
  if (g_caret.hwnd == hwnd) g_caret = Caret{};
}

bool CaretDrawing() { return g_inverting; }

HWND GetCaretOwner() { return g_caret.hwnd; }
SIZE GetCaretSize() { return SIZE{g_caret.width, g_caret.height}; }

}  // namespace orvex::win

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  DestroyCaret();
  UINT blink = g_caret.blink;
  g_caret = Caret{};
  g_caret.blink = blink;
  g_caret.hwnd = hwnd;
  g_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  g_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  orvex::win::ime::CaretChanged(hwnd);
  return TRUE;
}

BOOL DestroyCaret() {
  if (!g_caret.hwnd) return FALSE;
  Off();
  KillTimer(g_caret.hwnd, kBlinkTimer);
  UINT blink = g_caret.blink;
  g_caret = Caret{};
  g_caret.blink = blink;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!g_caret.hwnd || (hwnd && hwnd != g_caret.hwnd) || g_caret.hidden == 0) return FALSE;
  if (--g_caret.hidden == 0) {
    if (!g_caret.suspended && !g_caret.on) Toggle();
    StartBlink();
  }
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!g_caret.hwnd || (hwnd && hwnd != g_caret.hwnd)) return FALSE;
  if (g_caret.hidden++ == 0) {
    Off();
    KillTimer(g_caret.hwnd, kBlinkTimer);
  }
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!g_caret.hwnd) return FALSE;
  if (g_caret.pos.x == x && g_caret.pos.y == y) return TRUE;
  bool wasOn = g_caret.on;
  Off();
  g_caret.pos = POINT{x, y};
  if ((wasOn || g_caret.hidden == 0) && !g_caret.suspended) {
    Toggle();
    StartBlink();
  }
  orvex::win::ime::CaretChanged(g_caret.hwnd);
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  if (!pt || !g_caret.hwnd) return FALSE;
  *pt = g_caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return g_caret.blink; }

BOOL SetCaretBlinkTime(UINT ms) {
  g_caret.blink = ms ? ms : 530;
  if (g_caret.hwnd && g_caret.hidden == 0) {
    // A caret that stops blinking stays shown.
    if (g_caret.blink == INFINITE && !g_caret.on && !g_caret.suspended) Toggle();
    StartBlink();
  }
  return TRUE;
}
