// A bitmap's pixels as plain numbers, for code that works on them (icons, image lists): top-down
// rows of 0x00RRGGBB, whatever the bitmap's own depth.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace orvex {
// False (and nothing read) for a missing, empty or unreadable bitmap.
bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<std::uint32_t>* pixels);
}  // namespace orvex
