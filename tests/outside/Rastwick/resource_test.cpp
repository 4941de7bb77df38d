/*
 * Checks that colours, fonts, bitmaps and image lists can be read from text, written back and
 * drawn. Property texts go through a resource object and come back in its standard spelling, while
 * rejected texts must leave the object as it was. Pictures are written as real BMP files into a
 * scratch directory, loaded, drawn on a memory surface and read back pixel by pixel. The current
 * theme belongs to CResourceFactory and is shared by the whole process, so tests that switch it
 * hold a ThemeGuard.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BitmapRes.h"
#include "ColorContrast.h"
#include "ColorRes.h"
#include "FontRes.h"
#include "ImageListRes.h"
#include "ResourceFactory.h"
#include "platform/dc.h"
#include "platform/gdiobject.h"

namespace {

// A fresh directory for one test, deleted with its contents when the object goes out of scope.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-rastwick-XXXXXX").string();
    // mkdtemp replaces the six X's inside pattern's own buffer, so after success pattern already
    // holds the real directory name.
    m_path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    // The error_code overload keeps remove_all from throwing file system errors out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A 24-bit bottom-up BMP of the given rows (top row first).
void WriteBmp(const std::string& path, const std::vector<std::vector<COLORREF>>& rows) {
  // The width comes from the first row, so there must be at least one row and the rows must be
  // equally long.
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  // BMP rows are padded to a multiple of four bytes: 3 pixels are 9 bytes and become 12, while 4
  // pixels are 12 and stay 12.
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels;
  for (int y = height - 1; y >= 0; --y) {
    std::string line;
    // The file stores blue, green, red, the reverse of the byte order in a COLORREF.
    for (COLORREF c : rows[y]) line += {char(GetBValue(c)), char(GetGValue(c)), char(GetRValue(c))};
    line.resize(stride, '\0');
    pixels += line;
  }
  // Shifting the bytes out one by one gives little-endian fields on any host.
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
  // pixels.
  std::string bmp = "BM" + le32(54 + pixels.size()) + le32(0) + le32(54);
  bmp += le32(40) + le32(width) + le32(height) + le16(1) + le16(24) + le32(0) + le32(pixels.size()) + le32(2835) +
         le32(2835) + le32(0) + le32(0);
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // test loads it.
  std::ofstream(path, std::ios::binary) << bmp << pixels;
}

// A white memory surface to draw on and read back.
class Canvas {
 public:
  Canvas(int width, int height) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    // A new memory DC holds only a 1x1 monochrome bitmap, so the real one must be selected before
    // anything is filled.
    m_old = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  }
  // Members are destroyed in reverse order, the bitmap before the DC, so it has to be deselected
  // here first.
  ~Canvas() { m_dc.SelectObject(m_old); }
  CDC* dc() { return &m_dc; }
  COLORREF At(int x, int y) { return ::GetPixel(m_dc, x, y); }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
};

// Puts the "Resource" theme back at scope end, even when an ASSERT leaves the test early;
// otherwise later tests would start in another theme.
class ThemeGuard {
 public:
  ~ThemeGuard() { CResourceFactory::OnThemeChange("Resource"); }
};

}  // namespace

TEST(ColorRes, PropertyTextsRoundTrip) {
  struct Case {
    const char* text;
    const char* written;  // what ToPropertyString gives back
    COLORREF color;       // checked for fixed colours
  };
  // A single number is read as a COLORREF with red in the low byte: "255" is 0x0000FF and comes
  // back as "#FF0000". Three numbers are red, green, blue, so "255,0,128" gives "#FF0080".
  const Case cases[] = {
      {"#FF8000", "#FF8000", RGB(255, 128, 0)},
      {"#ff8000", "#FF8000", RGB(255, 128, 0)},
      {" res:19 ", "res:19", 0},
      {"RES:3", "res:3", 0},
      {"255,0,128", "#FF0080", RGB(255, 0, 128)},
      {"255", "#FF0000", RGB(255, 0, 0)},
      {"0x00FF00", "#00FF00", RGB(0, 255, 0)},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    CColorRes color;
    ASSERT_TRUE(color.FromPropertyString(c.text)) << c.text;
    EXPECT_EQ(color.ToPropertyString(), c.written) << c.text;
    CColorRes again;
    ASSERT_TRUE(again.FromString(color.ToPropertyString()));
    EXPECT_TRUE(again.IsSame(color)) << c.text;
    // A linked colour takes its value from the current theme, so only its text is compared.
    if (!color.IsResource()) {
      EXPECT_EQ(static_cast<COLORREF>(color), c.color) << c.text;
    }
  }
}

TEST(ColorRes, BadTextsChangeNothing) {
  // Three different non-zero bytes, so a partly applied or swapped component would show in
  // "#010203".
  CColorRes color(RGB(1, 2, 3));
  // Covers wrong digit counts, non-hex digits, missing or negative resource numbers, too few
  // components, a component above 255, a name, and 0x1000000, one more than the largest 24-bit
  // value.
  for (const char* bad : {"#12345", "#GGGGGG", "res:", "res:-1", "res:x", "1,2", "1,2,300", "red", "0x1000000",
                          "-5", "#1234567"}) {
    EXPECT_FALSE(color.FromString(bad)) << bad;
    EXPECT_EQ(color.ToPropertyString(), "#010203") << bad;
  }
  EXPECT_TRUE(CColorRes().IsEmpty());
  EXPECT_EQ(static_cast<COLORREF>(CColorRes()), RGB(0, 0, 0));
}

TEST(ColorRes, LinkedColourFollowsTheThemeAndListenersHear) {
  ThemeGuard guard;
  struct Listener : IThemeListener {
    int heard = 0;
    void OnThemeChanged() override { ++heard; }
  } listener;
  CResourceFactory::AddThemeListener(&listener);

  CColorRes linked;
  linked.FromID(0);
  CColorRes fixed(RGB(10, 20, 30));
  // Fixes the starting theme and counts as the first notification, which is why heard is 2 after
  // the next switch.
  ASSERT_TRUE(CResourceFactory::OnThemeChange("Resource"));
  const COLORREF classic = linked;
  const int generation = CResourceFactory::GetThemeGeneration();
  // The set name is matched without regard to case and reported back as "Resource1".
  ASSERT_TRUE(CResourceFactory::OnThemeChange("resource1"));
  EXPECT_EQ(CResourceFactory::GetResourceSet(), "Resource1");
  // linked was not assigned again between the two reads, so its colour must be looked up in the
  // current theme.
  EXPECT_NE(static_cast<COLORREF>(linked), classic);
  EXPECT_EQ(static_cast<COLORREF>(fixed), RGB(10, 20, 30));
  EXPECT_EQ(linked.ToPropertyString(), "res:0");
  EXPECT_GT(CResourceFactory::GetThemeGeneration(), generation);
  EXPECT_EQ(listener.heard, 2);

  // An unknown set is refused without changing the current one or calling listeners.
  EXPECT_FALSE(CResourceFactory::OnThemeChange("Resource9"));
  EXPECT_EQ(CResourceFactory::GetResourceSet(), "Resource1");
  EXPECT_EQ(listener.heard, 2);
  // listener is destroyed before guard, whose destructor changes the theme once more, so it must
  // be unregistered by then.
  CResourceFactory::RemoveThemeListener(&listener);
  CResourceFactory::OnThemeChange("Resource");
  EXPECT_EQ(listener.heard, 2);
}

TEST(ColorRes, EveryNumberUsedHasANamedDistinctEntry) {
  CCachedColor* cached = CResourceFactory::GetCachedColor();
  ASSERT_EQ(cached->GetCount(), CResourceFactory::GetColorCount());
  // Numbers start at 0, so using 49 takes at least 50 entries.
  EXPECT_GE(cached->GetCount(), 50);  // the highest number forms and grids use is 49
  for (int id = 0; id < cached->GetCount(); ++id) EXPECT_FALSE(cached->GetName(id).IsEmpty()) << id;
  EXPECT_NE(CResourceFactory::GetColor(19), CResourceFactory::GetColor(20));  // up and down
  // A number past the end gives black.
  EXPECT_EQ(CResourceFactory::GetColor(999), RGB(0, 0, 0));
}

using rastwick::Contrast;

// A screen's text stays readable in every theme (4.5:1, the least for text): a board's body text,
// rising and falling prices on a cell's own back and on the mark a pushed change puts behind them;
// a status line's label, rising and falling colours on the form; an order button's buy and sell
// colours on the button face.
TEST(ColorRes, TextKeepsItsContrastInEveryTheme) {
  ThemeGuard guard;
  enum : int { kFormBack = 2, kButtonFace = 3, kLabelText = 7, kGridBack = 14, kGridText = 15, kUp = 19, kDown = 20,
               kBuy = 40, kSell = 41, kChanged = 49 };
  // Each background is listed with the texts drawn on it; a new combination on screen needs an
  // entry here to be checked.
  const struct {
    int back;
    std::vector<int> texts;
  } pairs[] = {{kGridBack, {kGridText, kUp, kDown}},
               {kChanged, {kGridText, kUp, kDown}},
               {kFormBack, {kLabelText, kUp, kDown}},
               {kButtonFace, {kBuy, kSell}}};
  for (const char* set : {"Resource", "Resource1", "Resource2", "Resource3"}) {
    // Stops on failure, because a refused switch keeps the old theme and its colours would be
    // measured under the wrong name.
    ASSERT_TRUE(CResourceFactory::OnThemeChange(set));
    for (const auto& pair : pairs)
      for (const int text : pair.texts) {
        const double ratio = Contrast(CResourceFactory::GetColor(text), CResourceFactory::GetColor(pair.back));
        EXPECT_GE(ratio, 4.5) << set << ": colour " << text << " on colour " << pair.back;
      }
  }
}

TEST(FontRes, PropertyTextsRoundTrip) {
  const char* texts[] = {"res:0", "res:3", "Gulim,0,9,400,0,0,0", "Dotum,129,10.5,700,1,1,0",
                         "NanumGothicCoding,0,12,400,0,0,1"};
  for (const char* text : texts) {
    CFontRes font;
    ASSERT_TRUE(font.FromPropertyString(text)) << text;
    EXPECT_EQ(font.ToPropertyString(), text);
  }
  // The text a print control builds: name, 0, size, weight (0 = normal), 0, underline, 0.
  CFontRes built;
  ASSERT_TRUE(built.FromString("Arial,0,12,0,0,1,0"));
  LOGFONT lf;
  ASSERT_TRUE(built.GetLogFont(&lf));
  // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels; the minus sign marks a character
  // height.
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_STREQ(lf.lfFaceName, "Arial");

  CFontRes unchanged;
  // Starts from a set value so that a bad text which altered the font would be noticed.
  unchanged.FromID(1);
  for (const char* bad : {"Arial", ",0,9", "Arial,0,x", "Arial,0,-3", "res:-2", "Arial,a,9"})
    EXPECT_FALSE(unchanged.FromPropertyString(bad)) << bad;
  EXPECT_EQ(unchanged.ToPropertyString(), "res:1");
  // Unlike the bad texts, an empty text is accepted and clears the font, after which GetFont gives
  // null.
  EXPECT_TRUE(unchanged.FromPropertyString(""));
  EXPECT_TRUE(unchanged.IsEmpty());
  EXPECT_EQ(unchanged.GetFont(), nullptr);
}

TEST(FontRes, ZoomScalesTheDrawnFontOnly) {
  CFontRes font;
  ASSERT_TRUE(font.FromString("Gulim,0,9,700,0,0,0"));
  CFontRes zoomed;
  ASSERT_TRUE(font.GetZoomFont(zoomed, 150));
  // 9 points are 9 * 96 / 72 = 12 pixels, and a zoom of 150 makes that 18.
  EXPECT_EQ(font.GetHeight(), 12);
  EXPECT_EQ(zoomed.GetHeight(), 18);
  // The text keeps the unzoomed size, so storing a zoomed font does not enlarge it for good.
  EXPECT_EQ(zoomed.ToPropertyString(), font.ToPropertyString());
  ASSERT_NE(zoomed.GetFont(), nullptr);
  LOGFONT drawn{};
  zoomed.GetFont()->GetLogFont(&drawn);
  EXPECT_EQ(drawn.lfHeight, -18);
  EXPECT_EQ(drawn.lfWeight, 700);

  LOGFONT lf{};
  lf.lfHeight = 20;  // a cell height is taken as the character height
  lf.lfWeight = 0;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "돋움");
  CFontRes fromLogFont;
  ASSERT_TRUE(fromLogFont.FromLogFont(lf));
  EXPECT_EQ(fromLogFont.GetHeight(), 20);
  // Goes through the text form, where 20 pixels are 15 points, and must arrive at 20 pixels again.
  CFontRes reread;
  ASSERT_TRUE(reread.FromPropertyString(fromLogFont.ToPropertyString()));
  EXPECT_EQ(reread.GetHeight(), 20);
  EXPECT_EQ(reread.GetFaceName(), "돋움");
}

TEST(BitmapRes, LoadsDrawsAndLeavesMagentaOut) {
  ScratchDir dir;
  const COLORREF M = RGB(255, 0, 255), R = RGB(255, 0, 0), B = RGB(0, 0, 255);
  WriteBmp(dir / "pic.bmp", {{M, R, R}, {B, M, B}});
  CBitmapRes bitmap;
  ASSERT_TRUE(bitmap.Load((dir / "pic.bmp").c_str()));
  EXPECT_EQ(bitmap.GetSize(), CSize(3, 2));
  EXPECT_EQ(bitmap.ToPropertyString(), (dir / "pic.bmp").c_str());

  Canvas canvas(8, 8);
  // The picture's corner lands on (1, 1), so its pixel (1, 0) is read at (2, 1) and its pixel (0,
  // 1) at (1, 2). The last argument turns on leaving magenta out.
  EXPECT_TRUE(bitmap.Draw(canvas.dc(), CPoint(1, 1), 0, 1));
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255));  // magenta left out
  EXPECT_EQ(canvas.At(2, 1), R);
  EXPECT_EQ(canvas.At(1, 2), B);
  EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
  EXPECT_TRUE(bitmap.Draw(canvas.dc(), CPoint(4, 4)));
  EXPECT_EQ(canvas.At(4, 4), M);  // without the flag everything is copied

  CBitmapRes copy(bitmap);
  // Emptying the original must not take the picture away from the copy.
  bitmap.Empty();
  EXPECT_EQ(copy.GetWidth(), 3);

  CBitmapRes missing;
  EXPECT_FALSE(missing.Load((dir / "none.bmp").c_str()));
  // After a failed load the size is zero and Draw reports failure.
  EXPECT_EQ(missing.GetSize(), CSize(0, 0));
  EXPECT_FALSE(missing.Draw(canvas.dc(), CPoint(0, 0)));
}

TEST(ImageListRes, ImagesAreCutFromOnePictureAndDrawnMasked) {
  ScratchDir dir;
  const COLORREF M = RGB(255, 0, 255), G = RGB(0, 128, 0), Y = RGB(255, 255, 0);
  // Cut at width 2, this holds two 2x2 images: green and magenta on the diagonals, then yellow
  // with magenta at the bottom right.
  WriteBmp(dir / "strip.bmp", {{G, M, Y, Y}, {M, G, Y, M}});
  CImageListRes list;
  const std::string text = dir / "strip.bmp" + ",8,2,0xff00ff";
  ASSERT_TRUE(list.FromString(text.c_str()));
  // The strip is 4 pixels wide and each image 2, which gives two images.
  EXPECT_EQ(list.GetImageCount(), 2);
  EXPECT_EQ(list.GetImageSize(), CSize(2, 2));
  EXPECT_EQ(list.ToPropertyString(), text.c_str());

  Canvas canvas(4, 4);
  EXPECT_TRUE(list.Draw(canvas.dc(), 1, CPoint(0, 0)));
  EXPECT_EQ(canvas.At(0, 0), Y);
  EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255));
  // Indexes run from 0 to 1, so 2 is the first one past the end.
  EXPECT_FALSE(list.Draw(canvas.dc(), 2, CPoint(0, 0)));

  // Theme list 0 exists even when its picture is not installed.
  CImageListRes tree;
  EXPECT_TRUE(tree.FromPropertyString("res:0"));
  EXPECT_GE(tree.GetImageCount(), 3);
  EXPECT_EQ(tree.ToPropertyString(), "res:0");
  // A list that names its own picture file fails when that file is missing, unlike the theme list
  // above.
  EXPECT_FALSE(CImageListRes().FromString((dir / "none.bmp,8,16").c_str()));
}
