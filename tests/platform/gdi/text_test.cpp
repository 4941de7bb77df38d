/*
 * Checks text drawing and measuring through the GDI calls a program makes, by comparing ink boxes,
 * pixel snapshots and returned sizes. Tests on the shared fixture start with a 16 pixel Arial on a
 * 160 by 60 surface, and after a Reset they select the font again before they draw. Some tests
 * look beneath the GDI handle at the font instance, its Pango descriptions and the glyph table
 * used for numbers. Many expected values come from a second route to the same answer, such as an
 * advance against the extent of the text before it.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "font.h"
#include "gdi_fixture.h"
#include "platform/fontalias.h"

namespace {

// The fixture owns one font at a time in m_font: Use replaces it and TearDown deletes the last
// one, so a test that assigns m_font itself must delete the old font first.
class TextTest : public GdiTest {
 protected:
  void SetUp() override {
    Reset(160, 60);
    Use(-16, "Arial");
  }
  void TearDown() override {
    // GDI does not delete a font properly while a device context has it selected, so a stock font
    // takes its place before DeleteObject.
    SelectObject(m_hdc, GetStockObject(SYSTEM_FONT));
    if (m_font) DeleteObject(m_font);
    GdiTest::TearDown();
  }
  // A negative height asks for the character height and a positive one for the whole cell. The
  // escapement is in tenths of a degree, so 900 is a quarter turn.
  void Use(int height, const char* face, int weight = FW_NORMAL, int escapement = 0) {
    SelectObject(m_hdc, GetStockObject(SYSTEM_FONT));
    if (m_font) DeleteObject(m_font);
    m_font = CreateFont(height, 0, escapement, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    SelectObject(m_hdc, m_font);
  }
  SIZE Extent(const char* text) {
    SIZE s{};
    // The length is counted in bytes, not characters, so a Korean syllable in UTF-8 counts as
    // three.
    GetTextExtentPoint32(m_hdc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
  }
  TEXTMETRIC Metrics() {
    TEXTMETRIC tm;
    GetTextMetrics(m_hdc, &tm);
    return tm;
  }
  // Draws on a fresh surface and returns the box of the ink. The rectangle is taken by value, so
  // what DrawText writes into it under some formats does not reach the caller, who can use one
  // rectangle for several draws.
  RECT Draw(const char* text, RECT rc, UINT format) {
    Reset(160, 60);
    SelectObject(m_hdc, m_font);
    SetBkMode(m_hdc, TRANSPARENT);
    DrawText(m_hdc, text, -1, &rc, format);
    return InkBox();
  }
  HFONT m_font = nullptr;
};

TEST(FontAliasTest, WindowsAndKoreanFacesMapToInstalledFonts) {
  // Three outcomes are covered: Korean names, "System" and the empty name go to the Korean faces,
  // with the fixed-width names going to the coding face; common Latin names go to DejaVu Sans; an
  // unknown name comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"굴림", "NanumGothic"},          {"Gulim", "NanumGothic"},        {"gulim", "NanumGothic"},
      {"돋움", "NanumGothic"},          {"맑은 고딕", "NanumGothic"},    {"Malgun Gothic", "NanumGothic"},
      {"System", "NanumGothic"},        {"", "NanumGothic"},             {"굴림체", "NanumGothicCoding"},
      {"Courier New", "NanumGothicCoding"}, {"Arial", "DejaVu Sans"},  {"Tahoma", "DejaVu Sans"},
      {"Verdana", "DejaVu Sans"},       {"MS Sans Serif", "DejaVu Sans"}, {"Segoe UI", "DejaVu Sans"},
      {"Some Other Face", "Some Other Face"},
  };
  for (auto [face, family] : cases) EXPECT_EQ(ResolveFontFace(face), family) << face;
}

TEST_F(TextTest, KoreanTextRendersInNanumGothic) {
  // Arial maps to a face other than NanumGothic, so its pass shows that Korean text falls back to
  // the Korean face instead of showing missing-glyph boxes.
  for (const char* face : {"굴림", "Arial"}) {
    Use(-16, face);
    const gdi::FontInstance& font =
        gdi::Lookup<gdi::FontObj>(m_font)->Instance(1.0);
    EXPECT_EQ(gdi::RenderedFamilies(font, "한글"), "NanumGothic") << face;
    Reset(160, 60);
    SelectObject(m_hdc, m_font);
    // The count is 16 bytes: five syllables of three bytes each and one space.
    TextOut(m_hdc, 10, 10, "한글 거래량", static_cast<int>(std::strlen("한글 거래량")));
    RECT box = InkBox();
    EXPECT_GT(box.right - box.left, 40) << face;
    int dark = 0;
    // The text is black, so a low red value marks a pixel that is mostly covered by a stroke,
    // while a lightly covered edge pixel stays above 96.
    for (auto [x, y] : Ink()) dark += GetRValue(m_surface->GetPixel(x, y)) < 96;
    EXPECT_GT(dark, 30) << "solid glyph strokes, not just antialiasing";
  }
  Use(-16, "Arial");
  EXPECT_EQ(gdi::RenderedFamilies(gdi::Lookup<gdi::FontObj>(m_font)->Instance(1.0), "Ab"), "DejaVu Sans");
}

// ASCII is laid out with the face alone only where that cannot change a pixel: the face is the
// one asked for and draws all of ASCII itself. An unknown name keeps the list with the Korean
// face (alone, fontconfig would put its own default in its place), and so does other text.
TEST_F(TextTest, AsciiTakesTheFaceAloneOnlyWhereItDrawsEveryCharacter) {
  const std::pair<const char*, bool> cases[] = {
      {"Arial", true}, {"Courier New", true}, {"굴림", true}, {"Some Other Face", false}};
  PangoContext* context = gdi::TextContext::ForThread(true).Pango();
  for (auto [face, alone] : cases) {
    for (int weight : {FW_NORMAL, FW_BOLD}) {
      Use(-13, face, weight);
      const gdi::FontInstance& font = gdi::Lookup<gdi::FontObj>(m_font)->Instance(1.0);
      // Desc and DescFor return pointers, so this compares identity: a different pointer means
      // that the description with the face alone was chosen.
      EXPECT_EQ(font.DescFor("Ab 1,234.5") != font.Desc(), alone) << face;
      EXPECT_EQ(font.DescFor("Ab 한글"), font.Desc()) << face;
      // The metrics are the ones the list with the Korean face gives.
      PangoFontMetrics* full = pango_context_get_metrics(context, font.Desc(), pango_language_from_string("en"));
      // Pango measures in units of 1/1024 pixel. A value of 12,800 units is 12.5 pixels, which
      // lround takes to 13.
      auto px = [](int units) { return static_cast<int>(std::lround(units / double(PANGO_SCALE))); };
      const gdi::FontMetrics& metrics = font.Metrics(true);
      EXPECT_EQ(metrics.ascent, px(pango_font_metrics_get_ascent(full))) << face;
      EXPECT_EQ(metrics.descent, px(pango_font_metrics_get_descent(full))) << face;
      EXPECT_EQ(metrics.aveCharWidth, px(pango_font_metrics_get_approximate_char_width(full))) << face;
      // pango_context_get_metrics hands over a reference, which has to be released on each pass of
      // the loop.
      pango_font_metrics_unref(full);
    }
  }
}

TEST_F(TextTest, MetricsFollowTheSignOfTheHeight) {
  // A positive height is the whole cell, ascent plus descent. One pixel of slack allows for
  // rounding when the face is scaled to fit.
  Use(20, "Arial");
  TEXTMETRIC cell = Metrics();
  EXPECT_NEAR(cell.tmHeight, 20, 1);
  EXPECT_EQ(cell.tmHeight, cell.tmAscent + cell.tmDescent);
  Use(-20, "Arial", FW_BOLD);
  TEXTMETRIC chars = Metrics();
  // A negative height leaves the internal leading out. A cell of 24 with a leading of 4 gives the
  // 20 asked for, which is why tmHeight itself must come out above 20.
  EXPECT_NEAR(chars.tmHeight - chars.tmInternalLeading, 20, 1);
  EXPECT_GT(chars.tmHeight, 20);
  EXPECT_EQ(chars.tmWeight, FW_BOLD);
  EXPECT_EQ(Extent("Hello").cy, chars.tmHeight);
  EXPECT_GT(Extent("Hello World").cx, Extent("Hello").cx);
}

TEST_F(TextTest, CalcRectMeasuresLinesAndBreaks) {
  TEXTMETRIC tm = Metrics();
  // The rectangle starts away from the origin because DT_CALCRECT keeps the left and top edges and
  // moves the right and bottom ones; the size is therefore checked as a difference.
  RECT rc{10, 5, 150, 50};
  EXPECT_EQ(DrawText(m_hdc, "Hello", -1, &rc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(rc.right - rc.left, Extent("Hello").cx);
  EXPECT_EQ(rc.bottom - rc.top, tm.tmHeight);

  RECT lines{0, 0, 150, 50};
  // "\r\n" has to count as one break. If it counted as two, the text would have four lines and the
  // bottom would be 4 * tmHeight.
  DrawText(m_hdc, "a\nbb\r\nccc", -1, &lines, DT_CALCRECT);
  EXPECT_EQ(lines.bottom, 3 * tm.tmHeight);
  EXPECT_EQ(lines.right, Extent("ccc").cx);

  // The width of 60 is the limit for wrapping, while the height of 10 is too small on purpose,
  // since DT_CALCRECT replaces it with the height of the wrapped lines.
  RECT narrow{0, 0, 60, 10};
  DrawText(m_hdc, "one two three four", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(narrow.bottom, 3 * tm.tmHeight);
  EXPECT_EQ(narrow.bottom % tm.tmHeight, 0);
  EXPECT_LE(narrow.right, 60);

  struct Prefix {
    const char* text;
    UINT format;
    const char* same;
  } prefixes[] = {{"&File", 0, "File"}, {"&File", DT_NOPREFIX, "&File"}, {"A && B", 0, "A & B"}};
  // A prefix is checked by its width: "&File" must measure as "File" because the ampersand only
  // marks the next letter, and "&&" must measure as one ampersand.
  for (const Prefix& p : prefixes) {
    RECT r{0, 0, 150, 50};
    DrawText(m_hdc, p.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | p.format);
    EXPECT_EQ(r.right, Extent(p.same).cx) << p.text;
  }
}

TEST_F(TextTest, AlignmentFlagsPlaceTheTextInItsRectangle) {
  TEXTMETRIC tm = Metrics();
  RECT rc{20, 8, 140, 52};
  // The room is 120 wide and 44 high. For a text 15 wide and 19 high, centring moves it (120 - 15)
  // / 2 = 52 right and (44 - 19) / 2 = 12 down, both rounded down.
  int width = Extent("Hi").cx, w = rc.right - rc.left, h = rc.bottom - rc.top;
  RECT base = Draw("Hi", rc, DT_SINGLELINE);
  // Without ink in the base drawing, the differences below would say nothing about placement, so
  // the test stops here.
  ASSERT_GT(base.right, base.left);
  struct Case {
    UINT format;
    int dx, dy;
  } cases[] = {
      {DT_CENTER, (w - width) / 2, 0},
      {DT_RIGHT, w - width, 0},
      {DT_VCENTER, 0, (h - static_cast<int>(tm.tmHeight)) / 2},
      {DT_BOTTOM, 0, h - static_cast<int>(tm.tmHeight)},
      {DT_RIGHT | DT_BOTTOM, w - width, h - static_cast<int>(tm.tmHeight)},
  };
  for (const Case& c : cases) {
    // Comparing ink with ink cancels the blank space beside and above the glyphs, which leaves the
    // shift that the flag caused.
    RECT ink = Draw("Hi", rc, DT_SINGLELINE | c.format);
    EXPECT_EQ(ink.left - base.left, c.dx) << c.format;
    EXPECT_EQ(ink.top - base.top, c.dy) << c.format;
  }
  RECT r = rc;
  // With DT_BOTTOM the result is measured from the top of the rectangle to the bottom of the text,
  // so it is the full 44 and not the line height.
  EXPECT_EQ(DrawText(m_hdc, "Hi", -1, &r, DT_SINGLELINE | DT_BOTTOM), h) << "offset to the bottom of the text";
}

TEST_F(TextTest, TextStaysInItsRectangleUnlessNoClipAndEllipsisShortens) {
  RECT rc{10, 10, 60, 40};
  const char* longText = "A long line of text that does not fit";
  RECT clipped = Draw(longText, rc, DT_SINGLELINE);
  EXPECT_LE(clipped.right, 60);
  // The surface is 160 wide, so there is room past the rectangle's right edge at 60 for the
  // unclipped line to show.
  RECT free = Draw(longText, rc, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(free.right, 100);
  Draw(longText, rc, DT_SINGLELINE);
  // Clipping alone would also keep the ink within 60. The picture of the plain clipped line is
  // kept so that the ellipsis must be seen to change something.
  std::string plain = Snapshot();
  RECT ellipsis = Draw(longText, rc, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(ellipsis.right, 60);
  EXPECT_TRUE(Snapshot() != plain);

  RECT path = Draw("C:\\Program Files\\Orvex\\charts\\file.xml", RECT{0, 0, 110, 30},
                   DT_SINGLELINE | DT_PATH_ELLIPSIS);
  EXPECT_LE(path.right, 110);
}

TEST_F(TextTest, TextOutAlignsToItsReferencePoint) {
  TEXTMETRIC tm = Metrics();
  // Each alignment gets the reference point that should bring "Hi" to the same place, so the four
  // ink boxes can be compared directly. For example, TA_BASELINE at y = 10 + tmAscent has its cell
  // top at 10, as TA_TOP has at y = 10.
  auto inkAt = [&](UINT align, int x, int y) {
    Reset(160, 60);
    SelectObject(m_hdc, m_font);
    SetTextAlign(m_hdc, align);
    TextOut(m_hdc, x, y, "Hi", 2);
    return InkBox();
  };
  int width = Extent("Hi").cx;
  RECT top = inkAt(TA_LEFT | TA_TOP, 50, 10);
  RECT baseline = inkAt(TA_LEFT | TA_BASELINE, 50, 10 + tm.tmAscent);
  RECT right = inkAt(TA_RIGHT | TA_TOP, 50 + width, 10);
  RECT center = inkAt(TA_CENTER | TA_BOTTOM, 50 + width / 2, 10 + tm.tmHeight);
  for (const RECT* r : {&baseline, &right, &center}) {
    EXPECT_EQ(r->left, top.left);
    EXPECT_EQ(r->top, top.top);
  }
  EXPECT_LE(top.bottom, 10 + tm.tmAscent + 1) << "'Hi' sits on the baseline";

  Reset(160, 60);
  SelectObject(m_hdc, m_font);
  SetBkMode(m_hdc, OPAQUE);
  SetBkColor(m_hdc, RGB(255, 0, 0));
  TextOut(m_hdc, 30, 20, "Hi", 2);
  // The set is ordered by x first, so its first and last elements give the outermost red columns.
  // The filled background must be exactly as wide as the text's extent, hence the last column at
  // 30 + width - 1.
  PixelSet red = PixelsOf(RGB(255, 0, 0));
  ASSERT_FALSE(red.empty());
  EXPECT_EQ(red.begin()->first, 30);
  EXPECT_EQ(red.rbegin()->first, 30 + width - 1);
}

TEST_F(TextTest, ExtTextOutHonoursAdvancesAndItsRectangle) {
  // The advances replace the face's own: the origins are 10, 40 and 70, and as the glyphs are the
  // same, an inked column must be inked again 30 and 60 further on.
  const INT dx[] = {30, 30, 30};
  ExtTextOut(m_hdc, 10, 10, 0, nullptr, "III", 3, dx);
  std::set<int> columns;
  for (auto [x, y] : Ink()) columns.insert(x);
  int first = *columns.begin();
  EXPECT_TRUE(columns.count(first + 30) && columns.count(first + 60)) << "each I sits 30 pixels after the last";

  Reset(160, 60);
  SelectObject(m_hdc, m_font);
  SetBkColor(m_hdc, RGB(0, 255, 0));
  RECT rc{20, 20, 50, 40};
  // Ten W's are far wider than the 30 pixel rectangle. The fill counts as ink, so the box must
  // match the rectangle's edges, and pixel (21, 38) lies left of the text at 25 and shows the fill
  // alone.
  ExtTextOut(m_hdc, 25, 22, ETO_OPAQUE | ETO_CLIPPED, &rc, "WWWWWWWWWW", 10, nullptr);
  EXPECT_EQ(InkBox().left, 20);
  EXPECT_EQ(InkBox().right, 50);
  EXPECT_EQ(InkBox().bottom, 40);
  EXPECT_EQ(m_surface->GetPixel(21, 38), RGB(0, 255, 0));
}

// A number's width comes without a layout; it must be the width its layout gives (asked for with
// each character's advance, which only a layout knows).
TEST_F(TextTest, NumbersMeasureAsTheirLayouts) {
  const std::string_view chars = gdi::NumberGlyphs::kChars;
  // A fixed seed makes the strings the same on each run, so a failure can be repeated.
  std::mt19937 random(11);
  int unshaped = 0;
  for (const char* face : {"Arial", "굴림", "Courier New", "Tahoma", "Verdana"}) {
    for (int height : {-11, -13, -16, -47}) {
      Use(height, face);
      const gdi::NumberGlyphs* numbers =
          gdi::TextContext::ForThread(true).Numbers(gdi::Lookup<gdi::FontObj>(m_font)->Instance(1.0));
      for (int i = 0; i < 40; ++i) {
        // Now and then a letter, which takes a layout (and may kern against a digit).
        std::string text(1 + random() % 24, ' ');
        // Each character has a 1 in 16 chance of being a letter. With lengths of 1 to 24, about
        // half of the strings hold no letter.
        for (char& c : text) c = random() % 16 ? chars[random() % chars.size()] : "AVTWLaey"[random() % 8];
        const int n = static_cast<int>(text.size());
        SIZE plain{}, laidOut{};
        std::vector<INT> advances(text.size());
        ASSERT_TRUE(GetTextExtentPoint32(m_hdc, text.data(), n, &plain));
        // The null fit pointer means the maximum extent of 0 sets no limit, so the advances of the
        // whole text are filled in, one for each byte.
        ASSERT_TRUE(GetTextExtentExPoint(m_hdc, text.data(), n, 0, nullptr, advances.data(), &laidOut));
        EXPECT_EQ(plain.cx, laidOut.cx) << face << " " << height << " \"" << text << "\"";
        EXPECT_EQ(plain.cy, laidOut.cy);
        // Numbers can return null, so the pointer is tested before use. The loops make 5 * 4 * 40
        // = 800 strings, of which more than 300 must be covered; otherwise both measurements could
        // come from layouts and agree without testing anything.
        if (numbers && numbers->Covers(text)) ++unshaped;
      }
    }
  }
  EXPECT_GT(unshaped, 300) << "the strings without a letter (about half) were measured without a layout";
}

// Numbers skip shaping; they must land on exactly the pixels their layouts would give them, and
// only characters the face draws unkerned may skip it.
TEST_F(TextTest, NumbersDrawExactlyAsTheirLayouts) {
  struct Face {
    int height, weight;
    const char* name;
    BYTE italic;
  };
  const Face faces[] = {{-12, FW_NORMAL, "Arial", 0}, {-16, FW_BOLD, "Arial", 0}, {-13, FW_NORMAL, "굴림", 0},
                        {-13, FW_NORMAL, "Courier New", 0}, {-15, FW_NORMAL, "Tahoma", 1}};
  const char* texts[] = {"1,234,567", "-12.34%", "2024-01-02 09:30:00", "(1/2) +0.5", "0", "7 7"};
  for (const Face& face : faces) {
    SelectObject(m_hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(m_font);
    // The font is made here because Use has no italic argument. Storing it in m_font leaves the
    // last one for TearDown to delete.
    m_font = CreateFont(face.height, 0, 0, 0, face.weight, face.italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.name);
    const gdi::FontInstance& font = gdi::Lookup<gdi::FontObj>(m_font)->Instance(1.0);
    const gdi::NumberGlyphs* numbers = gdi::TextContext::ForThread(true).Numbers(font);
    ASSERT_NE(numbers, nullptr) << face.name;
    EXPECT_FALSE(numbers->Covers("12a")) << "letters are shaped";
    EXPECT_FALSE(numbers->Covers("１２")) << "so is everything past ASCII";
    for (const char* text : texts) {
      EXPECT_TRUE(numbers->Covers(text)) << face.name << " " << text;
      Reset(160, 60);
      SelectObject(m_hdc, m_font);
      SetTextColor(m_hdc, RGB(200, 0, 0));
      SetTextAlign(m_hdc, TA_RIGHT | TA_TOP);
      TextOut(m_hdc, 150, 7, text, static_cast<int>(std::strlen(text)));
      const std::string glyphs = Snapshot();
      const SIZE size = Extent(text);
      Reset(160, 60);
      SelectObject(m_hdc, m_font);
      SetTextColor(m_hdc, RGB(200, 0, 0));
      SetBkMode(m_hdc, TRANSPARENT);
      // The first drawing ends at x = 150, so this one starts at 150 less the width: a text 62
      // wide starts at 88. The rectangle runs on to 160 so that a slanted glyph reaching past its
      // advance is not clipped.
      RECT rc{150 - size.cx, 7, 160, 60};
      DrawText(m_hdc, text, -1, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
      EXPECT_EQ(glyphs, Snapshot()) << face.name << " " << text;
    }
  }
  // A face that kerns a pair loses both characters of it, and one that leaves a character to a
  // fallback face draws none.
  PangoContext* context = gdi::TextContext::ForThread(true).Pango();
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 20px");
  // Each call makes a new layout and keeps no reference to it, so the reference passes to the
  // caller. The description is captured by reference and must live until the last call.
  auto shape = [&](const std::string& text) {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
  };
  // "AV" is a pair that this face kerns, so both letters are dropped while the digits stay. Asking
  // for "21" shows that coverage goes by character and not by the order in the table's string.
  gdi::NumberGlyphs pairs("AV12", shape);
  EXPECT_FALSE(pairs.Covers("A"));
  EXPECT_FALSE(pairs.Covers("V"));
  EXPECT_TRUE(pairs.Covers("21"));
  // Adding a Korean syllable to each text brings a second face into each layout, which must leave
  // the table with no font and no characters.
  gdi::NumberGlyphs fallback("12", [&](const std::string& text) { return shape(text + "가"); });
  EXPECT_EQ(fallback.ScaledFont(), nullptr);
  EXPECT_FALSE(fallback.Covers("12"));
  pango_font_description_free(desc);
}

TEST_F(TextTest, ExtentFitCountsWholeCharacters) {
  int fit = 0;
  INT dx[6];
  SIZE size;
  int abc = Extent("abc").cx;
  // The limit equals the width of "abc" exactly, so a character ending on the limit still fits.
  // The advances go on past the fit, up to the sixth.
  GetTextExtentExPoint(m_hdc, "abcdef", 6, abc, &fit, dx, &size);
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[2], abc);
  EXPECT_EQ(dx[5], size.cx);
  // Invalid bytes are drawn as replacement characters but advances stay within the caller's bytes.
  INT guarded[4] = {0, 0, 0, -7};
  EXPECT_TRUE(GetTextExtentExPoint(m_hdc, "a\xff\xfe", 3, 1000, &fit, guarded, &size));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(guarded[3], -7);
  EXPECT_TRUE(ExtTextOut(m_hdc, 0, 0, 0, nullptr, "a\xff\xfe", 3, guarded));
  const char* korean = "가나다";  // three characters, three bytes each
  int one = Extent("가").cx;
  // There is room for two syllables and one pixel more. The fit is in bytes and stops at a whole
  // character, so it is 6 and not 7.
  GetTextExtentExPoint(m_hdc, korean, 9, one * 2 + 1, &fit, nullptr, nullptr);
  EXPECT_EQ(fit, 6);
}

// The advances come from one walk over the whole line: each is where the text up to that
// character ends, Korean, Latin and digits alike, and on a line of 30,000 characters too.
TEST_F(TextTest, AdvancesAreTheExtentsOfEachPrefix) {
  const std::string line = "Price 가격 12,345 원 total";
  std::vector<INT> dx(line.size());
  SIZE size;
  ASSERT_TRUE(GetTextExtentExPoint(m_hdc, line.data(), static_cast<int>(line.size()), 0, nullptr, dx.data(), &size));
  for (std::size_t end = 1; end <= line.size(); ++end) {
    // Skips a prefix that would end inside a character: a UTF-8 continuation byte has the top bits
    // 10. The first syllable fills bytes 6 to 8, so ends 7 and 8 are passed over and end 9 is
    // checked against dx[8].
    if (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) continue;
    SCOPED_TRACE(line.substr(0, end));
    EXPECT_NEAR(dx[end - 1], Extent(line.substr(0, end).c_str()).cx, 1);
  }
  EXPECT_EQ(dx.back(), size.cx);

  std::string longLine;
  while (longLine.size() < 30000) longLine += "005930 삼성 71,300 ";
  std::vector<INT> far(longLine.size());
  ASSERT_TRUE(GetTextExtentExPoint(m_hdc, longLine.data(), static_cast<int>(longLine.size()), 0, nullptr, far.data(), &size));
  EXPECT_EQ(far.back(), size.cx);
  EXPECT_TRUE(std::is_sorted(far.begin(), far.end()));
  const std::size_t half = longLine.rfind("005930", longLine.size() / 2);
  EXPECT_NEAR(far[half - 1], Extent(longLine.substr(0, half).c_str()).cx, 2);
}

TEST_F(TextTest, EscapementTurnsTextCounterClockwise) {
  Use(-16, "Verdana", FW_NORMAL, 900);
  TextOut(m_hdc, 40, 58, "Vertical", 8);
  RECT box = InkBox();
  // Turned a quarter counter-clockwise, the text climbs from y = 58 and its cell extends to the
  // right of x = 40, so the ink is tall and narrow and stays above and right of the reference
  // point.
  EXPECT_GT(box.bottom - box.top, 2 * (box.right - box.left));
  EXPECT_LE(box.bottom, 59);
  EXPECT_GE(box.left, 40);
}

TEST_F(TextTest, SymbolFaceDrawsControlGlyphs) {
  Use(-16, "Marlett");
  // At this size each symbol advances by a full 16 pixels, so two make 32, and the ink of one
  // drawn at 10 must end by 26.
  EXPECT_EQ(Extent("r6").cx, 32);
  TextOut(m_hdc, 10, 10, "r", 1);
  RECT box = InkBox();
  EXPECT_GT(box.right - box.left, 6);
  EXPECT_LE(box.right, 26);
}


// At the small sizes grids and forms use, a full stop sits on the digits' baseline and a comma
// hangs below it; a stop drawn a row under the digits reads as a comma ("1,234.50").
TEST_F(TextTest, FullStopSitsOnTheBaselineAndCommaHangsBelowIt) {
  const char* faces[] = {"굴림", "굴림체", "Arial"};
  for (const char* face : faces)
    for (int height = -11; height >= -16; --height) {
      Use(height, face);
      auto ink = [&](const char* text) {
        Reset(40, 30);
        SelectObject(m_hdc, m_font);
        TextOut(m_hdc, 5, 5, text, 1);
        return InkBox();
      };
      // The three glyphs are drawn from the same origin, so their boxes can be compared row by
      // row. With a digit from row 7 to 16, the stop has to start below row 7 + 9 / 2 = 11.
      const RECT digit = ink("0"), stop = ink("."), comma = ink(",");
      EXPECT_EQ(stop.bottom, digit.bottom) << face << " " << height;
      EXPECT_GT(stop.top, digit.top + (digit.bottom - digit.top) / 2) << face << " " << height;
      EXPECT_GT(comma.bottom, digit.bottom) << face << " " << height;
    }
}

// A live screen draws new prices all day: the layouts of texts no longer drawn go after a minute
// out of use, those drawn meanwhile stay, and a layout still held by a caller outlives its drop.
gdi::TextContext::Clock::time_point g_textNow;
// The context takes the clock as a plain function, so the time sits in a global that the test
// moves by hand, without waiting.
gdi::TextContext::Clock::time_point TextNow() { return g_textNow; }

TEST_F(TextTest, LayoutsOutOfUseAreDropped) {
  using std::chrono::seconds;
  gdi::TextContext context(true, 100, &TextNow);
  const gdi::FontInstance& font = gdi::Lookup<gdi::FontObj>(m_font)->Instance(1.0);
  g_textNow = gdi::TextContext::Clock::time_point{} + std::chrono::hours(1);
  const gdi::LayoutRef stale = context.Layout(font, "10,250");
  // The temporary reference ends with this statement, so the pointer stays good only while the
  // context holds the layout. It is used below just to compare identity.
  PangoLayout* kept = context.Layout(font, "10,300").get();
  EXPECT_EQ(context.LayoutsHeld(), 2u);
  g_textNow += seconds(50);
  EXPECT_EQ(context.Layout(font, "10,300").get(), kept) << "a layout in use is reused";
  g_textNow += seconds(11);
  // Laying out a new text sets off the drop. The count is 2 because this text joins "10,300" as
  // "10,250" goes.
  context.Layout(font, "10,350");
  EXPECT_EQ(context.LayoutsHeld(), 2u) << "the layout unused for 61 s is dropped, the one used 11 s ago stays";
  EXPECT_EQ(context.Layout(font, "10,300").get(), kept);
  // Because stale still holds the old layout, its address cannot be reused, so a different pointer
  // proves that a new layout was made.
  EXPECT_NE(context.Layout(font, "10,250").get(), stale.get()) << "a dropped text is laid out again";
  EXPECT_STREQ(pango_layout_get_text(stale.get()), "10,250") << "the caller's layout outlives the drop";
  g_textNow += seconds(120);
  // After 120 more seconds the three layouts held have all been idle for over a minute, so the new
  // one is left alone.
  context.Layout(font, "10,400");
  EXPECT_EQ(context.LayoutsHeld(), 1u);
}

}  // namespace
