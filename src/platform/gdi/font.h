// Fonts and text layout. A LOGFONT (FontObj, behind HFONT) is resolved at a size in device units
// to a FontInstance: an alias-mapped Pango font description with its Windows-style metrics,
// interned for the life of the process. TextContext shapes text into Pango layouts and keeps the
// recent ones, because shaping is most of what text costs and grids repaint the same strings.
#pragma once

#include <pango/pangocairo.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "handles.h"

namespace gdi {

struct FontMetrics {
  int height = 0;  // ascent + descent: the cell and the line height
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

class FontInstance {
 public:
  FontInstance(std::string family, double em, int weight, bool italic, bool underline, bool strikeOut, bool symbol);
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

  const PangoFontDescription* Desc() const { return m_desc; }
  // The description to lay out `text` with: the face alone for ASCII where the face is installed
  // and draws every ASCII character (then the Korean fallback can play no part, and the face's
  // metrics, which Pango takes with the face alone, share its faces), else Desc().
  const PangoFontDescription* DescFor(std::string_view text) const;
  double Em() const { return m_em; }
  bool Underline() const { return m_underline; }
  bool StrikeOut() const { return m_strikeOut; }
  // Drawn with our own shapes instead of glyphs (the window-control symbol face).
  bool Symbol() const { return m_symbol; }
  std::uint64_t Id() const { return m_id; }
  // Hinted metrics are whole screen pixels; unhinted ones scale freely (printing).
  const FontMetrics& Metrics(bool hinted) const;

 private:
  FontMetrics Measure(bool hinted) const;

  PangoFontDescription* m_desc;
  PangoFontDescription* m_plainDesc;  // the face alone
  mutable std::once_flag m_plainOnce;
  mutable bool m_plainDrawsAscii = false;
  double m_em;
  bool m_underline, m_strikeOut, m_symbol;
  std::uint64_t m_id;
  mutable std::once_flag m_once[2];
  mutable FontMetrics m_metrics[2];
};

class FontObj : public Object {
 public:
  static bool Accepts(DWORD type) { return type == OBJ_FONT; }
  explicit FontObj(const LOGFONT& lf);

  // The font at `scale` device units per logical unit (1 unless a mapping mode scales).
  const FontInstance& Instance(double scale) const;

  LOGFONT m_lf;

 private:
  mutable std::atomic<const FontInstance*> m_unscaled{nullptr};
};

// A held reference to a layout from the cache.
class LayoutRef {
 public:
  explicit LayoutRef(PangoLayout* layout) : m_layout(layout) { g_object_ref(m_layout); }
  LayoutRef(const LayoutRef& other) : LayoutRef(other.m_layout) {}
  LayoutRef& operator=(const LayoutRef&) = delete;
  ~LayoutRef() { g_object_unref(m_layout); }
  PangoLayout* get() const { return m_layout; }

 private:
  PangoLayout* m_layout;
};

struct LayoutOptions {
  int width = -1;   // Pango units; -1 = no limit
  int height = -1;  // Pango units; with ellipsizing, the last line that fits is shortened
  bool wrap = false;
  PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
  PangoAlignment align = PANGO_ALIGN_LEFT;
  int tabWidth = 0;   // pixels; 0 = Pango's default
  int mnemonic = -1;  // byte index of the character to underline
};

// Digits and the signs around them, with one glyph and one advance each, for drawing numbers
// without shaping them: a grid paints thousands of fresh numbers a second. Only characters the
// font draws itself and never kerns against each other are usable; other text takes a layout.
class NumberGlyphs {
 public:
  static constexpr std::string_view kChars = "0123456789 ,.-+%:/()";

  // The glyphs of `chars` (ASCII) as `shape` lays them out (a new layout the caller unrefs).
  NumberGlyphs(std::string_view chars, const std::function<PangoLayout*(const std::string&)>& shape);
  ~NumberGlyphs();
  NumberGlyphs(const NumberGlyphs&) = delete;
  NumberGlyphs& operator=(const NumberGlyphs&) = delete;

  // Whether every character of `text` has a usable glyph.
  bool Covers(std::string_view text) const;
  // The glyphs of covered `text` from x = 0 on the baseline; returns the advance in pixels.
  double Place(std::string_view text, cairo_glyph_t* out) const;
  cairo_scaled_font_t* ScaledFont() const { return m_scaled; }

 private:
  cairo_scaled_font_t* m_scaled = nullptr;
  unsigned long m_glyph[128] = {};
  int m_advance[128] = {};  // Pango units
  bool m_usable[128] = {};
};

// The layouts of the texts a thread drew lately, by font, options and text. A screen that shows
// live prices draws new texts all day: a layout no text asked for within a minute is dropped, so
// that what the context holds follows what is on the screen, not everything that ever was.
class TextContext {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kUnusedLife = std::chrono::seconds(60);

  // The calling thread's context: hinted for screens, unhinted for printers.
  static TextContext& ForThread(bool hinted);

  // `now` tells the time the layouts' last use is counted in (the steady clock by default).
  explicit TextContext(bool hinted, std::size_t capacity, Clock::time_point (*now)() = &Clock::now);
  ~TextContext();
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;

  bool Hinted() const { return m_hinted; }
  PangoContext* Pango() const { return m_context; }
  LayoutRef Layout(const FontInstance& font, std::string_view text, const LayoutOptions& options = {});
  // The font's number glyphs, or null where the font has none usable (or for printers, whose
  // text keeps the layouts' exact, unhinted positions).
  const NumberGlyphs* Numbers(const FontInstance& font);
  // How many layouts the context keeps.
  std::size_t LayoutsHeld() const { return m_lru.size(); }

 private:
  PangoLayout* Build(const FontInstance& font, std::string_view text, const LayoutOptions& options) const;
  void DropLast();

  bool m_hinted;
  std::size_t m_capacity;
  Clock::time_point (*m_now)();
  PangoContext* m_context;
  struct Entry {
    std::string key;
    PangoLayout* layout;
    Clock::time_point used;
  };
  std::list<Entry> m_lru;  // most recent first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
  std::unordered_map<std::uint64_t, std::unique_ptr<NumberGlyphs>> m_numbers;  // null: none usable
};

// The families the text engine draws `text` with, one per run, comma separated.
std::string RenderedFamilies(const FontInstance& font, std::string_view text);

// Text as Pango needs it: valid UTF-8, cut at the first NUL.
std::string_view CleanText(std::string_view text, std::string& storage);

}  // namespace gdi
