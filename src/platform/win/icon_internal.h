// Icons inside the window system: the pixels the display's window icon is made from.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/icon.h"

namespace orvex::win {
// 0xAARRGGBB, top row first, alpha 0 or 255 with transparent pixels all zero (so the same
// pixels serve as premultiplied and as straight alpha). False for no icon made by CreateIconIndirect.
bool IconPixels(HICON icon, int* width, int* height, std::vector<std::uint32_t>* argb);
// The pixel a cursor points with (an icon's centre); false for no icon made here.
bool IconHotspot(HICON icon, POINT* hotspot);
// An icon (or cursor) of these pixels, in the form IconPixels gives; NULL when they do not fill
// width x height.
HICON MakeIcon(int width, int height, POINT hotspot, std::vector<std::uint32_t> argb);
}  // namespace orvex::win
