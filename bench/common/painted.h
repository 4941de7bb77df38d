// Whether a timed paint painted. A colour no screen uses is put straight into a window's pixels
// over the area the paint must cover, without asking for a paint; after the timed work, marker
// pixels left in that area are pixels the paint did not paint. A paint that was asked for and
// dispatched but drew nothing leaves them all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/display.h"
#include "platform/win.h"

namespace bench {

constexpr COLORREF kMarkerColour = RGB(255, 0, 254);

class PaintMarker {
 public:
  // Plants the marker on one pixel of a window with nothing left to paint and reads it back, so
  // that a marker that cannot be planted (a window without pixels of its own) is known, not taken
  // for a paint that covered it: Works() is false then. The window is painted again after.
  explicit PaintMarker(HWND hwnd) : m_hwnd(hwnd) {
    RECT one{0, 0, 1, 1};
    Plant(&one);
    if (const std::unique_ptr<CSurface> seen = orvex::display::Capture(hwnd, true); seen && seen->Width() > 0)
      m_works = (seen->Row(0)[0] & 0xFFFFFFu) == kPixel;
    ::InvalidateRect(hwnd, &one, FALSE);
    ::UpdateWindow(hwnd);
  }

  bool Works() const { return m_works; }

  // Fills `area` of the client (all of it when null) with the marker, asking for no paint.
  void Plant(const RECT* area = nullptr) const {
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    HDC dc = ::GetDC(m_hwnd);
    HBRUSH brush = ::CreateSolidBrush(kMarkerColour);
    ::FillRect(dc, area ? area : &client, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(m_hwnd, dc);
  }

  // Fills the part of the client the window has asked to have painted, asking for nothing more;
  // false when it asked for nothing.
  bool PlantWhereAsked() const {
    HRGN asked = ::CreateRectRgn(0, 0, 0, 0);
    const bool any = ::GetUpdateRgn(m_hwnd, asked, FALSE) > NULLREGION;
    if (any) {
      HDC dc = ::GetDC(m_hwnd);
      HBRUSH brush = ::CreateSolidBrush(kMarkerColour);
      ::FillRgn(dc, asked, brush);
      ::DeleteObject(brush);
      ::ReleaseDC(m_hwnd, dc);
    }
    ::DeleteObject(asked);
    return any;
  }

  // Marker pixels left in `area` of a client-area picture (all of it when null).
  int Left(const CSurface& picture, const RECT* area = nullptr) const {
    const int left = area ? std::max(0, static_cast<int>(area->left)) : 0;
    const int top = area ? std::max(0, static_cast<int>(area->top)) : 0;
    const int right = area ? std::min(picture.Width(), static_cast<int>(area->right)) : picture.Width();
    const int bottom = area ? std::min(picture.Height(), static_cast<int>(area->bottom)) : picture.Height();
    int count = 0;
    for (int y = top; y < bottom; ++y)
      count += static_cast<int>(std::count_if(picture.Row(y) + left, picture.Row(y) + right,
                                              [](std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == kPixel; }));
    return count;
  }

 private:
  // The marker as the window's pixels hold it (0x00RRGGBB).
  static constexpr std::uint32_t kPixel = 0xFF00FEu;
  HWND m_hwnd;
  bool m_works = false;
};

}  // namespace bench
