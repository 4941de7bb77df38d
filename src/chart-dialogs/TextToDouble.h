// The number in a dialog's real-number edit: strtod's rules in the C locale, whatever the
// process locale is (leading blanks, sign, digits, point, exponent; 0 when there is no number).
#pragma once

double TextToDouble(const char* text);

// The whole text as a number a chart can draw (blanks around it allowed): false for an empty
// text, trailing characters, or a value not finite or beyond the largest a chart shows.
bool TextToChartValue(const char* text, double& value);
