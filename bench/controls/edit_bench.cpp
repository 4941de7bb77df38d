// Painting an edit whose one line is as long as its typing limit (30,000 bytes of the code page:
// 30,000 Latin characters, or a mix with Korean syllables, which count two), as a user sees it: scrolled to the start, scrolled to the end with the caret there, and typing at the
// end (every key reshapes the line). Each iteration is one paint of the edit through WM_PAINT
// and the dirty-rectangle present; one display frame is 16.7 ms. The bench fails unless every
// iteration really painted and the window shows text afterwards.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "own_session.h"
#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/stdcontrols.h"
#include "platform/surface.h"
#include "platform/win.h"

namespace {

constexpr int kLength = 30000;

WNDPROC g_editProc = nullptr;
long long g_paints = 0;

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) ++g_paints;
  return ::CallWindowProc(g_editProc, hwnd, msg, wp, lp);
}

// Prices and words, in Latin only or with Korean, as a note pasted into a form would hold them;
// whole characters up to the limit, Korean syllables counting two bytes against it.
std::string LongLine(bool korean) {
  const std::string piece = korean ? "005930 삼성전자 71,300 +1.2% " : "005930 Samsung 71,300 +1.2% ";
  std::string text;
  long long bytes = 0;
  for (std::size_t i = 0;; i = (i + 1) % piece.size()) {
    const unsigned char c = static_cast<unsigned char>(piece[i]);
    if (c >= 0x80 && (c & 0xC0) == 0x80) continue;  // whole characters only
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const int cost = c < 0x80 ? 1 : 2;
    if (bytes + cost > kLength) break;
    text.append(piece, i, length);
    bytes += cost;
  }
  return text;
}

struct Rig {
  HWND host = nullptr;
  HWND edit = nullptr;
  int length = 0;
};

Rig MakeRig(bool korean, int top) {
  Rig r;
  r.host = ::CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, top, 820, 60, nullptr, nullptr, nullptr, nullptr);
  r.edit = ::CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 800, 28,
                            r.host, nullptr, nullptr, nullptr);
  ::SendMessage(r.edit, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  ::SetWindowText(r.edit, LongLine(korean).c_str());
  r.length = ::GetWindowTextLength(r.edit);
  WNDPROC old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(r.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
  if (old != &CountingProc) g_editProc = old;
  orvex::display::PumpUntilIdle();
  return r;
}

// Range 0: Latin only (30,000 characters); 1: with Korean.
Rig& TheRig(benchmark::State& state) {
  static Rig latin = MakeRig(false, 0);
  static Rig korean = MakeRig(true, 100);
  Rig& rig = state.range(0) ? korean : latin;
  ::SetFocus(rig.edit);
  orvex::display::PumpUntilIdle();
  return rig;
}

// Dark pixels in the edit's part of the window: glyphs were drawn.
int InkPixels(const Rig& rig) {
  const std::unique_ptr<CSurface> shot = orvex::display::Capture(rig.edit, true);
  if (!shot) return 0;
  int ink = 0;
  for (int y = 0; y < shot->Height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(shot->Pixels()) + y * shot->Stride());
    for (int x = 0; x < shot->Width(); ++x) {
      const std::uint32_t p = row[x];
      if (((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96) ++ink;
    }
  }
  return ink;
}

// Every iteration painted the edit once at least, the text is the whole 30,000 bytes' worth and
// the window shows glyphs; otherwise what was timed was no paint.
void Check(benchmark::State& state, const Rig& rig, long long paintsBefore) {
  if (rig.length < kLength) state.SkipWithError("the edit does not hold the long line");
  else if (g_paints - paintsBefore < state.iterations()) state.SkipWithError("an iteration did not paint the edit");
  else if (InkPixels(rig) < 200) state.SkipWithError("the edit shows no text");
  state.counters["bytes"] = rig.length;
  state.SetLabel(state.range(0) ? "with Korean" : "Latin");
}

void PaintAt(benchmark::State& state, bool atEnd) {
  Rig& rig = TheRig(state);
  const int at = atEnd ? rig.length : 0;
  ::SendMessage(rig.edit, EM_SETSEL, at, at);
  ::SendMessage(rig.edit, EM_SCROLLCARET, 0, 0);
  orvex::display::PumpUntilIdle();
  const long long before = g_paints;
  for (auto _ : state) {
    ::InvalidateRect(rig.edit, nullptr, TRUE);
    orvex::display::PumpUntilIdle();  // WM_PAINT, then the present of the dirty rectangle
  }
  Check(state, rig, before);
}

void BM_EditPaint30000ScrolledToStart(benchmark::State& state) { PaintAt(state, false); }
void BM_EditPaint30000ScrolledToEnd(benchmark::State& state) { PaintAt(state, true); }

// A key at the end of the full line: the last character replaced by a typed one, so the text
// changes (and is shaped anew) each time while staying at the limit.
void BM_EditTypeAtEnd30000(benchmark::State& state) {
  Rig& rig = TheRig(state);
  const long long before = g_paints;
  const char* keys[] = {"a", "b"};
  int k = 0;
  for (auto _ : state) {
    const int end = ::GetWindowTextLength(rig.edit);
    ::SendMessage(rig.edit, EM_SETSEL, end - 1, end);
    orvex::display::Text(keys[k ^= 1]);
    orvex::display::PumpUntilIdle();
  }
  Check(state, rig, before);
}

BENCHMARK(BM_EditPaint30000ScrolledToStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditPaint30000ScrolledToEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditTypeAtEnd30000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string session = bench::EnterOwnSession("edit", argv);
  if (session.empty()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(session, ignored);
  return 0;
}
