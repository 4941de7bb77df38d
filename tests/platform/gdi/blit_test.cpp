/*
 * Checks copying between device contexts: plain, overlapping, stretched, mirrored, keyed, blended
 * and monochrome blits, and the transfer of raw DIB rows in both directions. Most tests fill a
 * MemoryDc with a computed picture, blit it to the fixture's m_hdc and compare m_surface with the
 * source pixel by pixel. The surface starts out white, so white also marks the places a blit must
 * leave alone. Expected values come from the untouched source or are worked out by hand.
 */
#include <cstring>
#include <vector>

#include "gdi_fixture.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A memory DC with a 32-bit bitmap holding a picture where every pixel differs.
class MemoryDc {
 public:
  MemoryDc(HDC screen, int w, int h) {
    m_dc = CreateCompatibleDC(screen);
    // Made compatible with the screen DC, not with m_dc: a fresh memory DC holds a 1-bit bitmap,
    // and the result would be monochrome.
    m_bitmap = CreateCompatibleBitmap(screen, w, h);
    m_old = SelectObject(m_dc, m_bitmap);
    for (int y = 0; y < h; ++y) {
      // RGB keeps the low byte of each channel. As 7 and 11 are odd, x * 7 and y * 11 do not
      // repeat within 256 columns or rows, so a shifted copy shows up. Pixel (3, 2) is RGB(21, 22,
      // 6).
      for (int x = 0; x < w; ++x) SetPixelV(m_dc, x, y, RGB(x * 7, y * 11, (x * y) & 0xFF));
    }
  }
  ~MemoryDc() {
    // The bitmap has to be deselected first, as GDI does not delete one that is still selected
    // into a DC.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC Dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

class BlitTest : public GdiTest {};

TEST_F(BlitTest, MemoryDcBlitCopiesExactly) {
  MemoryDc mem(m_hdc, 20, 16);
  ASSERT_TRUE(BitBlt(m_hdc, 30, 20, 20, 16, mem.Dc(), 0, 0, SRCCOPY));
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      bool inside = x >= 30 && x < 50 && y >= 20 && y < 36;
      ASSERT_EQ(m_surface->GetPixel(x, y), inside ? mem.At(x - 30, y - 20) : RGB(255, 255, 255)) << x << "," << y;
    }
  }
  // part of the source outside the bitmap leaves the destination alone
  Reset(64, 48);
  BitBlt(m_hdc, 0, 0, 30, 30, mem.Dc(), 10, 10, SRCCOPY);
  // From (10, 10) the 20 x 16 source has just 10 columns and 6 rows left, so (9, 5) is the last
  // pixel copied and (10, 5) stays white.
  EXPECT_EQ(m_surface->GetPixel(9, 5), mem.At(19, 15));
  EXPECT_EQ(m_surface->GetPixel(10, 5), RGB(255, 255, 255));
}

TEST_F(BlitTest, OverlappingBlitWithinOneSurfaceMovesTheOriginal) {
  MemoryDc mem(m_hdc, 64, 48);
  BitBlt(m_hdc, 0, 0, 64, 48, mem.Dc(), 0, 0, SRCCOPY);
  // Source and destination overlap. Pixel (3, 5) is overwritten with (0, 0), yet (6, 10) must
  // still receive the old (3, 5), so a simple forward copy would fail. The comparison uses mem,
  // which the move does not touch.
  BitBlt(m_hdc, 3, 5, 40, 30, m_hdc, 0, 0, SRCCOPY);
  for (int y = 5; y < 35; ++y) {
    for (int x = 3; x < 43; ++x) ASSERT_EQ(m_surface->GetPixel(x, y), mem.At(x - 3, y - 5)) << x << "," << y;
  }
  RECT update;
  RECT scroll{0, 0, 64, 48};
  ScrollDC(m_hdc, 0, -8, &scroll, &scroll, nullptr, &update);
  // Scrolling up by 8 uncovers the bottom 8 rows, 40 to 47, and the update rectangle reports them.
  EXPECT_EQ(update.top, 40);
  EXPECT_EQ(update.bottom, 48);
}

TEST_F(BlitTest, StretchBltRepeatsAndMirrorsPixels) {
  MemoryDc mem(m_hdc, 8, 8);
  StretchBlt(m_hdc, 0, 0, 16, 16, mem.Dc(), 0, 0, 8, 8, SRCCOPY);
  for (int y = 0; y < 16; ++y) {
    // Each source pixel becomes a 2 x 2 block: (5, 3) shows source (2, 1).
    for (int x = 0; x < 16; ++x) ASSERT_EQ(m_surface->GetPixel(x, y), mem.At(x / 2, y / 2)) << x << "," << y;
  }
  // A negative source width reads leftwards from column 7 to column 0, which mirrors the picture.
  StretchBlt(m_hdc, 20, 0, 8, 8, mem.Dc(), 7, 0, -8, 8, SRCCOPY);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(m_surface->GetPixel(20 + x, 3), mem.At(7 - x, 3));
}

TEST_F(BlitTest, TransparentBltSkipsTheKeyColour) {
  MemoryDc mem(m_hdc, 10, 10);
  // Right and bottom are exclusive, so columns and rows 2 to 4 carry the key colour and (6, 6)
  // lies outside.
  RECT hole{2, 2, 5, 5};
  HBRUSH magenta = CreateSolidBrush(kMagenta);
  FillRect(mem.Dc(), &hole, magenta);
  ASSERT_TRUE(TransparentBlt(m_hdc, 0, 0, 10, 10, mem.Dc(), 0, 0, 10, 10, kMagenta));
  EXPECT_EQ(m_surface->GetPixel(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(m_surface->GetPixel(6, 6), mem.At(6, 6));
  // Looks over the whole surface, so a single copied key pixel anywhere would be noticed.
  EXPECT_TRUE(PixelsOf(kMagenta).empty());
  DeleteObject(magenta);
}

TEST_F(BlitTest, MonochromeBitmapsTakeTextAndBackgroundColours) {
  // CreateBitmap wants rows padded to 2 bytes, so every second byte is filler.
  BYTE bits[2 * 4] = {0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0};  // left half set on rows 0-1, right half below
  HBITMAP mono = CreateBitmap(8, 4, 1, 1, bits);
  HDC mem = CreateCompatibleDC(m_hdc);
  HGDIOBJ old = SelectObject(mem, mono);
  // The destination DC's colours count when a 1-bit source is expanded, so they are set on m_hdc
  // and not on mem.
  SetTextColor(m_hdc, RGB(255, 0, 0));
  SetBkColor(m_hdc, RGB(0, 0, 255));
  BitBlt(m_hdc, 0, 0, 8, 4, mem, 0, 0, SRCCOPY);
  EXPECT_EQ(m_surface->GetPixel(0, 0), RGB(0, 0, 255)) << "set bits take the background colour";
  EXPECT_EQ(m_surface->GetPixel(7, 0), RGB(255, 0, 0));
  EXPECT_EQ(m_surface->GetPixel(0, 3), RGB(255, 0, 0));

  // colour to monochrome: the source's background colour becomes white, the rest black
  HBITMAP mask = CreateBitmap(8, 4, 1, 1, nullptr);
  // Selecting the mask also releases mono from the DC.
  SelectObject(mem, mask);
  SetBkColor(m_hdc, RGB(0, 0, 255));
  // Now m_hdc is the source, so its blue background decides: blue at (0, 0) turns white and red at
  // (7, 0) turns black.
  BitBlt(mem, 0, 0, 8, 4, m_hdc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 7, 0), RGB(0, 0, 0));
  BITMAP info;
  HBITMAP compatible = CreateCompatibleBitmap(mem, 4, 4);
  GetObject(compatible, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1) << "compatible with a memory DC holding a 1-bit bitmap";
  DeleteObject(compatible);
  // Takes the mask out of the DC so that both bitmaps can be deleted.
  SelectObject(mem, old);
  DeleteObject(mono);
  DeleteObject(mask);
  DeleteDC(mem);
}

TEST_F(BlitTest, TernaryRopsAndAlphaCombineWithTheDestination) {
  RECT all{0, 0, 64, 48};
  HBRUSH grey = CreateSolidBrush(RGB(0x0F, 0xF0, 0x55));
  FillRect(m_hdc, &all, grey);
  MemoryDc mem(m_hdc, 4, 4);
  HBRUSH src = CreateSolidBrush(RGB(0x33, 0x33, 0xFF));
  RECT m{0, 0, 4, 4};
  FillRect(mem.Dc(), &m, src);
  BitBlt(m_hdc, 0, 0, 4, 4, mem.Dc(), 0, 0, SRCAND);
  BitBlt(m_hdc, 10, 0, 4, 4, mem.Dc(), 0, 0, SRCPAINT);
  BitBlt(m_hdc, 20, 0, 4, 4, mem.Dc(), 0, 0, NOTSRCCOPY);
  BitBlt(m_hdc, 30, 0, 4, 4, mem.Dc(), 0, 0, MERGEPAINT);
  // Worked per channel with source 33 33 FF and destination 0F F0 55: 0F & 33 = 03, F0 & 33 = 30,
  // 55 & FF = 55.
  EXPECT_EQ(m_surface->GetPixel(1, 1), RGB(0x03, 0x30, 0x55));
  EXPECT_EQ(m_surface->GetPixel(11, 1), RGB(0x3F, 0xF3, 0xFF));
  EXPECT_EQ(m_surface->GetPixel(21, 1), RGB(0xCC, 0xCC, 0x00));
  // MERGEPAINT inverts the source, then ORs it with the destination: CC | 0F = CF, CC | F0 = FC,
  // 00 | 55 = 55.
  EXPECT_EQ(m_surface->GetPixel(31, 1), RGB(0xCF, 0xFC, 0x55));

  // A constant alpha of 128 with no per-pixel alpha: white over black gives 255 * 128 / 255 = 128,
  // with 1 allowed for rounding.
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  RECT black{0, 10, 4, 14};
  FillRect(m_hdc, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT white{0, 0, 4, 4};
  FillRect(mem.Dc(), &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  AlphaBlend(m_hdc, 0, 10, 4, 4, mem.Dc(), 0, 0, 4, 4, half);
  EXPECT_NEAR(GetRValue(m_surface->GetPixel(1, 11)), 128, 1);
  DeleteObject(grey);
  DeleteObject(src);
}

TEST_F(BlitTest, DibOutputReadsRowsInTheirStoredOrder) {
  // 2x2, 24 bits, bottom-up: the first stored row is the bottom one
  BITMAPINFO info{};
  // Two pixels of 3 bytes are padded to rows of 8, and the bytes run blue, green, red.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  BYTE bits[16] = {0, 0, 255, 0, 255, 0, 0, 0,      // bottom: red, green
                   255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
  SetDIBitsToDevice(m_hdc, 5, 5, 2, 2, 0, 0, 0, 2, bits, &info, DIB_RGB_COLORS);
  EXPECT_EQ(m_surface->GetPixel(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(m_surface->GetPixel(6, 5), RGB(255, 255, 255));
  EXPECT_EQ(m_surface->GetPixel(5, 6), RGB(255, 0, 0));
  EXPECT_EQ(m_surface->GetPixel(6, 6), RGB(0, 255, 0));

  // 8 bits with a colour table, top-down, stretched 3x
  struct {
    // BITMAPINFO declares room for one colour, so header and two-entry table are laid out together
    // and cast.
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } pal{{sizeof(BITMAPINFOHEADER), 2, -1, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {0, 200, 0, 0}}};
  // A single row: two indexes and two bytes of padding.
  BYTE indexes[4] = {1, 0, 0, 0};
  StretchDIBits(m_hdc, 20, 20, 6, 3, 0, 0, 2, 1, indexes, reinterpret_cast<BITMAPINFO*>(&pal), DIB_RGB_COLORS, SRCCOPY);
  // Source pixel 0 covers columns 20 to 22 and pixel 1 columns 23 to 25, so the checks sit on both
  // sides of the border.
  EXPECT_EQ(m_surface->GetPixel(22, 22), RGB(0, 200, 0));
  EXPECT_EQ(m_surface->GetPixel(23, 20), RGB(0, 0, 0));
}

TEST_F(BlitTest, TopDownDibSectionSharesItsPixels) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(m_hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  // Written through the pointer before any DC sees the bitmap. Rows of 32-bit pixels have no
  // padding, so the index is row * width + column = 6.
  static_cast<std::uint32_t*>(bits)[1 * 4 + 2] = 0x00112233;  // row 1, column 2, as 0x00RRGGBB
  HDC mem = CreateCompatibleDC(m_hdc);
  HGDIOBJ old = SelectObject(mem, section);
  EXPECT_EQ(GetPixel(mem, 2, 1), RGB(0x11, 0x22, 0x33));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(section);
  info.bmiHeader.biHeight = 3;
  EXPECT_EQ(CreateDIBSection(m_hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // The pointer still held the first section's address, so null proves that the failed call clears
  // it.
  EXPECT_EQ(bits, nullptr);
}

TEST_F(BlitTest, GetDIBitsWritesBottomUpRows) {
  MemoryDc mem(m_hdc, 3, 2);
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(mem.Dc(), OBJ_BITMAP));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Without a buffer the call just fills in the header, whose bit count of 0 asks for the bitmap's
  // own format.
  EXPECT_EQ(GetDIBits(m_hdc, bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  // The header now carries the size, so changing the depth is enough to ask for a 24-bit
  // conversion.
  info.bmiHeader.biBitCount = 24;
  std::vector<BYTE> bits(12 * 2);
  EXPECT_EQ(GetDIBits(m_hdc, bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  COLORREF topRight = mem.At(2, 0);
  // Rows take 9 bytes padded to 12 and the bottom one comes first, so the top row starts at 12.
  // Column 2 adds 6, and blue, green and red follow at 18, 19 and 20.
  EXPECT_EQ(RGB(bits[12 + 8], bits[12 + 7], bits[12 + 6]), topRight);
}

}  // namespace
