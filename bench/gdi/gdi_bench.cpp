// Chart and grid drawing through CDC beside the same work done with raw Cairo and Pango:
// 10,000 candles (a wick line and an outlined body each), 6,000 one-pixel columns (a wick and a
// body one pixel wide each) and 2,000 DrawText calls on a 1600 x 900 memory DC.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/surface.h"

namespace {

constexpr int kWidth = 1600, kHeight = 900;
constexpr int kCandles = 10000, kTexts = 2000;
constexpr COLORREF kUp = RGB(220, 40, 40), kDown = RGB(30, 80, 220);

struct Candle {
  int x, high, low, open, close;
};

// The same pseudo-random chart every run: 25 sweeps of 400 candles, 4 pixels apart.
std::vector<Candle> MakeCandles() {
  std::vector<Candle> candles;
  unsigned seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (int i = 0; i < kCandles; ++i) {
    int mid = 100 + static_cast<int>(next() % 700);
    int a = mid + static_cast<int>(next() % 60) - 30, b = mid + static_cast<int>(next() % 60) - 30;
    candles.push_back({(i % 400) * 4 + 1, std::min(a, b) - 10 - static_cast<int>(next() % 20),
                       std::max(a, b) + 10 + static_cast<int>(next() % 20), a, b});
  }
  return candles;
}

struct Cell {
  RECT rc;
  std::string text;
};

// A grid of 2,000 number cells, 20 columns of 80 pixels by 100 rows of 9 (drawn twice over the height).
std::vector<Cell> MakeCells(int salt) {
  std::vector<Cell> cells;
  for (int i = 0; i < kTexts; ++i) {
    int col = i % 20, row = i / 20;
    char text[32];
    std::snprintf(text, sizeof text, "%d,%03d", (i * 37 + salt) % 1000, (i * 91 + salt * 7) % 1000);
    cells.push_back({RECT{col * 80, (row * 18) % kHeight, col * 80 + 78, (row * 18) % kHeight + 16}, text});
  }
  return cells;
}

// A memory DC with a 1600 x 900 bitmap, made the way the chart makes its back buffer.
class MemoryDc {
 public:
  MemoryDc() : m_screen(1, 1) {
    HDC screen = CreateSurfaceDC(&m_screen, POINT{0, 0}, nullptr);
    m_dc.Attach(CreateCompatibleDC(screen));
    m_bitmap.Attach(CreateCompatibleBitmap(screen, kWidth, kHeight));
    DeleteDC(screen);
    m_old = m_dc.SelectObject(&m_bitmap);
  }
  ~MemoryDc() { m_dc.SelectObject(m_old); }
  CDC& Dc() { return m_dc; }
  CSurface* Surface() { return GetDCSurface(m_dc); }

 private:
  CSurface m_screen;
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_old;
};

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void BM_CandlesCDC(benchmark::State& state) {
  std::vector<Candle> candles = MakeCandles();
  MemoryDc mem;
  CDC& dc = mem.Dc();
  CPen up(PS_SOLID, 1, kUp), down(PS_SOLID, 1, kDown);
  CBrush upFill(kUp), downFill(kDown);
  for (auto _ : state) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
    for (const Candle& c : candles) {
      bool rising = c.close < c.open;
      dc.SelectObject(rising ? &up : &down);
      dc.SelectObject(rising ? &upFill : &downFill);
      dc.MoveTo(c.x + 1, c.high);
      dc.LineTo(c.x + 1, c.low);
      dc.Rectangle(c.x, std::min(c.open, c.close), c.x + 3, std::max(c.open, c.close) + 1);
    }
  }
  dc.SelectStockObject(BLACK_PEN);
  dc.SelectStockObject(WHITE_BRUSH);
  state.SetItemsProcessed(state.iterations() * kCandles);
}

void BM_CandlesRawCairo(benchmark::State& state) {
  std::vector<Candle> candles = MakeCandles();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Candle& c : candles) {
      SetColor(cr, c.close < c.open ? kUp : kDown);
      cairo_move_to(cr, c.x + 1.5, c.high);
      cairo_line_to(cr, c.x + 1.5, c.low);
      cairo_stroke(cr);
      int top = std::min(c.open, c.close), bottom = std::max(c.open, c.close) + 1;
      cairo_rectangle(cr, c.x, top, 3, bottom - top);
      cairo_fill(cr);
      cairo_rectangle(cr, c.x + 0.5, top + 0.5, 2, bottom - top - 1);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * kCandles);
}

// A chart with every bar in view: each of 1,500 pixel columns a one-pixel wick (MoveTo/LineTo)
// and a body one pixel wide (a pen-framed Rectangle), four sweeps a frame, 6,000 of each.
std::vector<Candle> MakeColumns() {
  std::vector<Candle> columns;
  unsigned seed = 777;
  auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (int i = 0; i < 6000; ++i) {
    const int low = 850 - static_cast<int>(next() % 300), high = 50 + static_cast<int>(next() % 300);
    const int a = high + static_cast<int>(next() % (low - high)), b = high + static_cast<int>(next() % (low - high));
    columns.push_back({50 + i % 1500, high, low, a, b});
  }
  return columns;
}

// The frame's columns drew ink: every one of the 1,500 columns holds the up or down colour.
bool ColumnsDrawn(const CSurface& s) {
  for (int x = 50; x < 1550; ++x) {
    bool ink = false;
    for (int y = 0; y < kHeight && !ink; ++y) {
      const COLORREF c = s.GetPixel(x, y);
      ink = c == kUp || c == kDown;
    }
    if (!ink) return false;
  }
  return true;
}

void BM_ThinColumnsCDC(benchmark::State& state) {
  const std::vector<Candle> columns = MakeColumns();
  MemoryDc mem;
  CDC& dc = mem.Dc();
  CPen up(PS_SOLID, 1, kUp), down(PS_SOLID, 1, kDown);
  CBrush upFill(kUp), downFill(kDown);
  for (auto _ : state) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
    for (const Candle& c : columns) {
      const bool rising = c.close < c.open;
      dc.SelectObject(rising ? &up : &down);
      dc.SelectObject(rising ? &upFill : &downFill);
      dc.MoveTo(c.x, c.high);
      dc.LineTo(c.x, c.low);
      dc.Rectangle(c.x, std::min(c.open, c.close), c.x + 1, std::max(c.open, c.close) + 1);
    }
  }
  dc.SelectStockObject(BLACK_PEN);
  dc.SelectStockObject(WHITE_BRUSH);
  if (!ColumnsDrawn(*mem.Surface())) state.SkipWithError("the columns were not drawn");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(columns.size()));
}

void BM_ThinColumnsRawCairo(benchmark::State& state) {
  const std::vector<Candle> columns = MakeColumns();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Candle& c : columns) {
      SetColor(cr, c.close < c.open ? kUp : kDown);
      // Pixel-aligned rectangles: cairo's fastest way to put a column of pixels.
      cairo_rectangle(cr, c.x, c.high, 1, c.low - c.high);
      const int top = std::min(c.open, c.close), bottom = std::max(c.open, c.close) + 1;
      cairo_rectangle(cr, c.x, top, 1, bottom - top);
      cairo_fill(cr);
    }
  }
  cairo_surface_flush(surface);
  CSurface view(cairo_image_surface_get_data(surface), kWidth, kHeight, cairo_image_surface_get_stride(surface));
  if (!ColumnsDrawn(view)) state.SkipWithError("the columns were not drawn");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(columns.size()));
}

// Grid text: a repaint draws the same strings again (`fresh` = 0) or all new ones.
void DrawTextCDC(benchmark::State& state, bool fresh) {
  MemoryDc mem;
  CDC& dc = mem.Dc();
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "굴림");
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  int salt = 0;
  std::vector<Cell> cells = MakeCells(salt);
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      cells = MakeCells(++salt);
      state.ResumeTiming();
    }
    for (Cell& c : cells) dc.DrawText(c.text.c_str(), static_cast<int>(c.text.size()), &c.rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectStockObject(SYSTEM_FONT);
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void DrawTextRaw(benchmark::State& state, bool fresh) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);
  PangoFontDescription* desc = pango_font_description_from_string("NanumGothic");
  pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  int salt = 0;
  std::vector<Cell> cells = MakeCells(salt);
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      cells = MakeCells(++salt);
      state.ResumeTiming();
    }
    for (const Cell& c : cells) {
      pango_layout_set_text(layout, c.text.data(), static_cast<int>(c.text.size()));
      int w, h;
      pango_layout_get_pixel_size(layout, &w, &h);
      cairo_save(cr);
      cairo_rectangle(cr, c.rc.left, c.rc.top, c.rc.right - c.rc.left, c.rc.bottom - c.rc.top);
      cairo_clip(cr);
      cairo_move_to(cr, c.rc.right - w, c.rc.top + (c.rc.bottom - c.rc.top - h) / 2);
      cairo_set_source_rgb(cr, 0, 0, 0);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_DrawTextCDC(benchmark::State& state) { DrawTextCDC(state, false); }
void BM_DrawTextRaw(benchmark::State& state) { DrawTextRaw(state, false); }
void BM_DrawTextNewStringsCDC(benchmark::State& state) { DrawTextCDC(state, true); }
void BM_DrawTextNewStringsRaw(benchmark::State& state) { DrawTextRaw(state, true); }

BENCHMARK(BM_CandlesCDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandlesRawCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinColumnsCDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinColumnsRawCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextCDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextNewStringsCDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextNewStringsRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
