// The number in a dialog's real-number edit: strtod's rules in the C locale, whatever the
// process locale is (leading blanks, sign, digits, point, exponent; 0 when there is no number).
#pragma once

double TextToDouble(const char* text);
