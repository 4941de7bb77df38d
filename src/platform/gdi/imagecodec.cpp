#include "imagecodec.h"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gdi {
namespace {

std::uint32_t Read32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// A bit mask's shift and width, to widen any field to 8 bits.
struct Channel {
  int shift = 0;
  int bits = 0;
  explicit Channel(std::uint32_t mask) {
    if (!mask) return;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1) {
      mask >>= 1;
      ++bits;
    }
  }
  std::uint32_t Get(std::uint32_t v) const {
    if (bits == 0) return 0;
    std::uint32_t x = (v >> shift) & ((1u << bits) - 1);
    return bits >= 8 ? x >> (bits - 8) : (x * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
  }
};

struct Masks {
  std::uint32_t red, green, blue;
};

Masks DefaultMasks(int bitCount) {
  if (bitCount == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

DecodedImage DecodeRows(const BITMAPINFOHEADER& h, const RGBQUAD* palette, int paletteCount, Masks masks,
                        const BYTE* bits, std::size_t size, int rows) {
  DecodedImage out;
  int width = h.biWidth, bitCount = h.biBitCount;
  bool topDown = h.biHeight < 0;
  std::size_t stride = DibStride(width, bitCount);
  if (!ImageSizeOk(width, rows)) return out;
  if (stride * rows > size) return out;
  auto surface = std::make_unique<CSurface>(width, rows);
  Channel r(masks.red), g(masks.green), b(masks.blue);
  bool mono = bitCount == 1 && paletteCount >= 2;
  for (int row = 0; row < rows; ++row) {
    const BYTE* src = bits + stride * (topDown ? row : rows - 1 - row);
    std::uint32_t* dst = surface->Row(row);
    for (int x = 0; x < width; ++x) {
      std::uint32_t px;
      if (bitCount <= 8) {
        int perByte = 8 / bitCount;
        int index = (src[x / perByte] >> ((perByte - 1 - x % perByte) * bitCount)) & ((1 << bitCount) - 1);
        RGBQUAD q = index < paletteCount ? palette[index] : RGBQUAD{0, 0, 0, 0};
        px = (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
      } else if (bitCount == 16) {
        std::uint32_t v = src[x * 2] | (src[x * 2 + 1] << 8);
        px = (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
      } else if (bitCount == 24) {
        px = (src[x * 3 + 2] << 16) | (src[x * 3 + 1] << 8) | src[x * 3];
      } else {
        std::uint32_t v = Read32(src + x * 4);
        px = h.biCompression == BI_BITFIELDS ? (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v) : v;
      }
      dst[x] = px;
      if (mono && (px & 0xFFFFFF) != 0 && (px & 0xFFFFFF) != 0xFFFFFF) mono = false;
    }
  }
  out.surface = std::move(surface);
  out.mono = mono;
  return out;
}

bool SupportedDib(const BITMAPINFOHEADER& h) {
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24: return h.biCompression == BI_RGB;
    case 16:
    case 32: return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    default: return false;
  }
}

int PaletteCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  int full = 1 << h.biBitCount;
  return h.biClrUsed > 0 && h.biClrUsed < static_cast<DWORD>(full) ? static_cast<int>(h.biClrUsed) : full;
}

DecodedImage DecodeBmp(const BYTE* data, std::size_t size) {
  DecodedImage none;
  if (size < sizeof(BITMAPFILEHEADER) + 12) return none;
  BITMAPFILEHEADER file;
  std::memcpy(&file, data, sizeof file);
  const BYTE* info = data + sizeof file;
  std::size_t infoSize = size - sizeof file;
  DWORD headerSize = Read32(info);
  BITMAPINFOHEADER h{};
  RGBQUAD* palette = nullptr;
  std::vector<RGBQUAD> coreColors;
  std::size_t paletteOffset;
  int paletteEntry = 4;
  if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte colour entries
    h.biWidth = info[4] | (info[5] << 8);
    h.biHeight = info[6] | (info[7] << 8);
    h.biBitCount = info[10] | (info[11] << 8);
    h.biCompression = BI_RGB;
    paletteOffset = 12;
    paletteEntry = 3;
  } else {
    if (headerSize < 40 || headerSize > infoSize) return none;
    std::memcpy(&h, info, sizeof h);
    paletteOffset = headerSize;
  }
  if (!SupportedDib(h) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return none;
  Masks masks = DefaultMasks(h.biBitCount);
  if (h.biCompression == BI_BITFIELDS) {
    std::size_t at = 40;  // right after the basic header, inside the longer header versions
    if (at + 12 > infoSize) return none;
    masks = {Read32(info + at), Read32(info + at + 4), Read32(info + at + 8)};
    if (headerSize == 40) paletteOffset += 12;
  }
  int count = PaletteCount(h);
  if (paletteOffset + static_cast<std::size_t>(count) * paletteEntry > infoSize) return none;
  coreColors.resize(count);
  for (int i = 0; i < count; ++i) {
    const BYTE* e = info + paletteOffset + i * paletteEntry;
    coreColors[i] = RGBQUAD{e[0], e[1], e[2], 0};
  }
  palette = coreColors.data();
  if (file.bfOffBits < sizeof file || file.bfOffBits >= size) return none;
  int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  return DecodeRows(h, palette, count, masks, data + file.bfOffBits, size - file.bfOffBits, rows);
}

struct PngReader {
  const BYTE* data;
  std::size_t size;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (length > r->size - r->at) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

DecodedImage DecodePng(const BYTE* data, std::size_t size) {
  DecodedImage out;
  PngReader reader{data, size};
  cairo_surface_t* png = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    int stride = cairo_image_surface_get_stride(png);
    bool alpha = cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32;
    const BYTE* pixels = cairo_image_surface_get_data(png);
    if (pixels && ImageSizeOk(w, h)) {
      out.surface = std::make_unique<CSurface>(w, h);
      for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
        std::uint32_t* dst = out.surface->Row(y);
        // Alpha rides in the top byte (premultiplied, as AlphaBlend expects).
        for (int x = 0; x < w; ++x) dst[x] = alpha ? src[x] : (src[x] | 0xFF000000);
      }
    }
  }
  cairo_surface_destroy(png);
  return out;
}

struct JpegJob {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  std::jmp_buf jump;
  std::unique_ptr<CSurface> surface;
  std::vector<BYTE> line;
};

void JpegFail(j_common_ptr info) { std::longjmp(static_cast<JpegJob*>(info->client_data)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

// Everything libjpeg may jump out of happens here; state lives in the job, not in locals.
bool RunJpeg(JpegJob& job, const BYTE* data, std::size_t size) {
  if (setjmp(job.jump)) return false;
  jpeg_create_decompress(&job.info);
  job.info.client_data = &job;
  jpeg_mem_src(&job.info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&job.info, TRUE);
  job.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&job.info);
  int w = static_cast<int>(job.info.output_width), h = static_cast<int>(job.info.output_height);
  if (job.info.output_components != 3 || !ImageSizeOk(w, h)) return false;
  job.surface = std::make_unique<CSurface>(w, h);
  job.line.resize(static_cast<std::size_t>(w) * 3);
  while (job.info.output_scanline < job.info.output_height) {
    std::uint32_t* dst = job.surface->Row(static_cast<int>(job.info.output_scanline));
    BYTE* rowPtr = job.line.data();
    jpeg_read_scanlines(&job.info, &rowPtr, 1);
    for (int x = 0; x < w; ++x) dst[x] = (job.line[x * 3] << 16) | (job.line[x * 3 + 1] << 8) | job.line[x * 3 + 2];
  }
  jpeg_finish_decompress(&job.info);
  return true;
}

DecodedImage DecodeJpeg(const BYTE* data, std::size_t size) {
  auto job = std::make_unique<JpegJob>();
  std::memset(&job->info, 0, sizeof job->info);
  job->info.err = jpeg_std_error(&job->errors);
  job->info.client_data = job.get();
  job->errors.error_exit = JpegFail;
  job->errors.emit_message = JpegQuiet;
  bool ok = RunJpeg(*job, data, size);
  jpeg_destroy_decompress(&job->info);
  DecodedImage out;
  if (ok) out.surface = std::move(job->surface);
  return out;
}

}  // namespace

std::size_t DibStride(int width, int bitCount) {
  return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
}

DecodedImage DecodeDib(const BITMAPINFO* info, const void* bits, std::size_t size, int rows) {
  if (!info || !bits) return {};
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || !SupportedDib(h) || h.biWidth <= 0 || h.biHeight == 0) return {};
  Masks masks = DefaultMasks(h.biBitCount);
  const auto* colors = reinterpret_cast<const BYTE*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    masks = {Read32(colors), Read32(colors + 4), Read32(colors + 8)};
  }
  return DecodeRows(h, reinterpret_cast<const RGBQUAD*>(colors), PaletteCount(h), masks,
                    static_cast<const BYTE*>(bits), size, rows);
}

DecodedImage DecodeImage(const void* data, std::size_t size) {
  const auto* p = static_cast<const BYTE*>(data);
  if (!p || size < 8) return {};
  if (p[0] == 'B' && p[1] == 'M') return DecodeBmp(p, size);
  if (std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(p, size);
  if (p[0] == 0xFF && p[1] == 0xD8) return DecodeJpeg(p, size);
  if (std::memcmp(p, "GIF8", 4) == 0) return DecodeGif(p, size);
  return {};
}

}  // namespace gdi
