// GIF files (87a and 89a) read into frames: each frame a top-down bitmap of one byte per pixel
// (colour-table indexes) with its own colour table, its place on the logical screen and its
// display delay. Every frame is drawn alone; no logical screen is composed. The image codecs use
// the first frame as the picture of a GIF file; an animation plays the frames in turn.
// Input is untrusted: sizes and codes are checked, and a frame that cannot be decoded is dropped.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gdiapi.h"

class CGifFrame {
 public:
  // Largest frame accepted, in pixels, and the most pixels one image holds over all its frames.
  static constexpr long long kMaxFramePixels = 1LL << 24;
  static constexpr long long kMaxImagePixels = 1LL << 26;

  // (Re)builds the pixels (cleared to index 0) and the header with a colour table of 2^colorBits
  // entries (1 to 8 bits) for a frame of that size; the delay returns to 0. FALSE for a size
  // that is not positive or above kMaxFramePixels.
  BOOL Create(int width, int height, int colorBits);
  // The whole frame with its top-left corner at (x, y); the rows drawn (0 for an empty frame).
  int Draw(HDC dc, int x, int y) const;

  // The header (BITMAPINFOHEADER, top-down, 8 bits) followed by the colour table.
  const BITMAPINFO* GetInfo() const;
  RGBQUAD* GetColorTable();
  const RGBQUAD* GetColorTable() const;
  int GetColorCount() const { return m_nColorBits > 0 ? 1 << m_nColorBits : 0; }
  BYTE* GetPixels() { return m_pixels.data(); }
  const BYTE* GetPixels() const { return m_pixels.data(); }
  // The colour of the pixel at (x, y) as 0x00RRGGBB; black outside the frame or the table.
  DWORD GetPixelColor(int x, int y) const;

  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nColorBits = 0;
  int m_nStride = 0;  // the width rounded up to a multiple of 4
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nDelay = 0;  // milliseconds; 0 without a graphic control extension

 private:
  std::vector<BYTE> m_pixels;
  std::vector<BYTE> m_header;
};

class CGifImage {
 public:
  CGifImage() = default;
  CGifImage(const CGifImage&) = delete;
  CGifImage& operator=(const CGifImage&) = delete;

  // Reads the file and appends every frame that decodes; the number of frames then held (0 when
  // the file cannot be read or is no GIF).
  int Load(const char* path);
  int Load(const void* data, std::size_t size);
  void AddFrame(std::unique_ptr<CGifFrame> frame);
  // Frees every frame; the logical size stays.
  void RemoveAll();

  int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
  // Null outside 0 to count - 1.
  CGifFrame* GetFrame(int index) const;

  int m_nWidth = 0;  // the logical screen, as the file gives it
  int m_nHeight = 0;

 private:
  long long HeldPixels() const;
  std::vector<std::unique_ptr<CGifFrame>> m_frames;
};

// Decodes the LZW image data of one frame (size bytes) into pixels (rows of `stride` bytes);
// rows follow the four interlace passes when interlace is non-zero. Non-zero on success; codes
// that stop early leave the rest of the frame as it was. Fails for a size that is not positive,
// a minimum code size above 11 and a code beyond the next free one of the table.
int DecodeGifLzw(const BYTE* data, std::size_t size, BYTE* pixels, int minCodeSize, int stride, int width,
                 int height, int interlace);
