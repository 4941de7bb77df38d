// Presenting a full 1600x900 window: through the window system (invalidate, WM_PAINT filling the
// client through a DC, dirty-rectangle present) beside the same work done with raw SDL (fill the
// window surface, update it) in the same program. Run it under X (or Xvfb) for display figures;
// without DISPLAY it uses the offscreen driver.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/win.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

COLORREF g_color = RGB(10, 20, 30);

LRESULT FillProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(g_color);
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND Window() {
  static HWND hwnd = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = "PresentBench";
    RegisterClass(&wc);
    HWND h = CreateWindowEx(0, "PresentBench", "present", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                            nullptr, nullptr, nullptr);
    orvex::display::PumpUntilIdle();
    return h;
  }();
  return hwnd;
}

void Present(benchmark::State& state, const RECT* area) {
  HWND hwnd = Window();
  for (auto _ : state) {
    g_color ^= 0x00FFFFFF;
    InvalidateRect(hwnd, area, FALSE);
    orvex::display::PumpUntilIdle();  // paints, then presents the dirty rectangle
  }
}

void BM_BackendFullWindowPresent(benchmark::State& state) { Present(state, nullptr); }
void BM_BackendDirtyRect200x100Present(benchmark::State& state) {
  RECT area{100, 100, 300, 200};
  Present(state, &area);
}

SDL_Window* RawWindow() {
  Window();  // the display is open and hinted the same way
  static SDL_Window* window = SDL_CreateWindow("raw", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
  return window;
}

void RawPresent(benchmark::State& state, const SDL_Rect* area) {
  SDL_Window* window = RawWindow();
  Uint32 color = 0x000A141E;
  for (auto _ : state) {
    color ^= 0x00FFFFFF;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, area, color);
    if (area)
      SDL_UpdateWindowSurfaceRects(window, area, 1);
    else
      SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
}

void BM_RawSdlFullWindowPresent(benchmark::State& state) { RawPresent(state, nullptr); }
void BM_RawSdlDirtyRect200x100Present(benchmark::State& state) {
  SDL_Rect area{100, 100, 200, 100};
  RawPresent(state, &area);
}

BENCHMARK(BM_BackendFullWindowPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSdlFullWindowPresent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackendDirtyRect200x100Present)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSdlDirtyRect200x100Present)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
