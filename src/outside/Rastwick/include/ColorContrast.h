// How well text of one colour reads on another, judged by the colours' relative luminances as
// legibility guidelines judge it (1:1 none, 21:1 black on white, 4.5:1 the least for text), and
// the text colour to draw with when the one wanted would not read.
#pragma once

#include "platform/types.h"

namespace rastwick {

inline constexpr double kReadableContrast = 4.5;

double Contrast(COLORREF text, COLORREF back);
// `wanted` when it reads on `back`, else black or white, whichever reads better there.
COLORREF ReadableOn(COLORREF wanted, COLORREF back);
// `wanted` when it reads on `back`, else the least lighter or darker shade of it that does: text
// that names its line (a legend, a tool's label) keeps the line's hue.
COLORREF ReadableShade(COLORREF wanted, COLORREF back);

}  // namespace rastwick
