/*
 * Turns LOGFONTs into shared FontInstance objects and lays out text with Pango and Cairo.
 * FontObj::Instance works out the em size and asks Intern, which keeps one instance per key until
 * the process ends. A thread has its own hinted and unhinted TextContext, and each caches layouts
 * by font id, options and text. Metrics are measured once per instance and hinting mode, and set
 * the line height of the layouts. Numbers() offers a way past layouts, with ready glyphs and
 * advances; Covers must accept a text before Place is used on it.
 */
#include "font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/cstring.h"
#include "platform/fontalias.h"

namespace gdi {
namespace {

constexpr int kDefaultCellHeight = 16;  // lfHeight 0
constexpr std::size_t kScreenLayouts = 4096;
constexpr std::size_t kPrintLayouts = 512;

// Ids are handed out once each, so a layout cached under one cannot turn up for another font.
std::atomic<std::uint64_t> g_nextFontId{1};

PangoLanguage* MetricsLanguage() { return pango_language_from_string("en"); }

// Korean text falls back to the Korean UI face whatever Latin face is asked for, so it never
// depends on which Korean font fontconfig happens to rank first.
std::string PangoFamilies(const std::string& family) {
  if (family.rfind("Nanum", 0) == 0) return family;
  return family + ",NanumGothic";
}

// `families`: one family or a comma-separated list. The gravity is the one Pango's layouts give
// horizontal text, so that measuring and laying out ask Pango for the same set of faces.
PangoFontDescription* MakeDesc(const std::string& families, double em, int weight, bool italic) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, families.c_str());
  // An absolute size is in device units, so the context's resolution does not scale it: an em of
  // 16 becomes 16384 Pango units.
  pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
  pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_gravity(desc, PANGO_GRAVITY_SOUTH);
  return desc;
}

gboolean TakeFirstFont(PangoFontset*, PangoFont* font, gpointer first) {
  *static_cast<PangoFont**>(first) = font;
  return TRUE;  // stop
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Cell height (ascent + descent) per em of a face, for LOGFONTs that give a cell height.
double CellPerEm(const std::string& family, int weight, bool italic) {
  static std::mutex mutex;
  static std::unordered_map<std::string, double> cache;
  std::string key = family + '|' + std::to_string(weight) + '|' + (italic ? "i" : "n");
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  constexpr double kProbeEm = 1000;
  // The lock is not held while measuring, so two threads may measure the same face; emplace then
  // keeps the first result. The unhinted context and the large probe size keep pixel rounding out
  // of the ratio.
  PangoFontDescription* desc = MakeDesc(PangoFamilies(family), kProbeEm, weight, italic);
  PangoFontMetrics* m = pango_context_get_metrics(TextContext::ForThread(false).Pango(), desc, MetricsLanguage());
  double cell = (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / double(PANGO_SCALE);
  pango_font_metrics_unref(m);
  pango_font_description_free(desc);
  double ratio = cell > 0 ? cell / kProbeEm : 1.0;
  std::lock_guard<std::mutex> lock(mutex);
  cache.emplace(key, ratio);
  return ratio;
}

const FontInstance& Intern(const std::string& family, double em, int weight, bool italic, bool underline,
                           bool strikeOut, bool symbol) {
  static std::mutex mutex;
  // The map is never destroyed and holds each instance by pointer, so the references handed out
  // stay good while the table grows and until the process ends.
  static auto* fonts = new std::unordered_map<std::string, std::unique_ptr<FontInstance>>();
  char key[64];
  // Instance rounds em to 1/64 before it calls, so the number written is whole and equal sizes
  // give equal keys: 14.5 is written as 928.
  std::snprintf(key, sizeof key, "|%.0f|%d|%d%d%d%d", em * 64, weight, italic, underline, strikeOut, symbol);
  std::string fullKey = family + key;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = (*fonts)[fullKey];
  if (!slot) slot = std::make_unique<FontInstance>(family, em, weight, italic, underline, strikeOut, symbol);
  return *slot;
}

}  // namespace

FontInstance::FontInstance(std::string family, double em, int weight, bool italic, bool underline, bool strikeOut,
                           bool symbol)
    : m_desc(MakeDesc(PangoFamilies(family), em, weight, italic)),
      m_plainDesc(MakeDesc(family, em, weight, italic)),
      m_em(em),
      m_underline(underline),
      m_strikeOut(strikeOut),
      m_symbol(symbol),
      m_id(g_nextFontId.fetch_add(1)) {}

FontInstance::~FontInstance() {
  pango_font_description_free(m_desc);
  pango_font_description_free(m_plainDesc);
}

// Picks the asked family alone for ASCII text, if that face can draw all of it, and otherwise the
// list with the Korean face. The check runs once per instance, on the hinted context, and its
// answer serves both kinds of context.
const PangoFontDescription* FontInstance::DescFor(std::string_view text) const {
  std::call_once(m_plainOnce, [&] {
    // The face must be the one asked for (not a substitute fontconfig found for an unknown
    // name, where the list with the Korean face would find that face first) and draw all of
    // printable ASCII itself.
    PangoContext* context = TextContext::ForThread(true).Pango();
    PangoFontset* fontset =
        pango_font_map_load_fontset(pango_context_get_font_map(context), context, m_plainDesc, MetricsLanguage());
    PangoFont* first = nullptr;
    pango_fontset_foreach(fontset, &TakeFirstFont, &first);
    if (first) {
      PangoFontDescription* described = pango_font_describe(first);
      const char* family = pango_font_description_get_family(described);
      bool draws = family && g_ascii_strcasecmp(family, pango_font_description_get_family(m_plainDesc)) == 0;
      for (gunichar c = 0x20; draws && c < 0x7f; ++c) draws = pango_font_has_char(first, c);
      m_plainDrawsAscii = draws;
      pango_font_description_free(described);
    }
    g_object_unref(fontset);
  });
  return m_plainDrawsAscii && IsAscii(text) ? m_plainDesc : m_desc;
}

const FontMetrics& FontInstance::Metrics(bool hinted) const {
  int slot = hinted ? 0 : 1;
  // Each hinting mode has its own flag and slot, so a screen measurement does not stand in for a
  // print one, and threads that ask together wait for a single measurement.
  std::call_once(m_once[slot], [&] { m_metrics[slot] = Measure(hinted); });
  return m_metrics[slot];
}

FontMetrics FontInstance::Measure(bool hinted) const {
  FontMetrics fm;
  int em = std::max(1, static_cast<int>(std::lround(m_em)));
  if (m_symbol) {
    fm.height = fm.ascent = fm.aveCharWidth = fm.maxCharWidth = em;
    return fm;
  }
  // The metrics' sample text is ASCII.
  PangoFontMetrics* m = pango_context_get_metrics(TextContext::ForThread(hinted).Pango(), DescFor("A"), MetricsLanguage());
  auto px = [](int units) { return static_cast<int>(std::lround(units / double(PANGO_SCALE))); };
  fm.ascent = px(pango_font_metrics_get_ascent(m));
  fm.descent = px(pango_font_metrics_get_descent(m));
  // The height is the sum of the rounded parts, so that it matches ascent + descent exactly: 14.6
  // and 3.6 give 15 + 4 = 19, where rounding the sum would give 18.
  fm.height = fm.ascent + fm.descent;
  fm.internalLeading = std::max(0, fm.height - em);
  fm.externalLeading = std::max(0, px(pango_font_metrics_get_height(m)) - fm.height);
  fm.aveCharWidth = std::max(1, px(pango_font_metrics_get_approximate_char_width(m)));
  fm.maxCharWidth = std::max(fm.aveCharWidth, em);
  pango_font_metrics_unref(m);
  return fm;
}

FontObj::FontObj(const LOGFONT& lf) : Object(OBJ_FONT), m_lf(lf) {
  // A face name that fills the whole array has no terminator; this makes it readable as a C
  // string.
  m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
}

const FontInstance& FontObj::Instance(double scale) const {
  bool unscaled = scale == 1.0;
  if (unscaled) {
    // Interned instances are not freed, so a bare pointer can be cached. The acquire pairs with
    // the release store below, and threads that miss together get the same instance from Intern.
    if (const FontInstance* cached = m_unscaled.load(std::memory_order_acquire)) return *cached;
  }
  std::string family = ResolveFontFace(m_lf.lfFaceName).str();
  bool symbol = IsSymbolShapeFace(m_lf.lfFaceName);
  int weight = m_lf.lfWeight > 0 ? m_lf.lfWeight : FW_NORMAL;
  bool italic = m_lf.lfItalic != 0;
  double height = m_lf.lfHeight * std::abs(scale);
  double em;
  // A negative lfHeight is the em size, a positive one the cell height, and zero the default cell.
  // A height of -13 at scale 1.5 gives an em of 19.5; 24 with a face whose cell is 1.2 em gives
  // 20.
  if (height < 0) {
    em = -height;
  } else {
    double cell = height > 0 ? height : kDefaultCellHeight * std::abs(scale);
    em = symbol ? cell : cell / CellPerEm(family, weight, italic);
  }
  // Rounding to 1/64 lets nearly equal scales share an instance: 14.3 becomes 915 / 64 =
  // 14.296875. The lower bound keeps a tiny scale from bringing the size to zero.
  em = std::max(1.0, std::round(em * 64) / 64);
  const FontInstance& font =
      Intern(family, em, weight, italic, m_lf.lfUnderline != 0, m_lf.lfStrikeOut != 0, symbol);
  if (unscaled) m_unscaled.store(&font, std::memory_order_release);
  return font;
}

TextContext& TextContext::ForThread(bool hinted) {
  // Each thread builds its own contexts on first use, so they need no lock. The reference, and the
  // layouts that come from it, must stay on the thread that asked.
  thread_local std::unique_ptr<TextContext> contexts[2];
  auto& slot = contexts[hinted ? 0 : 1];
  if (!slot) slot = std::make_unique<TextContext>(hinted, hinted ? kScreenLayouts : kPrintLayouts);
  return *slot;
}

TextContext::TextContext(bool hinted, std::size_t capacity, Clock::time_point (*now)())
    : m_hinted(hinted), m_capacity(capacity), m_now(now) {
  m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, hinted ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, hinted ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(m_context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(m_context, 96);
  pango_context_set_round_glyph_positions(m_context, hinted);
  pango_context_set_language(m_context, pango_language_from_string("ko"));
}

TextContext::~TextContext() {
  m_numbers.clear();
  for (Entry& e : m_lru) g_object_unref(e.layout);
  g_object_unref(m_context);
}

LayoutRef TextContext::Layout(const FontInstance& font, std::string_view text, const LayoutOptions& options) {
  std::string key;
  key.reserve(sizeof(std::uint64_t) + sizeof(LayoutOptions) + text.size());
  std::uint64_t id = font.Id();
  int fields[] = {options.width, options.height, options.wrap, options.ellipsize, options.align, options.tabWidth, options.mnemonic};
  // The id and the options have a fixed size and come before the text, so different requests
  // cannot give the same key, whatever bytes the text holds. The fields are copied out one by one,
  // so no struct padding gets into the key.
  key.append(reinterpret_cast<const char*>(&id), sizeof id);
  key.append(reinterpret_cast<const char*>(fields), sizeof fields);
  key.append(text);
  const Clock::time_point now = m_now();
  // The list is in the order of last use: the layouts out of use for a minute are at its end.
  while (!m_lru.empty() && now - m_lru.back().used > kUnusedLife) DropLast();
  auto it = m_index.find(key);
  if (it != m_index.end()) {
    // splice moves the node without copying it, so the iterator kept in the index stays valid.
    m_lru.splice(m_lru.begin(), m_lru, it->second);
    it->second->used = now;
    return LayoutRef(it->second->layout);
  }
  m_lru.push_front(Entry{std::move(key), Build(font, text, options), now});
  m_index.emplace(m_lru.front().key, m_lru.begin());
  if (m_lru.size() > m_capacity) DropLast();
  return LayoutRef(m_lru.front().layout);
}

void TextContext::DropLast() {
  // The index entry goes first, since its key is read from the list entry that pop_back destroys.
  m_index.erase(m_lru.back().key);
  g_object_unref(m_lru.back().layout);
  m_lru.pop_back();
}

const NumberGlyphs* TextContext::Numbers(const FontInstance& font) {
  if (!m_hinted || font.Underline() || font.StrikeOut() || font.Symbol()) return nullptr;
  // A new font starts with a null entry, which stays null if no scaled font comes out, so a font
  // that fails is not shaped again on each call. The layouts built here bypass the cache, and
  // NumberGlyphs releases them.
  auto [it, fresh] = m_numbers.try_emplace(font.Id());
  if (fresh) {
    auto glyphs = std::make_unique<NumberGlyphs>(
        NumberGlyphs::kChars, [&](const std::string& text) { return Build(font, text, {}); });
    if (glyphs->ScaledFont()) it->second = std::move(glyphs);
  }
  return it->second.get();
}

// Shapes each character alone, then all ordered pairs in one text, and compares the two. For "01"
// the pair text is "00011011". m_scaled is set only if one face drew everything, with one glyph
// per character of the pair text; without it Numbers() returns null.
NumberGlyphs::NumberGlyphs(std::string_view chars, const std::function<PangoLayout*(const std::string&)>& shape) {
  PangoFont* face = nullptr;
  // The glyphs of a one-line layout drawn in one face, or null.
  auto glyphsOf = [&](PangoLayout* layout) -> const PangoGlyphString* {
    if (pango_layout_get_line_count(layout) != 1) return nullptr;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line->runs || line->runs->next) return nullptr;  // a fallback face drew some of it
    auto* run = static_cast<PangoLayoutRun*>(line->runs->data);
    if (face && run->item->analysis.font != face) return nullptr;
    face = run->item->analysis.font;
    return run->item->offset == 0 ? run->glyphs : nullptr;
  };
  auto plain = [](const PangoGlyphString* glyphs, int i) {
    // A cluster index equal to the glyph's own means that one byte made one glyph, so no ligature
    // or reordering is involved.
    const PangoGlyphInfo& g = glyphs->glyphs[i];
    return glyphs->log_clusters[i] == i && g.geometry.x_offset == 0 && g.geometry.y_offset == 0 &&
           g.glyph != PANGO_GLYPH_EMPTY && !(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG);
  };
  bool seen[128] = {}, unusable[128] = {};
  unsigned long glyph[128] = {};
  int advance[128] = {};
  bool whole = true;  // every layout in one face
  for (char ch : chars) {
    PangoLayout* layout = shape(std::string(1, ch));
    const PangoGlyphString* glyphs = glyphsOf(layout);
    const int c = static_cast<unsigned char>(ch) & 127;
    if (!glyphs) whole = false;
    else if (glyphs->num_glyphs == 1 && plain(glyphs, 0)) {
      seen[c] = true;
      glyph[c] = glyphs->glyphs[0].glyph;
      advance[c] = glyphs->glyphs[0].geometry.width;
    }
    g_object_unref(layout);
  }
  // Every ordered pair side by side once. Kerning widens or narrows the first glyph of a pair, or
  // moves the second; a glyph that changes takes both of its neighbours out.
  std::string pairs;
  for (char a : chars)
    for (char b : chars) {
      pairs += a;
      pairs += b;
    }
  PangoLayout* layout = shape(pairs);
  const PangoGlyphString* glyphs = whole ? glyphsOf(layout) : nullptr;
  const int n = static_cast<int>(pairs.size());
  if (glyphs && glyphs->num_glyphs == n) {
    auto at = [&](int i) { return static_cast<unsigned char>(pairs[i]) & 127; };
    for (int i = 0; i < n; ++i) {
      const int c = at(i);
      const PangoGlyphInfo& g = glyphs->glyphs[i];
      const bool same = glyphs->log_clusters[i] == i && seen[c] && glyph[c] == g.glyph;
      const bool moved = g.geometry.x_offset != 0 || g.geometry.y_offset != 0;
      const bool wider = advance[c] != g.geometry.width;
      if (same && !moved && !wider) continue;
      // If 7 is narrower before 1 than alone, both 7 and 1 are taken out, while digits whose pairs
      // keep their spacing stay usable.
      unusable[c] = true;
      if (i > 0 && (!same || moved)) unusable[at(i - 1)] = true;
      if (i + 1 < n && (!same || wider)) unusable[at(i + 1)] = true;
    }
    for (int c = 0; c < 128; ++c) {
      m_usable[c] = seen[c] && !unusable[c];
      m_glyph[c] = glyph[c];
      m_advance[c] = advance[c];
    }
    // face is borrowed from the layout, so the reference is taken before the layout is released
    // below.
    m_scaled = cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(face)));
  }
  g_object_unref(layout);
}

NumberGlyphs::~NumberGlyphs() {
  if (m_scaled) cairo_scaled_font_destroy(m_scaled);
}

bool NumberGlyphs::Covers(std::string_view text) const {
  if (text.empty()) return false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 128 || !m_usable[c]) return false;
  }
  return true;
}

// Call only with text that Covers accepts, and with room for text.size() glyphs in out. The pen
// adds up in whole Pango units, so no rounding builds up: three advances of 7168 place glyphs at
// 0, 7 and 14 and return 21.
double NumberGlyphs::Place(std::string_view text, cairo_glyph_t* out) const {
  int pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out[i] = cairo_glyph_t{m_glyph[c], pen / double(PANGO_SCALE), 0};
    pen += m_advance[c];
  }
  return pen / double(PANGO_SCALE);
}

PangoLayout* TextContext::Build(const FontInstance& font, std::string_view text, const LayoutOptions& options) const {
  PangoLayout* layout = pango_layout_new(m_context);
  pango_layout_set_font_description(layout, font.DescFor(text));
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoAttrList* attrs = pango_attr_list_new();
  // Every line is one cell high, as the metrics say, even when a fallback face is taller.
  pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(font.Metrics(m_hinted).height * PANGO_SCALE));
  // Plain ASCII is tagged with the metrics' language: digits and signs alone would otherwise take
  // the context's Korean and load a second set of faces (and their metrics) for each font. The
  // faces that draw ASCII are the same under either language.
  if (IsAscii(text))
    pango_attr_list_insert(attrs, pango_attr_language_new(MetricsLanguage()));
  if (font.Underline()) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.StrikeOut()) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  // mnemonic is a byte index, and one outside the text marks nothing. The underline has to cover
  // the whole character: a three-byte Hangul syllable at byte 5 gets the end index 8.
  if (options.mnemonic >= 0 && options.mnemonic < static_cast<int>(text.size())) {
    PangoAttribute* mark = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    mark->start_index = options.mnemonic;
    mark->end_index = options.mnemonic + orvex::Utf8SequenceLength(static_cast<unsigned char>(text[options.mnemonic]));
    pango_attr_list_insert(attrs, mark);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_width(layout, options.width);
  pango_layout_set_height(layout, options.height);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_ellipsize(layout, options.ellipsize);
  pango_layout_set_alignment(layout, options.align);
  if (options.tabWidth > 0) {
    // One stop is enough, since Pango repeats the last interval: a width of 48 gives stops at 48,
    // 96 and so on, in pixels.
    PangoTabArray* tabs = pango_tab_array_new_with_positions(1, TRUE, PANGO_TAB_LEFT, options.tabWidth);
    pango_layout_set_tabs(layout, tabs);
    pango_tab_array_free(tabs);
  }
  return layout;
}

std::string RenderedFamilies(const FontInstance& font, std::string_view text) {
  LayoutRef layout = TextContext::ForThread(true).Layout(font, text);
  std::string families;
  PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    // A null run marks the end of a line; continue still goes through the loop condition, so the
    // iterator moves on.
    if (!run) continue;
    PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
    if (!families.empty()) families += ',';
    families += pango_font_description_get_family(desc);
    pango_font_description_free(desc);
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return families;
}

// The result points into text or into storage, so both must outlive it. The cut at the first NUL
// comes before the check, so bytes after the terminator cannot force a conversion.
std::string_view CleanText(std::string_view text, std::string& storage) {
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (orvex::IsValidUtf8(text)) return text;
  storage = orvex::Utf32ToUtf8(orvex::Utf8ToUtf32(text));
  return storage;
}

}  // namespace gdi

// The configuration is read on the calling thread: Pango would read it on a thread of its own
// and have the first text wait for that thread, which on a busy machine waits for a processor
// as well.
void PrepareFonts() {
  FcInit();
  // Contexts belong to a thread, so this prepares only the calling one.
  gdi::TextContext::ForThread(true);
}
