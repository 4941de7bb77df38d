// Cursors and icons: the standard shapes, shown through the display's system cursors.
#include "backend.h"
#include "core.h"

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

int ShapeOf(HCURSOR cursor) {
  for (size_t i = 0; i < std::size(kShapes); ++i)
    if (HandleOf(i) == cursor) return kShapes[i].systemShape;
  return 0;
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  // Cursors from the program's resources are not built yet; they show as the arrow.
  WORD id = IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : 32512;
  for (size_t i = 0; i < std::size(kShapes); ++i)
    if (kShapes[i].id == id) return HandleOf(i);
  return HandleOf(0);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_current;
  g_current = cursor;
  if (cursor) orvex::win::backend::SetSystemCursor(ShapeOf(cursor));
  return old;
}

HCURSOR GetCursor() { return g_current; }

int ShowCursor(BOOL show) { return show ? ++g_showCount : --g_showCount; }

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  static HICON__ icon;
  return name ? &icon : nullptr;
}
