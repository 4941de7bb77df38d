// Numbers to text and back, as fields store them. Text is read the way the C run time's
// atol and strtod read it (leading white space, a sign, the leading number; 0 when there is
// none) but only in decimal notation and independently of the process locale.
#pragma once

#include "platform/cstring.h"

namespace lorrish {

CString LongToText(long value);
CString ULongToText(unsigned long value);
// 16 significant digits in general notation: plain when the decimal exponent lies in -4 .. 15,
// else the exponent form "1.5e+20" / "2.5e-07" (at least two exponent digits); trailing zeros
// of the fraction and a bare trailing point are dropped.
CString DoubleToText(double value);

long TextToLong(const char* text);
double TextToDouble(const char* text);

}  // namespace lorrish
