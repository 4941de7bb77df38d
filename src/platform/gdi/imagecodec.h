// Image decoding into 32-bit surfaces: packed DIBs (the bitmap layout of BMP files and of the
// DIB calls), BMP files, PNG, JPEG and GIF (its first frame). Input is untrusted: sizes and offsets are checked and a
// malformed image is refused, never read past.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdiapi.h"
#include "platform/surface.h"

namespace gdi {

struct DecodedImage {
  std::unique_ptr<CSurface> surface;
  bool mono = false;  // a black-and-white 1-bit image
};

// `rows` scanlines of the DIB described by `info` (colour table after the header), read from
// `bits` (at most `size` bytes), returned top-down. Bottom-up DIBs are flipped.
DecodedImage DecodeDib(const BITMAPINFO* info, const void* bits, std::size_t size, int rows);
// Bytes per scanline of a DIB row (rows are DWORD aligned).
std::size_t DibStride(int width, int bitCount);
// BMP, PNG, JPEG or GIF, recognised by its first bytes.
DecodedImage DecodeImage(const void* data, std::size_t size);
// The first frame of a GIF file (gif.cpp).
DecodedImage DecodeGif(const BYTE* data, std::size_t size);

// Largest image accepted, in pixels.
constexpr long long kMaxPixels = 1LL << 27;

// Whether an image of this size is read: positive sides within what a surface holds (a larger
// surface would be made 1 x 1) and at most kMaxPixels.
inline bool ImageSizeOk(long long width, long long height) {
  return width > 0 && height > 0 && width <= CSurface::kMaxSide && height <= CSurface::kMaxSide &&
         width * height <= kMaxPixels;
}

}  // namespace gdi
