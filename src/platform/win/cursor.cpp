// Cursors: the standard shapes, shown through the display's system cursors, and cursors of our
// own pixels (a library's resource cursors, CreateCursor), shown as colour cursors of the display.
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "backend.h"
#include "core.h"
#include "icon_internal.h"
#include "platform/cursor.h"
#include "platform/resource.h"

namespace {

struct CursorShape {
  WORD id;
  int systemShape;  // the display's system cursor number
};

// Order and numbers of the display's system cursors: arrow, I-beam, wait, cross, small wait,
// NW-SE, NE-SW, W-E, N-S, all, no, hand.
const CursorShape kShapes[] = {
    {32512, 0}, {32513, 1}, {32514, 2}, {32515, 3}, {32516, 0},  {32642, 5}, {32643, 6},
    {32644, 7}, {32645, 8}, {32646, 9}, {32648, 10}, {32649, 11}, {32650, 4}, {32651, 0},
};

struct HICON__ shapes[std::size(kShapes)];
HCURSOR g_current = nullptr;
int g_showCount = 0;

HCURSOR HandleOf(size_t index) { return &shapes[index]; }

// The display's shape of a standard cursor; -1 for any other handle.
int ShapeOf(HCURSOR cursor) {
  for (size_t i = 0; i < std::size(kShapes); ++i)
    if (HandleOf(i) == cursor) return kShapes[i].systemShape;
  return -1;
}

// Resource cursors are loaded once and shared, as LoadCursor's are: nobody destroys them.
struct ResourceCursors {
  std::mutex m;
  std::map<CString, HCURSOR> byFile;
};
ResourceCursors& R() {
  static auto* cursors = new ResourceCursors;
  return *cursors;
}

// A cursor resource file: '#' comment lines, "hotspot X Y", then one line of pixels per row,
// '.' transparent, 'X' black, 'o' white. Every row is as wide as the first.
constexpr int kMaxCursorSide = 128;
constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

HCURSOR ParseCursor(const CString& text) {
  std::vector<std::uint32_t> argb;
  int width = 0, height = 0;
  POINT hotspot{-1, -1};
  const std::string& all = text.str();
  for (std::size_t pos = 0; pos < all.size();) {
    std::size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("hotspot ", 0) == 0) {
      long x = -1, y = -1;
      if (std::sscanf(line.c_str() + 8, "%ld %ld", &x, &y) != 2) return nullptr;
      hotspot = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
      continue;
    }
    if (width == 0) width = static_cast<int>(line.size());
    if (static_cast<int>(line.size()) != width || width > kMaxCursorSide || ++height > kMaxCursorSide) return nullptr;
    for (char c : line) {
      if (c == '.') argb.push_back(0);
      else if (c == 'X') argb.push_back(kBlack);
      else if (c == 'o') argb.push_back(kWhite);
      else return nullptr;
    }
  }
  if (width == 0 || hotspot.x < 0 || hotspot.y < 0 || hotspot.x >= width || hotspot.y >= height) return nullptr;
  return orvex::win::MakeIcon(width, height, hotspot, std::move(argb));
}

HCURSOR LoadResourceCursor(LPCSTR name) {
  const CString file = orvex::res::Find(name, "cursor");
  if (file.IsEmpty()) return nullptr;
  std::lock_guard<std::mutex> lock(R().m);
  auto it = R().byFile.find(file);
  if (it != R().byFile.end()) return it->second;
  CString text;
  HCURSOR cursor = orvex::res::ReadText(file, &text) ? ParseCursor(text) : nullptr;
  if (cursor) R().byFile[file] = cursor;
  return cursor;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    for (size_t i = 0; i < std::size(kShapes); ++i)
      if (kShapes[i].id == id) return HandleOf(i);
  }
  return LoadResourceCursor(name);
}

HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane) {
  if (!andPlane || !xorPlane || width <= 0 || height <= 0 || width > kMaxCursorSide || height > kMaxCursorSide)
    return nullptr;
  // Rows of the planes are padded to whole 16-bit words, as monochrome bitmaps are.
  const int stride = (width + 15) / 16 * 2;
  const auto* mask = static_cast<const BYTE*>(andPlane);
  const auto* image = static_cast<const BYTE*>(xorPlane);
  std::vector<std::uint32_t> argb;
  argb.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      const bool transparent = mask[y * stride + x / 8] & bit, white = image[y * stride + x / 8] & bit;
      // The screen-inverting pixels of a monochrome cursor show black: a display cursor has none.
      argb.push_back(transparent && !white ? 0 : white && !transparent ? kWhite : kBlack);
    }
  const POINT hotspot{std::clamp(xHotSpot, 0, width - 1), std::clamp(yHotSpot, 0, height - 1)};
  return orvex::win::MakeIcon(width, height, hotspot, std::move(argb));
}

BOOL DestroyCursor(HCURSOR cursor) {
  if (ShapeOf(cursor) >= 0) return TRUE;
  {
    std::lock_guard<std::mutex> lock(R().m);
    for (const auto& [file, shared] : R().byFile)
      if (shared == cursor) return TRUE;
  }
  if (g_current == cursor) g_current = nullptr;
  orvex::win::backend::ForgetImageCursor(cursor);
  return DestroyIcon(cursor);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_current;
  g_current = cursor;
  namespace backend = orvex::win::backend;
  if (!cursor) {
    backend::HideCursor();
    return old;
  }
  const int shape = ShapeOf(cursor);
  if (shape >= 0) {
    backend::SetSystemCursor(shape);
    return old;
  }
  if (backend::SetMadeCursor(cursor)) return old;
  int width = 0, height = 0;
  POINT hotspot{};
  std::vector<std::uint32_t> argb;
  if (orvex::win::IconPixels(cursor, &width, &height, &argb) && orvex::win::IconHotspot(cursor, &hotspot))
    backend::SetImageCursor(cursor, width, height, hotspot, argb);
  else
    backend::SetSystemCursor(0);
  return old;
}

HCURSOR GetCursor() { return g_current; }

int ShowCursor(BOOL show) { return show ? ++g_showCount : --g_showCount; }

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  static HICON__ icon;
  return name ? &icon : nullptr;
}
