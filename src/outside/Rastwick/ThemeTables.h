// The built-in resource sets: named colours and fonts by number, one table per set.
#pragma once

#include "platform/types.h"

namespace rastwick {

struct ColorEntry {
  const char* name;
  COLORREF color;
};

struct FontEntry {
  const char* face;
  int pointSize;
  int weight;
};

struct ResourceSet {
  const char* name;            // "Resource", "Resource1" ...
  const ColorEntry* colors;    // kColorCount entries
  const FontEntry* fonts;      // kFontCount entries
};

inline constexpr int kColorCount = 50;
inline constexpr int kFontCount = 4;
inline constexpr int kSetCount = 4;

const ResourceSet& GetSet(int index);

}  // namespace rastwick
