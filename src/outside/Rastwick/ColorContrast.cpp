#include "ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace rastwick {
namespace {

double Luminance(COLORREF color) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(GetRValue(color)) + 0.7152 * linear(GetGValue(color)) + 0.0722 * linear(GetBValue(color));
}

}  // namespace

double Contrast(COLORREF text, COLORREF back) {
  const double a = Luminance(text), b = Luminance(back);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

COLORREF ReadableOn(COLORREF wanted, COLORREF back) {
  if (Contrast(wanted, back) >= kReadableContrast) return wanted;
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  return Contrast(black, back) >= Contrast(white, back) ? black : white;
}

COLORREF ReadableShade(COLORREF wanted, COLORREF back) {
  if (Contrast(wanted, back) >= kReadableContrast) return wanted;
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  const COLORREF toward = Contrast(black, back) >= Contrast(white, back) ? black : white;
  // Twentieths of the way to black or white: the first that reads keeps most of the hue.
  const auto mix = [](int from, int to, int step) { return from + (to - from) * step / 20; };
  for (int step = 1; step < 20; ++step) {
    const COLORREF shade = RGB(mix(GetRValue(wanted), GetRValue(toward), step), mix(GetGValue(wanted), GetGValue(toward), step),
                               mix(GetBValue(wanted), GetBValue(toward), step));
    if (Contrast(shade, back) >= kReadableContrast) return shade;
  }
  return toward;
}

}  // namespace rastwick
