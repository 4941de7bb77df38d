/*
 * Parses dialog text as real numbers independently of the process locale, through one C locale
 * that is created on first use and shared by both functions.
 */
#include "TextToDouble.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "data/DataSet.h"

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

double TextToDouble(const char* text) {
  if (!text) return 0;
  return CLocale() ? strtod_l(text, nullptr, CLocale()) : std::strtod(text, nullptr);
}

bool TextToChartValue(const char* text, double& value) {
  if (!text) return false;
  char* end = nullptr;
  const double v = CLocale() ? strtod_l(text, &end, CLocale()) : std::strtod(text, &end);
  // strtod_l leaves end at the start when it converts nothing, as for empty text.
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end || !std::isfinite(v) || std::fabs(v) > vantrel::kMaxChartValue) return false;
  value = v;
  return true;
}
