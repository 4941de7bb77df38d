#include "TextToDouble.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

double TextToDouble(const char* text) {
  if (!text) return 0;
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}
