// GIF reading: the block structure of the file, the variable-length-code LZW of the image data,
// and the first frame as a picture for the image codecs.
#include "platform/gif.h"
#include "platform/path.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "imagecodec.h"

namespace {

constexpr int kTableSize = 4096;  // LZW codes are at most 12 bits
constexpr long kMaxFileBytes = 64L << 20;

// A bounded reader over the bytes of a file; reads past the end fail and read nothing.
class ByteReader {
 public:
  ByteReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Read(void* out, std::size_t count) {
    if (count > m_size - m_at) return false;
    std::memcpy(out, m_data + m_at, count);
    m_at += count;
    return true;
  }
  bool Byte(BYTE& out) { return Read(&out, 1); }
  bool Skip(std::size_t count) {
    if (count > m_size - m_at) return false;
    m_at += count;
    return true;
  }
  // Steps over data sub-blocks up to their terminator; the data bytes they held (through `out`
  // when given). False when the file ends first.
  bool SubBlocks(std::vector<BYTE>* out) {
    BYTE length = 0;
    for (;;) {
      if (!Byte(length)) return false;
      if (length == 0) return true;
      if (length > m_size - m_at) return false;
      if (out) out->insert(out->end(), m_data + m_at, m_data + m_at + length);
      m_at += length;
    }
  }

 private:
  const BYTE* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

int Word(const BYTE* p) { return p[0] | (p[1] << 8); }

// 2^bits entries of red, green, blue, stored as the blue, green, red of RGBQUADs.
bool ReadColorTable(ByteReader& in, int bits, RGBQUAD* table) {
  const int count = 1 << bits;
  BYTE rgb[3 * 256];
  if (!in.Read(rgb, static_cast<std::size_t>(count) * 3)) return false;
  for (int i = 0; i < count; ++i) table[i] = RGBQUAD{rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 0};
  return true;
}

// The rows of a frame in the order its data fills them: in order, or the four interlace passes.
class RowCursor {
 public:
  RowCursor(int height, bool interlace) : m_height(height), m_interlace(interlace) {}
  int Row() const { return m_row; }
  void Next() {
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    if (!m_interlace) {
      ++m_row;
      return;
    }
    m_row += kStep[m_pass];
    // A pass whose rows lie beyond the frame is skipped.
    while (m_row >= m_height && m_pass < 3) m_row = kStart[++m_pass];
  }

 private:
  int m_height;
  bool m_interlace;
  int m_pass = 0;
  int m_row = 0;
};

// What one frame's image descriptor and data give before decoding.
struct FrameData {
  int left = 0, top = 0, width = 0, height = 0;
  int bits = 0;
  bool interlace = false;
  bool localTable = false;
  std::array<RGBQUAD, 256> table{};
  int minCodeSize = 0;
  std::vector<BYTE> data;
};

// False when the file ends inside the frame.
bool ReadFrame(ByteReader& in, int globalBits, FrameData& frame) {
  BYTE d[9];
  if (!in.Read(d, sizeof d)) return false;
  frame.left = Word(d);
  frame.top = Word(d + 2);
  frame.width = Word(d + 4);
  frame.height = Word(d + 6);
  frame.localTable = (d[8] & 0x80) != 0;
  frame.interlace = (d[8] & 0x40) != 0;
  frame.bits = frame.localTable ? (d[8] & 7) + 1 : globalBits;
  if (frame.localTable && !ReadColorTable(in, frame.bits, frame.table.data())) return false;
  BYTE minCodeSize = 0;
  if (!in.Byte(minCodeSize)) return false;
  frame.minCodeSize = minCodeSize;
  return in.SubBlocks(&frame.data);
}

}  // namespace

// ---- frames ----

BOOL CGifFrame::Create(int width, int height, int colorBits) {
  m_pixels.clear();
  m_header.clear();
  m_nWidth = m_nHeight = m_nStride = m_nColorBits = 0;
  m_nDelay = 0;
  if (width <= 0 || height <= 0 || colorBits < 1 || colorBits > 8) return FALSE;
  if (static_cast<long long>(width) * height > kMaxFramePixels) return FALSE;
  m_nWidth = width;
  m_nHeight = height;
  m_nColorBits = colorBits;
  m_nStride = (width + 3) & ~3;
  m_pixels.assign(static_cast<std::size_t>(m_nStride) * height, 0);
  m_header.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * GetColorCount(), 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = -height;  // top-down
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RGB;
  h.biXPelsPerMeter = h.biYPelsPerMeter = 11811;
  h.biClrUsed = static_cast<DWORD>(GetColorCount());
  std::memcpy(m_header.data(), &h, sizeof h);
  return TRUE;
}

const BITMAPINFO* CGifFrame::GetInfo() const {
  return m_header.empty() ? nullptr : reinterpret_cast<const BITMAPINFO*>(m_header.data());
}

RGBQUAD* CGifFrame::GetColorTable() {
  return m_header.empty() ? nullptr : reinterpret_cast<RGBQUAD*>(m_header.data() + sizeof(BITMAPINFOHEADER));
}

const RGBQUAD* CGifFrame::GetColorTable() const { return const_cast<CGifFrame*>(this)->GetColorTable(); }

DWORD CGifFrame::GetPixelColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return 0;
  const int index = m_pixels[static_cast<std::size_t>(y) * m_nStride + x];
  if (index >= GetColorCount()) return 0;
  const RGBQUAD q = GetColorTable()[index];
  return (static_cast<DWORD>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

int CGifFrame::Draw(HDC dc, int x, int y) const {
  if (m_pixels.empty()) return 0;
  return ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight), 0, 0, 0,
                             static_cast<UINT>(m_nHeight), m_pixels.data(), GetInfo(), DIB_RGB_COLORS);
}

// ---- images ----

CGifFrame* CGifImage::GetFrame(int index) const {
  return index >= 0 && index < GetFrameCount() ? m_frames[static_cast<std::size_t>(index)].get() : nullptr;
}

void CGifImage::AddFrame(std::unique_ptr<CGifFrame> frame) {
  if (frame) m_frames.push_back(std::move(frame));
}

void CGifImage::RemoveAll() { m_frames.clear(); }

long long CGifImage::HeldPixels() const {
  long long pixels = 0;
  for (const auto& frame : m_frames) pixels += static_cast<long long>(frame->m_nWidth) * frame->m_nHeight;
  return pixels;
}

int CGifImage::Load(const char* path) {
  if (!path) return GetFrameCount();
  std::FILE* f = std::fopen(orvex::path::Normalize(path), "rb");
  if (!f) return GetFrameCount();
  std::vector<BYTE> data;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      data.resize(static_cast<std::size_t>(size));
      if (std::fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
    }
  }
  std::fclose(f);
  return Load(data.data(), data.size());
}

int CGifImage::Load(const void* bytes, std::size_t size) {
  if (!bytes) return GetFrameCount();
  ByteReader in(static_cast<const BYTE*>(bytes), size);
  BYTE header[6];
  if (!in.Read(header, sizeof header) || header[0] != 'G' || header[1] != 'I') return GetFrameCount();
  BYTE screen[7];
  if (!in.Read(screen, sizeof screen)) return GetFrameCount();
  m_nWidth = Word(screen);
  m_nHeight = Word(screen + 2);
  const int globalBits = (screen[4] & 7) + 1;
  std::array<RGBQUAD, 256> global{};
  if (screen[4] & 0x80) {
    if (!ReadColorTable(in, globalBits, global.data())) return GetFrameCount();
  } else {
    for (int i = 0; i < 256; ++i) global[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  }

  long long budget = CGifFrame::kMaxImagePixels - HeldPixels();
  bool sawControl = false;
  int delay = 0;
  BYTE introducer = 0;
  while (in.Byte(introducer) && introducer != 0x3B) {
    if (introducer == 0x21) {
      BYTE label = 0;
      if (!in.Byte(label)) break;
      if (label == 0xF9) {
        // Block size (taken as 4), packed byte, delay in hundredths, transparent index; then
        // the terminator. Transparency and disposal are not used.
        BYTE gce[5];
        if (!in.Read(gce, sizeof gce) || !in.Skip(1)) break;
        sawControl = true;
        delay = Word(gce + 2) * 10;
      } else if (!in.SubBlocks(nullptr)) {
        break;
      }
      continue;
    }
    if (introducer != 0x2C) continue;  // any other byte is passed over
    FrameData read;
    if (!ReadFrame(in, globalBits, read)) break;
    const long long pixels = static_cast<long long>(read.width) * read.height;
    auto frame = std::make_unique<CGifFrame>();
    if (pixels <= budget && frame->Create(read.width, read.height, read.bits)) {
      frame->m_nLeft = read.left;
      frame->m_nTop = read.top;
      if (sawControl) frame->m_nDelay = delay;
      const RGBQUAD* table = read.localTable ? read.table.data() : global.data();
      std::memcpy(frame->GetColorTable(), table, sizeof(RGBQUAD) * frame->GetColorCount());
      if (DecodeGifLzw(read.data.data(), read.data.size(), frame->GetPixels(), read.minCodeSize, frame->m_nStride,
                       frame->m_nWidth, frame->m_nHeight, read.interlace)) {
        budget -= pixels;
        AddFrame(std::move(frame));
      }
    }
    sawControl = false;
    delay = 0;
  }
  return GetFrameCount();
}

// ---- LZW ----

int DecodeGifLzw(const BYTE* data, std::size_t size, BYTE* pixels, int minCodeSize, int stride, int width,
                 int height, int interlace) {
  if (!pixels || width <= 0 || height <= 0 || stride < width) return 0;
  if (minCodeSize < 0 || minCodeSize > 11) return 0;
  if (!data) size = 0;
  const long long total = static_cast<long long>(width) * height;
  const int clear = 1 << minCodeSize;
  const int endOfInfo = clear + 1;
  std::array<std::uint16_t, kTableSize> prefix{};
  std::array<BYTE, kTableSize> suffix{};
  std::array<BYTE, kTableSize + 1> string{};  // a code's bytes, collected from the last one

  int codeWidth = minCodeSize + 1;
  int nextFree = clear + 2;
  int previous = -1;
  const std::size_t bits = size * 8;
  std::size_t bitAt = 0;
  long long written = 0;
  int x = 0;
  RowCursor rows(height, interlace != 0);

  while (written < total && bitAt + static_cast<std::size_t>(codeWidth) <= bits) {
    int code = 0;
    for (int i = 0; i < codeWidth; ++i, ++bitAt)
      if (data[bitAt >> 3] & (1 << (bitAt & 7))) code |= 1 << i;
    if (code == endOfInfo) break;
    if (code == clear) {
      codeWidth = minCodeSize + 1;
      nextFree = clear + 2;
      previous = -1;
      continue;
    }
    // A code not yet in the table may only be the next free one, which stands for the previous
    // string followed by its own first byte.
    const bool known = code < nextFree;
    if (!known && (code != nextFree || previous < 0)) return 0;
    int walk = known ? code : previous;
    int length = 0;
    while (walk >= clear + 2) {
      if (length >= kTableSize) return 0;
      string[length++] = suffix[walk];
      walk = prefix[walk];
    }
    if (walk >= clear) return 0;
    string[length++] = static_cast<BYTE>(walk);
    const BYTE first = static_cast<BYTE>(walk);
    // Reversed: string[length - 1] is the first byte. The unknown code adds that byte at its end.
    if (previous >= 0 && nextFree < kTableSize) {
      prefix[nextFree] = static_cast<std::uint16_t>(previous);
      suffix[nextFree] = first;
      ++nextFree;
      if (nextFree == (1 << codeWidth) && codeWidth < 12) ++codeWidth;
    }
    // A full table stays as it is until the next clear code.
    previous = code;
    for (int i = length - 1; i >= (known ? 0 : -1) && written < total; --i) {
      pixels[static_cast<std::size_t>(rows.Row()) * stride + x] = i >= 0 ? string[i] : first;
      ++written;
      if (++x == width) {
        x = 0;
        rows.Next();
      }
    }
  }
  return 1;
}

// ---- the image codecs' view ----

namespace gdi {

DecodedImage DecodeGif(const BYTE* data, std::size_t size) {
  DecodedImage out;
  CGifImage image;
  if (image.Load(data, size) == 0) return out;
  const CGifFrame& frame = *image.GetFrame(0);
  // A GIF frame may be wider than a surface can be.
  if (!ImageSizeOk(frame.m_nWidth, frame.m_nHeight)) return out;
  auto surface = std::make_unique<CSurface>(frame.m_nWidth, frame.m_nHeight);
  for (int y = 0; y < frame.m_nHeight; ++y) {
    std::uint32_t* row = surface->Row(y);
    for (int x = 0; x < frame.m_nWidth; ++x) row[x] = frame.GetPixelColor(x, y);
  }
  out.surface = std::move(surface);
  return out;
}

}  // namespace gdi
