/*
 * Checks how BMP, PNG and JPEG pictures are loaded, and which sizes and damaged inputs are
 * refused. BMP files are assembled byte by byte in memory, then either saved to the temporary
 * folder or handed straight to the memory loader. PNG files come from a saved CSurface and the
 * JPEG from libjpeg. Bitmaps that load are read back through a memory DC in the same top-down,
 * left-to-right order as the input, so whole pictures can be compared as vectors. Refused input
 * must give a null handle, and an oversized surface shrinks to 1 x 1.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gdi_fixture.h"

// libjpeg needs FILE and size_t declared first
#include <jpeglib.h>

namespace {

using Bytes = std::vector<unsigned char>;

// BMP fields are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// Also carries negative values: a height of -3 arrives as 0xFFFFFFFD, whose bytes are the two's
// complement form the file needs.
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A BMP file of `w` x `h` pixels given as colours, written with `bits` per pixel; palettes
// hold the colours in order of first use.
Bytes MakeBmp(int w, int h, int bits, const std::vector<COLORREF>& pixels, bool topDown = false) {
  // Stays empty above 8 bits, so the colour table then adds nothing to the pixel offset.
  std::vector<COLORREF> palette;
  if (bits <= 8) {
    for (COLORREF c : pixels) {
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    // The header below gives 0 colours used, which means a full table, so it is padded to 2, 16 or
    // 256 entries. The caller must pass no more distinct colours than that, since an index past
    // the table would not fit its pixel.
    palette.resize(1u << bits, 0);
  }
  // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits need 15 bytes: (120 + 31) /
  // 32 = 4, times 4 gives 16.
  int stride = ((w * bits + 31) / 32) * 4;
  Bytes data(static_cast<std::size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y) {
    // BMP rows run bottom-up unless marked otherwise, so picture row 0 goes into the last stored
    // row.
    unsigned char* row = data.data() + stride * (topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      COLORREF c = pixels[y * w + x];
      if (bits <= 8) {
        int index = static_cast<int>(std::find(palette.begin(), palette.end(), c) - palette.begin());
        int perByte = 8 / bits;
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        // The OR relies on the data starting out as zeros.
        row[x / perByte] |= index << ((perByte - 1 - x % perByte) * bits);
      } else if (bits == 16) {
        // Packs 5 bits per channel with red in bits 10 to 14. The low 3 bits of each channel are
        // lost.
        unsigned v = ((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3);
        row[x * 2] = v & 0xFF;
        row[x * 2 + 1] = v >> 8;
      } else {
        int n = bits / 8;
        // Channels are stored blue first. At 32 bits the fourth byte keeps its initial 0.
        row[x * n] = GetBValue(c);
        row[x * n + 1] = GetGValue(c);
        row[x * n + 2] = GetRValue(c);
      }
    }
  }
  Bytes file = {'B', 'M'};
  // 14 bytes of file header, 40 of info header and 4 per palette entry: 54 for true colour, 54 +
  // 1024 = 1078 at 8 bits.
  unsigned offset = 14 + 40 + static_cast<unsigned>(palette.size()) * 4;
  Put32(file, offset + static_cast<unsigned>(data.size()));
  Put32(file, 0);
  Put32(file, offset);
  Put32(file, 40);
  Put32(file, w);
  // A negative height marks the rows as stored top-down.
  Put32(file, topDown ? -h : h);
  Put16(file, 1);
  Put16(file, bits);
  // Six zero fields, among them the compression (none) and the colours used (a full table).
  for (int i = 0; i < 6; ++i) Put32(file, 0);
  for (COLORREF c : palette) {
    file.push_back(GetBValue(c));
    file.push_back(GetGValue(c));
    file.push_back(GetRValue(c));
    file.push_back(0);
  }
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Colours of every pixel of a bitmap, read through a memory DC.
std::vector<COLORREF> Read(HBITMAP bitmap, int w, int h) {
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bitmap);
  std::vector<COLORREF> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.push_back(GetPixel(mem, x, y));
  }
  // The bitmap must leave the DC before the DC goes, so that the caller can delete it afterwards.
  SelectObject(mem, old);
  DeleteDC(mem);
  return out;
}

// Replaces a file of the same name. The caller removes it through the returned path.
std::string WriteFile(const char* name, const Bytes& bytes) {
  std::string path = std::string(::testing::TempDir()) + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

TEST(BitmapFileTest, BmpOfEveryDepthLoadsPixelExact) {
  // Channels are 0 or 255 only, so they survive the 5-bit case: 255 >> 3 = 31, the full value
  // again when widened.
  const COLORREF colors[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
  const int w = 5, h = 3;
  struct Case {
    int bits;
    // Limits the picture to as many colours as the depth can hold: the 1-bit case uses black and
    // white.
    int colorCount;
    bool topDown;
  } cases[] = {{1, 2, false}, {4, 4, false}, {8, 4, true}, {16, 4, false}, {24, 4, false}, {32, 4, true}};
  for (const Case& c : cases) {
    std::vector<COLORREF> pixels;
    for (int i = 0; i < w * h; ++i) pixels.push_back(colors[(i * 3 + i / w) % c.colorCount]);
    std::string path = WriteFile("gdi-depth.bmp", MakeBmp(w, h, c.bits, pixels, c.topDown));
    HBITMAP bitmap = LoadBitmapFromFile(path.c_str());
    ASSERT_NE(bitmap, nullptr) << c.bits;
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, w);
    // A 1-bit file stays monochrome, while the other depths are widened to 32 bits.
    EXPECT_EQ(info.bmBitsPixel, c.bits == 1 ? 1 : 32);
    EXPECT_EQ(Read(bitmap, w, h), pixels) << c.bits << " bits";
    DeleteObject(bitmap);
    std::remove(path.c_str());
  }
}

// Callers build paths with backslashes ("\\Chart\\x.bmp"); loading and saving pictures read them
// as folders.
TEST(BitmapFileTest, BackslashesInAPathNameFolders) {
  const std::string folder = std::string(::testing::TempDir()) + "gdi-backslash";
  std::filesystem::create_directories(folder);
  const std::vector<COLORREF> pixels = {RGB(255, 0, 0), RGB(0, 0, 255)};
  const Bytes bmp = MakeBmp(2, 1, 24, pixels);
  // Written with a forward slash, so the file really lies in the folder and the load below has to
  // translate the backslash by itself.
  std::FILE* f = std::fopen((folder + "/pic.bmp").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bmp.data(), 1, bmp.size(), f);
  std::fclose(f);
  const std::string windowsStyle = folder + "\\pic.bmp";
  HBITMAP bitmap = LoadBitmapFromFile(windowsStyle.c_str());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Read(bitmap, 2, 1), pixels);
  DeleteObject(bitmap);
  CSurface surface(3, 2);
  ASSERT_TRUE(surface.SavePng((folder + "\\shot.png").c_str()));
  // Shows that the picture landed in the folder, not beside it under a name containing a
  // backslash.
  EXPECT_TRUE(std::filesystem::exists(folder + "/shot.png"));
  std::unique_ptr<CSurface> back = CSurface::LoadPng((folder + "\\shot.png").c_str());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 3);
  std::filesystem::remove_all(folder);
}

TEST(BitmapFileTest, MalformedFilesAreRefused) {
  std::vector<COLORREF> pixels(16, RGB(1, 2, 3));
  Bytes good = MakeBmp(4, 4, 24, pixels);
  // The header still promises 4 rows of 12 bytes, but the last 10 bytes are gone.
  Bytes truncated(good.begin(), good.end() - 10);
  Bytes huge = good;
  // Bytes 18 to 21 hold the width, low byte first, which becomes 0x0FFFFFFF, about 268 million
  // pixels.
  huge[18] = 0xFF;  // width
  huge[19] = 0xFF;
  huge[20] = 0xFF;
  huge[21] = 0x0F;
  Bytes badOffset = good;
  // Bytes 10 to 13 hold the pixel offset. It goes from 54 to 65535, far past the end of the
  // 102-byte file.
  badOffset[10] = 0xFF;
  badOffset[11] = 0xFF;
  Bytes bigPalette = MakeBmp(4, 4, 8, pixels);
  bigPalette[46] = 0xFF;  // biClrUsed far beyond the file
  bigPalette[47] = 0xFF;
  bigPalette[48] = 0xFF;
  for (const Bytes* b : {&truncated, &huge, &badOffset}) {
    EXPECT_EQ(LoadBitmapFromMemory(b->data(), b->size()), nullptr);
  }
  HBITMAP clamped = LoadBitmapFromMemory(bigPalette.data(), bigPalette.size());
  EXPECT_NE(clamped, nullptr) << "a colour count above the bit depth is capped";
  DeleteObject(clamped);
  EXPECT_EQ(LoadBitmapFromMemory("GIF89a....", 10), nullptr);
  EXPECT_EQ(LoadBitmapFromFile("/nonexistent/file.bmp"), nullptr);
}

TEST(BitmapFileTest, PngAndJpegLoad) {
  CSurface surface(6, 4);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, nullptr);
  SetPixel(dc, 1, 2, RGB(10, 20, 30));
  DeleteDC(dc);
  std::string png = std::string(::testing::TempDir()) + "gdi-round.png";
  ASSERT_TRUE(surface.SavePng(png.c_str()));
  HBITMAP bitmap = LoadBitmapFromFile(png.c_str());
  ASSERT_NE(bitmap, nullptr);
  // Pixels are indexed as y * width + x, so (1, 2) is entry 13.
  EXPECT_EQ(Read(bitmap, 6, 4)[2 * 6 + 1], RGB(10, 20, 30));
  DeleteObject(bitmap);
  auto loaded = CSurface::LoadPng(png.c_str());
  std::remove(png.c_str());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetPixel(1, 2), RGB(10, 20, 30));

  // A 16x8 JPEG, red on the left half and blue on the right.
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer itself and leaves it to the caller to free.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = 16;
  info.image_height = 8;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space to be set already, as it picks the file's colour space from it. The
  // quality comes after, or the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  unsigned char row[16 * 3];
  for (int x = 0; x < 16; ++x) {
    row[x * 3] = x < 8 ? 255 : 0;
    row[x * 3 + 1] = 0;
    row[x * 3 + 2] = x < 8 ? 0 : 255;
  }
  // jpeg_write_scanlines advances next_scanline, so the same row is written 8 times.
  while (info.next_scanline < 8) {
    JSAMPROW r = row;
    jpeg_write_scanlines(&info, &r, 1);
  }
  // Flushes the rest of the data. Until this call out and size do not describe the complete
  // picture.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  HBITMAP jpeg = LoadBitmapFromMemory(out, size);
  // The pixels are read after this, so the bitmap must not depend on the compressed buffer.
  std::free(out);
  ASSERT_NE(jpeg, nullptr);
  std::vector<COLORREF> px = Read(jpeg, 16, 8);
  // JPEG is lossy, hence a threshold instead of an exact match, and columns 2 and 13 stay clear of
  // the colour edge at 8.
  EXPECT_GT(GetRValue(px[4 * 16 + 2]), 200);
  EXPECT_GT(GetBValue(px[4 * 16 + 13]), 200);
  DeleteObject(jpeg);
  // Begins like a real JPEG, but the APP0 segment announces 16 bytes and the data stops early, so
  // the failure comes from decoding and not from the signature.
  unsigned char junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1};
  EXPECT_EQ(LoadBitmapFromMemory(junk, sizeof junk), nullptr);
}

}  // namespace

// A surface beyond the drawing layer's bounds is refused, not allocated: it is 1 x 1 and drawing
// into it is clipped away. Before, a 30000 x 30000 form crashed painting (the row address
// overflowed an int).
TEST(BitmapFileTest, SurfacesAndBitmapsBeyondTheBoundsAreRefused) {
  // At 4 bytes per pixel this would take 3.6 billion bytes, more than a signed 32-bit int can
  // count.
  CSurface huge(30000, 30000);
  EXPECT_EQ(huge.Width(), 1);
  EXPECT_EQ(huge.Height(), 1);
  HDC dc = CreateSurfaceDC(&huge, POINT{0, 0}, nullptr);
  RECT all{0, 0, 30000, 30000};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DeleteDC(dc);
  EXPECT_EQ(huge.GetPixel(0, 0), RGB(255, 255, 255));
  // The limit applies to each side, not just the area: 16384 x 16384 passes, while 40000 x 10
  // fails with far fewer pixels.
  EXPECT_TRUE(CSurface::SizeFits(16384, 16384));
  EXPECT_FALSE(CSurface::SizeFits(40000, 10));
  HDC screen = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 30000, 30000), nullptr);
  // Few pixels but a side longer than a surface's: refused too, rather than read into 1 x 1.
  EXPECT_EQ(CreateCompatibleBitmap(screen, 40000, 10), nullptr);
  BITMAPINFO wideInfo{};
  wideInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  wideInfo.bmiHeader.biWidth = 40000;
  // Top-down on purpose: CreateDIBSection refuses positive heights here, so the width is left as
  // the reason for failing.
  wideInfo.bmiHeader.biHeight = -10;
  wideInfo.bmiHeader.biPlanes = 1;
  wideInfo.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(screen, &wideInfo, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  DeleteDC(screen);
  // A well-formed file of 2 rows of 120000 bytes, so nothing but its width can be the cause of the
  // refusal.
  const Bytes wide = MakeBmp(40000, 2, 24, std::vector<COLORREF>(80000, RGB(1, 2, 3)));
  EXPECT_EQ(LoadBitmapFromMemory(wide.data(), wide.size()), nullptr);
}
