// The GIF reader against giflib as the independent encoder: frames, colour tables, positions,
// delays and interlacing come back as written; then the hostile files (codes beyond the table,
// huge sizes, truncation, surplus data) that must be refused or cut short without harm.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gif.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One frame to encode: its box on the screen, its colour indexes (row by row), its own colour
// table (empty: the global one) and its delay in hundredths (-1: no control extension).
struct FrameSpec {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<unsigned char> indexes;
  std::vector<GifColorType> localColors;
  bool interlace = false;
  int delay = -1;
};

int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The rows of an interlaced image in the order they are stored.
std::vector<int> InterlacedRows(int height) {
  std::vector<int> rows;
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int row = start[pass]; row < height; row += step[pass]) rows.push_back(row);
  return rows;
}

// A GIF file made by giflib.
Bytes EncodeGif(int width, int height, const std::vector<GifColorType>& globalColors,
                const std::vector<FrameSpec>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  EXPECT_NE(gif, nullptr);
  if (!gif) return out;
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = GifMakeMapObject(static_cast<int>(globalColors.size()), globalColors.data());
  EGifPutScreenDesc(gif, width, height, 8, 0, global);
  for (const FrameSpec& f : frames) {
    if (f.delay >= 0) {
      const unsigned char gce[4] = {0, static_cast<unsigned char>(f.delay & 0xFF),
                                    static_cast<unsigned char>(f.delay >> 8), 0};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    ColorMapObject* local = f.localColors.empty()
                                ? nullptr
                                : GifMakeMapObject(static_cast<int>(f.localColors.size()), f.localColors.data());
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
    std::vector<int> rows;
    if (f.interlace) {
      rows = InterlacedRows(f.height);
    } else {
      for (int r = 0; r < f.height; ++r) rows.push_back(r);
    }
    for (int r : rows)
      EGifPutLine(gif, const_cast<GifPixelType*>(f.indexes.data() + r * f.width), f.width);
    if (local) GifFreeMapObject(local);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  return out;
}

std::vector<GifColorType> Palette(int count) {
  std::vector<GifColorType> colors;
  for (int i = 0; i < count; ++i)
    colors.push_back(GifColorType{static_cast<GifByteType>(i * 37), static_cast<GifByteType>(255 - i * 11),
                                  static_cast<GifByteType>(i * 5)});
  return colors;
}

std::vector<unsigned char> Pattern(int width, int height, int colors, unsigned seed) {
  std::vector<unsigned char> indexes(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    seed = seed * 1103515245 + 12345;
    // Runs of one colour (the string-plus-own-first-byte codes) mixed with noise.
    indexes[i] = (i / 7) % 3 == 0 ? 1 : static_cast<unsigned char>((seed >> 16) % colors);
  }
  return indexes;
}

std::vector<unsigned char> FrameIndexes(const CGifFrame& frame) {
  std::vector<unsigned char> out;
  for (int y = 0; y < frame.m_nHeight; ++y)
    out.insert(out.end(), frame.GetPixels() + y * frame.m_nStride, frame.GetPixels() + y * frame.m_nStride + frame.m_nWidth);
  return out;
}

DWORD Rgb(const GifColorType& c) { return (static_cast<DWORD>(c.Red) << 16) | (c.Green << 8) | c.Blue; }

TEST(GifReader, FramesComeBackAsTheEncoderWroteThem) {
  struct Case {
    const char* what;
    int width, height, colors;
    bool interlace;
  } const cases[] = {
      {"one pixel", 1, 1, 2, false},
      {"small 4-colour", 17, 9, 4, false},
      {"interlaced", 31, 23, 16, true},
      {"interlaced one row", 5, 1, 4, true},
      {"interlaced two rows", 5, 2, 4, true},
      {"interlaced three rows", 5, 3, 4, true},
      {"interlaced four rows", 5, 4, 4, true},
      {"full table, cleared and refilled", 300, 200, 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameSpec f;
    f.width = c.width;
    f.height = c.height;
    f.interlace = c.interlace;
    f.indexes = Pattern(c.width, c.height, c.colors, static_cast<unsigned>(c.width * 31 + c.height));
    const Bytes file = EncodeGif(c.width, c.height, Palette(c.colors), {f});
    CGifImage image;
    ASSERT_EQ(image.Load(file.data(), file.size()), 1);
    const CGifFrame& frame = *image.GetFrame(0);
    EXPECT_EQ(frame.m_nWidth, c.width);
    EXPECT_EQ(frame.m_nStride % 4, 0);
    EXPECT_EQ(FrameIndexes(frame), f.indexes);
    EXPECT_EQ(frame.GetPixelColor(0, 0), Rgb(Palette(c.colors)[f.indexes[0]]));
  }
}

// A file named with backslashes, as callers build "\\Image\\x.gif", is read from its folder.
TEST(GifReader, AFileNamedWithBackslashesIsRead) {
  FrameSpec f;
  f.width = 3;
  f.height = 2;
  f.indexes = Pattern(3, 2, 4, 7);
  const Bytes file = EncodeGif(3, 2, Palette(4), {f});
  const std::string folder = std::string(::testing::TempDir()) + "gif-backslash";
  std::filesystem::create_directories(folder);
  std::FILE* out = std::fopen((folder + "/pic.gif").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  CGifImage image;
  EXPECT_EQ(image.Load((folder + "\\pic.gif").c_str()), 1);
  std::filesystem::remove_all(folder);
}

TEST(GifReader, TablesPositionsAndDelaysFollowEachFrame) {
  FrameSpec first;
  first.width = first.height = 4;
  first.indexes.assign(16, 1);
  first.delay = 25;
  FrameSpec local = first;  // a local table of its own, no control extension
  local.left = 3;
  local.top = 5;
  local.delay = -1;
  local.localColors = {{9, 8, 7}, {200, 100, 50}};
  // The global table again after a frame with one of its own: the first frame's blocks once
  // more before the trailer (giflib would keep that local table past its frame and lose it).
  Bytes file = EncodeGif(10, 12, Palette(4), {first, local});
  const Bytes alone = EncodeGif(10, 12, Palette(4), {first});
  file.insert(file.end() - 1, alone.begin() + 13 + 4 * 3, alone.end() - 1);
  CGifImage image;
  ASSERT_EQ(image.Load(file.data(), file.size()), 3);
  EXPECT_EQ(image.m_nWidth, 10);
  EXPECT_EQ(image.m_nHeight, 12);
  EXPECT_EQ(image.GetFrame(0)->m_nDelay, 250);
  EXPECT_EQ(image.GetFrame(1)->m_nDelay, 0);
  EXPECT_EQ(image.GetFrame(1)->m_nLeft, 3);
  EXPECT_EQ(image.GetFrame(1)->m_nTop, 5);
  EXPECT_EQ(image.GetFrame(1)->GetPixelColor(0, 0), 0xC86432u);
  EXPECT_EQ(image.GetFrame(2)->GetPixelColor(0, 0), Rgb(Palette(4)[1]));
  EXPECT_EQ(image.GetFrame(3), nullptr);
  // Loading again appends; RemoveAll empties.
  EXPECT_EQ(image.Load(file.data(), file.size()), 6);
  image.RemoveAll();
  EXPECT_EQ(image.GetFrameCount(), 0);
}

TEST(GifReader, WithoutAnyColourTableFramesAreGrey) {
  FrameSpec f;
  f.width = 3;
  f.height = 1;
  f.indexes = {0, 1, 2};
  // giflib writes no image without a table: take the global one out afterwards.
  Bytes file = EncodeGif(3, 1, Palette(4), {f});
  file[10] &= 0x7F;
  file.erase(file.begin() + 13, file.begin() + 13 + 4 * 3);
  CGifImage image;
  ASSERT_EQ(image.Load(file.data(), file.size()), 1);
  EXPECT_EQ(image.GetFrame(0)->GetPixelColor(2, 0), 0x020202u);
}

TEST(GifReader, TheImageCodecsShowTheFirstFrame) {
  FrameSpec f;
  f.width = 2;
  f.height = 2;
  f.indexes = {0, 1, 1, 0};
  const Bytes file = EncodeGif(2, 2, {{255, 0, 0}, {0, 0, 255}}, {f});
  HBITMAP bitmap = LoadBitmapFromMemory(file.data(), file.size());
  ASSERT_NE(bitmap, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bitmap);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 0, 255));
  // Drawing a frame puts its table's colours on the device.
  CGifImage image;
  image.Load(file.data(), file.size());
  EXPECT_EQ(image.GetFrame(0)->Draw(mem, 0, 0), 2);
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(255, 0, 0));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bitmap);
}

// ---- hostile files ----

// LZW codes written as a little-endian bit stream, each `width` bits.
struct BitWriter {
  Bytes bytes;
  int used = 0;
  void Put(int code, int width) {
    for (int i = 0; i < width; ++i, ++used) {
      if (used % 8 == 0) bytes.push_back(0);
      if (code & (1 << i)) bytes.back() |= 1 << (used % 8);
    }
  }
};

// A one-frame file of `width` x `height` around raw image data (sub-blocks of 255).
Bytes WrapFrame(int width, int height, int minCodeSize, const Bytes& data) {
  Bytes file = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0};
  for (int i = 0; i < 2; ++i) file.insert(file.end(), {BYTE(i * 255), BYTE(i * 255), BYTE(i * 255)});
  file.insert(file.end(), {0x2C, 0, 0, 0, 0, BYTE(width & 0xFF), BYTE(width >> 8), BYTE(height & 0xFF),
                           BYTE(height >> 8), 0, BYTE(minCodeSize)});
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    file.push_back(static_cast<unsigned char>(n));
    file.insert(file.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
  }
  file.push_back(0);
  file.push_back(0x3B);
  return file;
}

// A plain LZW encoder that never sends a clear code: once the table is full it keeps coding
// with the table as it stands (the deferred clear some encoders rely on).
Bytes EncodeWithoutClear(const std::vector<unsigned char>& pixels, int minCodeSize) {
  BitWriter out;
  const int clear = 1 << minCodeSize;
  int width = minCodeSize + 1, next = clear + 2;
  std::vector<std::vector<int>> table(4096, std::vector<int>(256, -1));
  out.Put(clear, width);
  int current = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const int k = pixels[i];
    if (table[current][k] >= 0) {
      current = table[current][k];
      continue;
    }
    out.Put(current, width);
    if (next < 4096) {
      table[current][k] = next++;
      if (next > (1 << width) && width < 12) ++width;
    }
    current = k;
  }
  out.Put(current, width);
  out.Put(clear + 1, width);
  return out.bytes;
}

TEST(GifReader, AFullTableWithoutAClearCodeKeepsDecoding) {
  std::vector<unsigned char> pixels(160 * 160);
  unsigned seed = 7;
  for (auto& p : pixels) {
    seed = seed * 1103515245 + 12345;
    p = static_cast<unsigned char>((seed >> 16) % 4);
  }
  const Bytes data = EncodeWithoutClear(pixels, 2);
  std::vector<BYTE> decoded(pixels.size());
  ASSERT_EQ(DecodeGifLzw(data.data(), data.size(), decoded.data(), 2, 160, 160, 160, 0), 1);
  EXPECT_EQ(std::vector<unsigned char>(decoded.begin(), decoded.end()), pixels);
}

TEST(GifReader, BadCodesAndSizesAreRefusedWithoutHarm) {
  BYTE pixels[16] = {};
  BitWriter beyond;  // a code two past the next free one
  beyond.Put(4, 3);
  beyond.Put(1, 3);
  beyond.Put(7, 3);
  EXPECT_EQ(DecodeGifLzw(beyond.bytes.data(), beyond.bytes.size(), pixels, 2, 4, 4, 4, 0), 0);
  BitWriter first;  // the next free code with no string before it
  first.Put(4, 3);
  first.Put(6, 3);
  EXPECT_EQ(DecodeGifLzw(first.bytes.data(), first.bytes.size(), pixels, 2, 4, 4, 4, 0), 0);
  EXPECT_EQ(DecodeGifLzw(beyond.bytes.data(), beyond.bytes.size(), pixels, 12, 4, 4, 4, 0), 0);
  EXPECT_EQ(DecodeGifLzw(beyond.bytes.data(), beyond.bytes.size(), pixels, 2, 4, 0, 4, 0), 0);

  // More codes than pixels: the surplus is dropped, nothing is written past the frame.
  BYTE guarded[8 + 4] = {};
  std::memset(guarded + 8, 0xAB, 4);
  BitWriter surplus;
  surplus.Put(4, 3);
  for (int i = 0; i < 20; ++i) surplus.Put(1, i < 3 ? 3 : 4);
  EXPECT_EQ(DecodeGifLzw(surplus.bytes.data(), surplus.bytes.size(), guarded, 2, 4, 4, 2, 0), 1);
  EXPECT_EQ(guarded[7], 1);
  EXPECT_EQ(guarded[8], 0xAB);

  struct Case {
    const char* what;
    Bytes file;
    int frames;
  } cases[] = {
      {"a frame of 65535 x 65535", WrapFrame(65535, 65535, 2, {0x44, 0x01}), 0},
      // held as a frame, but wider than a picture can be
      {"a frame of 40000 x 2", WrapFrame(40000, 2, 2, {0x44, 0x01}), 1},
      {"a frame of no width", WrapFrame(0, 4, 2, {0x44, 0x01}), 0},
      {"a code size of 12", WrapFrame(4, 4, 12, {0x44, 0x01}), 0},
      {"GI but no GIF", Bytes{'G', 'I', 'x', 'x', 'x', 'x', 1, 0, 1, 0, 0, 0, 0, 0x99, 0x3B}, 0},
      {"not GI", Bytes{'P', 'N', 'G', 0, 0, 0}, 0},
      {"empty", Bytes{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGifImage image;
    EXPECT_EQ(image.Load(c.file.data(), c.file.size()), c.frames);
    EXPECT_EQ(LoadBitmapFromMemory(c.file.data(), c.file.size()), nullptr);
  }
}

TEST(GifReader, ATruncatedFileKeepsTheFramesBeforeTheCut) {
  FrameSpec f;
  f.width = f.height = 8;
  f.indexes = Pattern(8, 8, 4, 3);
  const Bytes file = EncodeGif(8, 8, Palette(4), {f, f, f});
  CGifImage whole;
  ASSERT_EQ(whole.Load(file.data(), file.size()), 3);
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    CGifImage image;
    const int frames = image.Load(file.data(), cut);
    EXPECT_LE(frames, 3);
    for (int i = 0; i < frames; ++i) EXPECT_EQ(FrameIndexes(*image.GetFrame(i)), f.indexes) << cut;
  }
}

TEST(GifReader, AnImageStopsTakingFramesAtItsPixelBudget) {
  // 16 frames of 2048 x 2048 would hold 2^26 pixels: the budget of one image.
  BitWriter stop;
  stop.Put(4, 3);
  stop.Put(5, 3);
  Bytes file;
  const Bytes one = WrapFrame(2048, 2048, 2, stop.bytes);
  file.assign(one.begin(), one.end() - 1);  // without the trailer
  const Bytes frame(one.begin() + 19, one.end() - 1);
  for (int i = 0; i < 20; ++i) file.insert(file.end(), frame.begin(), frame.end());
  file.push_back(0x3B);
  CGifImage image;
  EXPECT_EQ(image.Load(file.data(), file.size()), 16);
}

}  // namespace
