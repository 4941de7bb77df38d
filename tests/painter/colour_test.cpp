#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "DrawHelpers.h"

namespace {

struct ShadeCase {
  const char* name;
  COLORREF (*shade)(COLORREF, int);
  COLORREF color;
  int percent;
  COLORREF expected;
};

const ShadeCase kShades[] = {
    {"light red by half", CDrawHelpers::LightColor, RGB(255, 0, 0), 50, RGB(255, 127, 127)},
    {"light blue by half", CDrawHelpers::LightColor, RGB(0, 0, 255), 50, RGB(127, 127, 255)},
    {"light white stays white", CDrawHelpers::LightColor, RGB(255, 255, 255), 37, RGB(255, 255, 255)},
    {"light by a fifth", CDrawHelpers::LightColor, RGB(100, 200, 0), 20, RGB(131, 211, 51)},
    {"light by nothing", CDrawHelpers::LightColor, RGB(1, 2, 3), 0, RGB(1, 2, 3)},
    {"light past full is white", CDrawHelpers::LightColor, RGB(10, 20, 30), 150, RGB(255, 255, 255)},
    {"light by a negative amount never wraps", CDrawHelpers::LightColor, RGB(10, 20, 30), -100, RGB(0, 0, 0)},
    {"dark by a fifth", CDrawHelpers::DarkColor, RGB(200, 100, 50), 20, RGB(160, 80, 40)},
    {"dark fully is black", CDrawHelpers::DarkColor, RGB(200, 100, 50), 100, RGB(0, 0, 0)},
    {"dark past full is black", CDrawHelpers::DarkColor, RGB(200, 100, 50), 180, RGB(0, 0, 0)},
    {"dark by a negative amount is capped", CDrawHelpers::DarkColor, RGB(200, 100, 50), -50, RGB(255, 150, 75)},
    {"dark cuts toward zero", CDrawHelpers::DarkColor, RGB(255, 255, 255), 30, RGB(178, 178, 178)},
};

TEST(ColourMaths, ShadesFollowTheTable) {
  for (const ShadeCase& c : kShades) EXPECT_EQ(c.shade(c.color, c.percent), c.expected) << c.name;
}

TEST(ColourMaths, MixAndBlend) {
  EXPECT_EQ(CDrawHelpers::MixColor(RGB(255, 0, 1), RGB(0, 255, 0)), RGB(127, 127, 0));
  const COLORREF a = RGB(10, 200, 255), b = RGB(250, 0, 90);
  EXPECT_EQ(CDrawHelpers::BlendColors(a, b, 1.0f), a);
  EXPECT_EQ(CDrawHelpers::BlendColors(a, b, 0.0f), b);
  EXPECT_EQ(CDrawHelpers::BlendColors(a, b, 0.5f), RGB(130, 100, 172));
  // Weights outside 0..1 stay inside a channel instead of wrapping.
  EXPECT_EQ(CDrawHelpers::BlendColors(RGB(255, 0, 0), RGB(0, 255, 0), 2.0f), RGB(255, 0, 0));
}

// Every value the Python oracle computes with its own float arithmetic must match.
TEST(ColourMaths, AgreesWithPythonOracle) {
  std::string command = "python3 '" ORVEX_TEST_DIR "/colour_oracle.py' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) GTEST_SKIP() << "python3 cannot be started";
  char line[256];
  int checked = 0;
  while (fgets(line, sizeof line, pipe.get())) {
    std::istringstream in(line);
    std::string kind;
    unsigned long a = 0, b = 0, expected = 0;
    in >> kind >> a;
    COLORREF got = 0;
    if (kind == "L" || kind == "D") {
      int percent = 0;
      in >> percent >> expected;
      got = kind == "L" ? CDrawHelpers::LightColor(a, percent) : CDrawHelpers::DarkColor(a, percent);
    } else if (kind == "M") {
      in >> b >> expected;
      got = CDrawHelpers::MixColor(a, b);
    } else if (kind == "B") {
      std::string x;
      in >> b >> x >> expected;
      got = CDrawHelpers::BlendColors(a, b, std::strtof(x.c_str(), nullptr));
    } else {
      continue;
    }
    ASSERT_EQ(got, expected) << line;
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "python3 gave no values";
  EXPECT_GT(checked, 2000);
}

}  // namespace
