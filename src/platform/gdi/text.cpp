// Text output and measurement: TextOut/ExtTextOut with text alignment and escapement, DrawText
// with its formatting flags, extents and metrics. Layouts come from the thread's cache; metrics
// follow Windows (cell height = ascent + descent, one line per cell).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "paint.h"
#include "record.h"
#include "platform/cstring.h"
#include "platform/fontalias.h"

using namespace gdi;

namespace {

DcObj* Dc(HDC hdc) { return Lookup<DcObj>(hdc); }

std::string_view Bytes(LPCSTR text, int count) {
  if (!text) return {};
  return count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
}

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

PangoRectangle Logical(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return logical;
}

double Baseline(PangoLayout* layout) { return pango_layout_get_baseline(layout) / double(PANGO_SCALE); }

bool IsFixedFamily(const FontObj& font) {
  const char* face = font.m_lf.lfFaceName;
  std::string family = ResolveFontFace(face).str();
  return family.find("Coding") != std::string::npos || family.find("Mono") != std::string::npos ||
         (font.m_lf.lfPitchAndFamily & 3) == FIXED_PITCH;
}

// ---- The symbol face: window-control glyphs drawn as shapes -------------------------------------

void SymbolGlyph(cairo_t* cr, char ch, double x, double y, double em) {
  double u = em / 8;  // one eighth of the cell
  auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (auto [px, py] : pts) {
      if (first) cairo_move_to(cr, x + px * u, y + py * u);
      else cairo_line_to(cr, x + px * u, y + py * u);
      first = false;
    }
    cairo_close_path(cr);
  };
  switch (ch) {
    case 'r':  // close
      poly({{1.5, 2}, {2, 1.5}, {4, 3.5}, {6, 1.5}, {6.5, 2}, {4.5, 4}, {6.5, 6}, {6, 6.5}, {4, 4.5}, {2, 6.5},
            {1.5, 6}, {3.5, 4}});
      break;
    case '0': poly({{1.5, 5.5}, {5.5, 5.5}, {5.5, 6.5}, {1.5, 6.5}}); break;  // minimise
    case '1':  // maximise
      cairo_rectangle(cr, x + 1.5 * u, y + 1.5 * u, 5 * u, 5 * u);
      cairo_rectangle(cr, x + 2.5 * u, y + 3 * u, 3 * u, 3 * u);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      break;
    case '2':  // restore
      cairo_rectangle(cr, x + 1.5 * u, y + 3 * u, 4 * u, 4 * u);
      cairo_rectangle(cr, x + 2.5 * u, y + 4.5 * u, 2 * u, 1.5 * u);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      break;
    case '3': poly({{5, 1.5}, {5, 6.5}, {2.5, 4}}); break;  // left
    case '4': poly({{3, 1.5}, {3, 6.5}, {5.5, 4}}); break;  // right
    case '5': poly({{1.5, 5}, {6.5, 5}, {4, 2.5}}); break;  // up
    case '6':
    case 'u': poly({{1.5, 3}, {6.5, 3}, {4, 5.5}}); break;  // down
    case 'a': poly({{1.5, 4}, {3, 5.5}, {6.5, 2}, {6.5, 3.5}, {3, 7}, {1.5, 5.5}}); break;  // check
    default: break;
  }
}

void DrawSymbols(DcObj& dc, std::string_view text, double left, double top, double em) {
  cairo_t* cr = dc.Cairo();
  if (!cr) return;
  cairo_save(cr);
  SetColor(cr, dc.st.textColor);
  for (std::size_t i = 0; i < text.size(); ++i) {
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SymbolGlyph(cr, text[i], left + i * em, top, em);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// ---- Positions ----------------------------------------------------------------------------------

// The x of each byte index's leading edge (pixels, layout coordinates), for indexes that start a
// character, in one pass over the runs: each run's characters take their logical widths (a
// cluster's width shared among its characters, as Pango does for positions). Indexes no run
// holds (a line break) take the end of the run before them. `bytes` is the layout's text length.
std::vector<double> LeadingEdges(PangoLayout* layout, std::size_t bytes) {
  std::vector<double> edges(bytes + 1, -1.0);
  const char* text = pango_layout_get_text(layout);
  std::vector<int> widths;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    if (!run || !run->item || !run->glyphs) continue;
    const PangoItem* item = run->item;
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(iter, nullptr, &logical);
    widths.assign(static_cast<std::size_t>(std::max(item->num_chars, 0)), 0);
    pango_glyph_string_get_logical_widths(run->glyphs, text + item->offset, item->length, item->analysis.level,
                                          widths.data());
    const bool rtl = item->analysis.level % 2 == 1;
    long long before = 0;
    int at = item->offset;
    for (int c = 0; c < item->num_chars && at < item->offset + item->length; ++c) {
      const long long x = rtl ? logical.x + logical.width - before : logical.x + before;
      if (static_cast<std::size_t>(at) < bytes) edges[at] = x / double(PANGO_SCALE);
      before += widths[c];
      at += std::max(1, orvex::Utf8SequenceLength(static_cast<unsigned char>(text[at])));
    }
    const std::size_t end = static_cast<std::size_t>(item->offset + item->length);
    const long long x = rtl ? logical.x : logical.x + before;
    if (end <= bytes && edges[end] < 0) edges[end] = x / double(PANGO_SCALE);
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  double last = 0;
  for (double& edge : edges) {
    if (edge < 0) edge = last;
    last = edge;
  }
  return edges;
}

// ---- Shared drawing -----------------------------------------------------------------------------

struct Placement {
  double left = 0, top = 0;  // of the text cell, in target coordinates (before rotation)
};

// Prepares drawing text whose cell top-left is at `at`: `clip` (target) limits it when set; with
// escapement the whole cell turns about `pivot`; an opaque background fills the cell. Returns the
// saved context with the text colour as its source, or null when the DC has nowhere to draw.
cairo_t* BeginText(DcObj& dc, const FontMetrics& fm, Placement at, double width, const RECT* clip, double angle,
                   POINT pivot) {
  cairo_t* cr = dc.Cairo();
  if (!cr) return nullptr;
  cairo_save(cr);
  if (clip) {
    cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    cairo_clip(cr);
  }
  if (angle != 0) {
    cairo_translate(cr, pivot.x, pivot.y);
    cairo_rotate(cr, -angle);
    cairo_translate(cr, -pivot.x, -pivot.y);
  }
  if (dc.st.bkMode == OPAQUE) {
    cairo_rectangle(cr, at.left, at.top, width, fm.height);
    SetColor(cr, dc.st.bkColor);
    cairo_fill(cr);
  }
  SetColor(cr, dc.st.textColor);
  return cr;
}

void DrawLayout(DcObj& dc, PangoLayout* layout, const FontMetrics& fm, Placement at, double width,
                const RECT* clip, double angle, POINT pivot) {
  cairo_t* cr = BeginText(dc, fm, at, width, clip, angle, pivot);
  if (!cr) return;
  cairo_move_to(cr, at.left, at.top + fm.ascent - Baseline(layout));
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

// Draws `count` glyphs placed from x = 0 on the baseline, as a layout of them would be drawn.
void DrawGlyphs(DcObj& dc, const NumberGlyphs& numbers, cairo_glyph_t* glyphs, int count, const FontMetrics& fm,
                Placement at, double width, const RECT* clip, double angle, POINT pivot) {
  cairo_t* cr = BeginText(dc, fm, at, width, clip, angle, pivot);
  if (!cr) return;
  for (int i = 0; i < count; ++i) {
    glyphs[i].x += at.left;
    glyphs[i].y = at.top + fm.ascent;
  }
  cairo_set_scaled_font(cr, numbers.ScaledFont());
  cairo_show_glyphs(cr, glyphs, count);
  cairo_restore(cr);
}

// The cell's top-left for a reference point under the DC's text alignment.
Placement Align(UINT align, POINT ref, double width, const FontMetrics& fm) {
  Placement p{double(ref.x), double(ref.y)};
  UINT h = align & TA_CENTER, v = align & TA_BASELINE;
  if (h == TA_CENTER) p.left -= width / 2;
  else if (h == TA_RIGHT) p.left -= width;
  if (v == TA_BASELINE) p.top -= fm.ascent;
  else if (v == TA_BOTTOM) p.top -= fm.height;
  return p;
}

double Angle(const DcObj& dc) { return dc.st.font->m_lf.lfEscapement * M_PI / 1800.0; }

// Numbers up to this long skip shaping (see NumberGlyphs).
constexpr std::size_t kMaxNumberGlyphs = 64;

// Places `text` in `glyphs` (kMaxNumberGlyphs of them) when it may skip shaping, and gives its
// width in whole pixels, rounded up as a layout's logical extent is; a negative width when it
// must be laid out. Drawn and measured alike: a label measured one way and drawn the other would
// be placed a pixel off.
double NumberWidth(TextContext& ctx, const FontInstance& font, std::string_view text, cairo_glyph_t* glyphs) {
  const NumberGlyphs* numbers = text.size() <= kMaxNumberGlyphs ? ctx.Numbers(font) : nullptr;
  if (!numbers || !numbers->Covers(text)) return -1;
  return std::ceil(numbers->Place(text, glyphs));
}

BOOL OutputText(DcObj& dc, int x, int y, std::string_view raw, const RECT* clip) {
  std::string storage;
  std::string_view text = CleanText(raw, storage);
  const FontInstance& font = dc.Font();
  TextContext& ctx = dc.Text();
  const FontMetrics& fm = font.Metrics(ctx.Hinted());
  bool updateCp = dc.st.textAlign & TA_UPDATECP;
  POINT ref = dc.ToTarget(updateCp ? dc.st.pos.x : x, updateCp ? dc.st.pos.y : y);
  double width;
  if (font.Symbol()) {
    width = text.size() * font.Em();
    Placement at = Align(dc.st.textAlign, ref, width, fm);
    if (dc.st.bkMode == OPAQUE) {
      FillSolid(dc, RECT{LONG(at.left), LONG(at.top), LONG(at.left + width), LONG(at.top + fm.height)}, dc.st.bkColor);
    }
    DrawSymbols(dc, text, at.left, at.top, font.Em());
  } else if (cairo_glyph_t glyphs[kMaxNumberGlyphs]; (width = NumberWidth(ctx, font, text, glyphs)) >= 0) {
    DrawGlyphs(dc, *ctx.Numbers(font), glyphs, static_cast<int>(text.size()), fm,
               Align(dc.st.textAlign, ref, width, fm), width, clip, Angle(dc), ref);
  } else {
    LayoutRef layout = ctx.Layout(font, text);
    width = Logical(layout.get()).width;
    DrawLayout(dc, layout.get(), fm, Align(dc.st.textAlign, ref, width, fm), width, clip, Angle(dc), ref);
  }
  if (updateCp) dc.st.pos.x += static_cast<LONG>(std::lround(width / dc.ScaleX()));
  return TRUE;
}

// Characters drawn one by one at the caller's advances (ExtTextOut's dx array, one entry per byte).
BOOL OutputSpaced(DcObj& dc, int x, int y, std::string_view raw, const INT* dx, const RECT* clip) {
  std::string storage;
  std::string_view text = CleanText(raw, storage);
  // Repaired text no longer lines up with the caller's per-byte advances.
  if (text.data() != raw.data()) return OutputText(dc, x, y, raw, clip);
  const FontInstance& font = dc.Font();
  TextContext& ctx = dc.Text();
  const FontMetrics& fm = font.Metrics(ctx.Hinted());
  double total = 0;
  for (std::size_t i = 0; i < text.size(); ++i) total += dx[i] * dc.ScaleX();
  POINT ref = dc.ToTarget(x, y);
  Placement at = Align(dc.st.textAlign & ~TA_UPDATECP, ref, total, fm);
  if (dc.st.bkMode == OPAQUE) {
    FillSolid(dc, RECT{LONG(at.left), LONG(at.top), LONG(std::ceil(at.left + total)), LONG(at.top + fm.height)},
              dc.st.bkColor);
  }
  int mode = dc.st.bkMode;
  dc.st.bkMode = TRANSPARENT;
  double pen = at.left;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = std::min<std::size_t>(orvex::Utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    LayoutRef layout = ctx.Layout(font, text.substr(i, n));
    DrawLayout(dc, layout.get(), fm, Placement{pen, at.top}, 0, clip, Angle(dc), ref);
    for (std::size_t k = i; k < i + n; ++k) pen += dx[k] * dc.ScaleX();
    i += n;
  }
  dc.st.bkMode = mode;
  return TRUE;
}

// ---- DrawText -----------------------------------------------------------------------------------

struct Prepared {
  std::string text;
  int mnemonic = -1;
};

// Removes '&' prefixes ("&&" stays as one '&') and finds the character to underline; lays out
// line breaks as the format asks.
Prepared Prepare(std::string_view in, UINT format) {
  Prepared out;
  out.text.reserve(in.size());
  bool prefixes = !(format & DT_NOPREFIX);
  bool single = format & DT_SINGLELINE;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (prefixes && c == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') {
        out.text += '&';
        ++i;
      } else if (i + 1 < in.size() && out.mnemonic < 0 && !(format & (DT_HIDEPREFIX | DT_PREFIXONLY))) {
        out.mnemonic = static_cast<int>(out.text.size());
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
      out.text += single ? ' ' : '\n';
      continue;
    }
    out.text += c;
  }
  return out;
}

int TextWidth(TextContext& ctx, const FontInstance& font, std::string_view text) {
  return Logical(ctx.Layout(font, text).get()).width;
}

// Shortens a path from the middle, keeping its last component: "C:\a\b\...\file.txt".
std::string PathEllipsis(TextContext& ctx, const FontInstance& font, const std::string& text, int width) {
  if (TextWidth(ctx, font, text) <= width) return text;
  std::size_t cut = text.find_last_of("\\/");
  std::string tail = cut == std::string::npos ? std::string() : text.substr(cut);
  std::string head = cut == std::string::npos ? text : text.substr(0, cut);
  while (!head.empty()) {
    std::size_t back = head.size() - 1;
    while (back > 0 && (static_cast<unsigned char>(head[back]) & 0xC0) == 0x80) --back;
    head.erase(back);
    std::string candidate = head + "..." + tail;
    if (TextWidth(ctx, font, candidate) <= width) return candidate;
  }
  return "..." + tail;
}

// In OPAQUE mode each line's cell gets the background colour, kept inside `clip` when set.
void FillLineBackgrounds(DcObj& dc, PangoLayout* layout, double left, double top, const RECT* clip) {
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    pango_extents_to_pixels(&logical, nullptr);
    RECT line{LONG(left + logical.x), LONG(top + logical.y), LONG(left + logical.x + logical.width),
              LONG(top + logical.y + logical.height)};
    if (!clip || IntersectRect(&line, &line, clip)) FillSolid(dc, line, dc.st.bkColor);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
}

// How DrawText's format flags shape the layout.
LayoutOptions OptionsFor(UINT format, const FontMetrics& fm, int boxW, int boxH, int mnemonic) {
  LayoutOptions options;
  bool single = format & DT_SINGLELINE;
  if ((format & DT_WORDBREAK) && !single) {
    options.width = boxW * PANGO_SCALE;
    options.wrap = true;
  }
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    options.width = boxW * PANGO_SCALE;
    options.ellipsize = PANGO_ELLIPSIZE_END;
    if (options.wrap) options.height = boxH * PANGO_SCALE;
  }
  options.align = (format & DT_CENTER) ? PANGO_ALIGN_CENTER : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
  if (format & DT_EXPANDTABS) {
    int chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    options.tabWidth = std::max(1, chars) * fm.aveCharWidth;
  }
  options.mnemonic = mnemonic;
  return options;
}

// The top-left of the text block inside the box. Alignment within a set layout width is Pango's.
void PlaceText(UINT format, const RECT& box, double width, double height, bool layoutAligns, double* left,
               double* top) {
  int boxW = box.right - box.left, boxH = box.bottom - box.top;
  *left = box.left;
  *top = box.top;
  if (!layoutAligns) {
    if (format & DT_CENTER) *left += (boxW - width) / 2;
    else if (format & DT_RIGHT) *left = box.right - width;
  }
  bool single = format & DT_SINGLELINE;
  if (single && (format & DT_VCENTER)) *top += std::floor((boxH - height) / 2);
  else if (single && (format & DT_BOTTOM)) *top = box.bottom - height;
  *left = std::floor(*left);
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  DcObj* dc = Dc(hdc);
  if (!dc || count < 0 || (!text && count > 0)) return FALSE;
  if (count == 0) return TRUE;
  Record(*dc, "Text", {x, y}, 0, Bytes(text, count));
  return OutputText(*dc, x, y, Bytes(text, count), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  DcObj* dc = Dc(hdc);
  if (!dc || (!text && count > 0)) return FALSE;
  if (dc->m_pRecords) {
    std::vector<int> coords{x, y};
    if (rect) coords.insert(coords.end(), {rect->left, rect->top, rect->right, rect->bottom});
    Record(*dc, "ExtText", coords, options, Bytes(text, static_cast<int>(count)));
  }
  RECT target{};
  if (rect) target = dc->ToTargetRect(rect->left, rect->top, rect->right, rect->bottom);
  if (rect && (options & ETO_OPAQUE)) FillSolid(*dc, target, dc->st.bkColor);
  if (count == 0) return TRUE;
  const RECT* clip = rect && (options & ETO_CLIPPED) ? &target : nullptr;
  std::string_view bytes = Bytes(text, static_cast<int>(count));
  if (dx && !dc->Font().Symbol()) return OutputSpaced(*dc, x, y, bytes, dx, clip);
  return OutputText(*dc, x, y, bytes, clip);
}

int DrawText(HDC hdc, LPCSTR textIn, int count, RECT* rect, UINT format) {
  DcObj* dc = Dc(hdc);
  if (!dc || !rect || (!textIn && count != 0)) return 0;
  Record(*dc, "DrawText", {rect->left, rect->top, rect->right, rect->bottom}, format, Bytes(textIn, count));
  std::string storage;
  Prepared prepared = Prepare(CleanText(Bytes(textIn, count), storage), format);
  const FontInstance& font = dc->Font();
  TextContext& ctx = dc->Text();
  const FontMetrics& fm = font.Metrics(ctx.Hinted());
  RECT box = dc->ToTargetRect(rect->left, rect->top, rect->right, rect->bottom);
  int boxW = box.right - box.left, boxH = box.bottom - box.top;
  if (format & DT_PATH_ELLIPSIS) prepared.text = PathEllipsis(ctx, font, prepared.text, boxW);
  LayoutOptions options = OptionsFor(format, fm, boxW, boxH, prepared.mnemonic);

  double width = 0, height = fm.height;
  std::unique_ptr<LayoutRef> layout;
  if (font.Symbol()) {
    width = prepared.text.size() * font.Em();
  } else if (!prepared.text.empty()) {
    layout = std::make_unique<LayoutRef>(ctx.Layout(font, prepared.text, options));
    PangoRectangle logical = Logical(layout->get());
    width = logical.width;
    height = logical.height;
  }
  double sy = std::abs(dc->ScaleY()), sx = std::abs(dc->ScaleX());
  if (format & DT_CALCRECT) {
    rect->right = rect->left + (prepared.text.empty() ? 0 : static_cast<LONG>(std::ceil(width / sx)));
    rect->bottom = rect->top + static_cast<LONG>(std::lround(height / sy));
    return static_cast<int>(std::lround(height / sy));
  }
  if (prepared.text.empty()) return static_cast<int>(std::lround(height / sy));

  double left, top;
  PlaceText(format, box, width, height, options.width >= 0 && !font.Symbol(), &left, &top);
  cairo_t* cr = dc->Cairo();
  if (!cr) return 0;
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &box;
  cairo_save(cr);
  if (clip) {
    cairo_rectangle(cr, box.left, box.top, boxW, boxH);
    cairo_clip(cr);
  }
  if (font.Symbol()) {
    RECT cell{LONG(left), LONG(top), LONG(left + width), LONG(top + height)};
    if (dc->st.bkMode == OPAQUE && (!clip || IntersectRect(&cell, &cell, clip))) FillSolid(*dc, cell, dc->st.bkColor);
    DrawSymbols(*dc, prepared.text, left, top, font.Em());
  } else {
    if (dc->st.bkMode == OPAQUE) FillLineBackgrounds(*dc, layout->get(), left, top, clip);
    cairo_move_to(cr, left, top + fm.ascent - Baseline(layout->get()));
    SetColor(cr, dc->st.textColor);
    pango_cairo_show_layout(cr, layout->get());
  }
  cairo_restore(cr);
  int drawn = static_cast<int>(std::lround(height / sy));
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
    return static_cast<int>(std::lround((top - box.top) / sy)) + drawn;
  }
  return drawn;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentExPoint(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  return GetTextExtentPoint32(hdc, text, count, size);
}

BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
  DcObj* dc = Dc(hdc);
  if (!dc || count < 0 || (!text && count > 0)) return FALSE;
  std::string storage;
  std::string_view raw = Bytes(text, count);
  std::string_view clean = CleanText(raw, storage);
  const FontInstance& font = dc->Font();
  TextContext& ctx = dc->Text();
  const FontMetrics& fm = font.Metrics(ctx.Hinted());
  double sx = std::abs(dc->ScaleX()), sy = std::abs(dc->ScaleY());
  double total = 0;
  std::unique_ptr<LayoutRef> layout;
  // A number's width alone needs no layout: a chart measures the newest bar's time and price
  // afresh at every tick. Each character's extent still comes from one.
  cairo_glyph_t glyphs[kMaxNumberGlyphs];
  if (font.Symbol()) {
    total = clean.size() * font.Em();
  } else if (!clean.empty() && (fit || dx || (total = NumberWidth(ctx, font, clean, glyphs)) < 0)) {
    layout = std::make_unique<LayoutRef>(ctx.Layout(font, clean));
    total = Logical(layout->get()).width;
  }
  if (fit || dx) {
    // Every character's end in one walk over the layout's runs: asking Pango for each position
    // on its own walks the whole line every time, which a long edit line pays squared.
    const std::vector<double> edges = layout ? LeadingEdges(layout->get(), clean.size()) : std::vector<double>();
    int fitted = 0;
    bool stopped = false;
    for (std::size_t i = 0; i < clean.size();) {
      std::size_t n = std::min<std::size_t>(orvex::Utf8SequenceLength(static_cast<unsigned char>(clean[i])), clean.size() - i);
      double extent;
      if (font.Symbol()) extent = (i + n) * font.Em();
      else if (i + n >= clean.size()) extent = total;
      else extent = edges[i + n];
      int logical = static_cast<int>(std::lround(extent / sx));
      // Counts and advances never go past the caller's bytes, even when repair made the text longer.
      stopped = stopped || logical > maxExtent;
      if (!stopped) fitted = static_cast<int>(std::min(i + n, raw.size()));
      if (dx) {
        for (std::size_t k = i; k < i + n && k < raw.size(); ++k) dx[k] = logical;
      } else if (stopped) {
        break;
      }
      i += n;
    }
    if (fit) *fit = fitted;
  }
  if (size) {
    size->cx = static_cast<LONG>(std::lround(total / sx));
    size->cy = static_cast<LONG>(std::lround(fm.height / sy));
  }
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  DcObj* dc = Dc(hdc);
  if (!dc || !tm) return FALSE;
  const FontObj& obj = *dc->st.font;
  const FontInstance& font = dc->Font();
  const FontMetrics& fm = font.Metrics(dc->Text().Hinted());
  double sy = std::abs(dc->ScaleY()), sx = std::abs(dc->ScaleX());
  auto ly = [&](int v) { return static_cast<LONG>(std::lround(v / sy)); };
  auto lx = [&](int v) { return static_cast<LONG>(std::lround(v / sx)); };
  *tm = TEXTMETRIC{};
  tm->tmHeight = ly(fm.height);
  tm->tmAscent = ly(fm.ascent);
  tm->tmDescent = ly(fm.descent);
  tm->tmInternalLeading = ly(fm.internalLeading);
  tm->tmExternalLeading = ly(fm.externalLeading);
  tm->tmAveCharWidth = lx(fm.aveCharWidth);
  tm->tmMaxCharWidth = lx(fm.maxCharWidth);
  tm->tmWeight = obj.m_lf.lfWeight > 0 ? obj.m_lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = obj.m_lf.lfItalic;
  tm->tmUnderlined = obj.m_lf.lfUnderline;
  tm->tmStruckOut = obj.m_lf.lfStrikeOut;
  tm->tmPitchAndFamily = static_cast<BYTE>((obj.m_lf.lfPitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                                           (IsFixedFamily(obj) ? 0 : TMPF_FIXED_PITCH));
  tm->tmCharSet = obj.m_lf.lfCharSet;
  return TRUE;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, INT* widths) {
  DcObj* dc = Dc(hdc);
  if (!dc || !widths || last < first || last > 0x10FFFF) return FALSE;
  const FontInstance& font = dc->Font();
  TextContext& ctx = dc->Text();
  double sx = std::abs(dc->ScaleX());
  for (UINT c = first; c <= last; ++c) {
    std::string ch = orvex::Utf32ToUtf8(std::u32string(1, static_cast<char32_t>(c)));
    double w = font.Symbol() ? font.Em() : TextWidth(ctx, font, ch);
    widths[c - first] = static_cast<INT>(std::lround(w / sx));
  }
  return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, INT* widths) { return GetCharWidth32(hdc, first, last, widths); }

int GetTextFace(HDC hdc, int size, LPSTR face) {
  DcObj* dc = Dc(hdc);
  if (!dc) return 0;
  const char* name = dc->st.font->m_lf.lfFaceName;
  int length = static_cast<int>(std::strlen(name));
  if (!face) return length + 1;
  if (size <= 0) return 0;
  int n = std::min(length, size - 1);
  std::memcpy(face, name, n);
  face[n] = '\0';
  return n + 1;
}
