// printf-style number formats that come from form files (DFMT, LFMT). A format is used only
// when it holds exactly one conversion of the expected kind, with plain flags, width and
// precision; it is rebuilt from its parsed parts before printing, so nothing of the form's
// text reaches printf as a directive, and the output is bounded.
#pragma once

#include "platform/cstring.h"

namespace lorrish {

// One of f F e E g G a A (optionally "l"): printed with the double. false for any other format
// or a result longer than maxBytes.
bool PrintDouble(const char* format, double value, int maxBytes, CString& out);
// One of d i u o x X (optionally "l"): printed with the long.
bool PrintLong(const char* format, long value, int maxBytes, CString& out);

}  // namespace lorrish
