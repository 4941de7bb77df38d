// Label sizes kept by text for the font they were measured in: the same sizes as measuring each
// time, through a change of font, of size within a face, and of mapping mode.
#include <gtest/gtest.h>

#include <vector>

#include "TextSizes.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace {

TEST(TextSizes, GiveWhatTheDeviceContextMeasuresInTheFontSelected) {
  HDC hdc = CreateCompatibleDC(nullptr);
  ASSERT_NE(hdc, nullptr);
  CDC* dc = CDC::FromHandle(hdc);
  CFont small, large, bold;
  ASSERT_TRUE(small.CreatePointFont(90, "Arial"));
  ASSERT_TRUE(large.CreatePointFont(140, "Arial"));
  ASSERT_TRUE(bold.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  const char* const texts[] = {"0", "01.02", "12.31", "2026", "05.20 00:39:00", "01.02 00:00:00", ""};
  vantrel::CTextSizes sizes;
  CFont* const fonts[] = {&small, &large, &small, &bold, &large};
  CFont* old = dc->SelectObject(fonts[0]);
  for (CFont* font : fonts) {
    dc->SelectObject(font);
    for (int pass = 0; pass < 2; ++pass)
      for (const char* text : texts) {
        const CSize kept = sizes.Get(dc, text), measured = dc->GetTextExtent(text);
        EXPECT_EQ(kept.cx, measured.cx) << text;
        EXPECT_EQ(kept.cy, measured.cy) << text;
      }
  }
  // Logical units that are not pixels (two, then three to a pixel): a size kept at one scale is
  // not given at another.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetViewportExt(100, 100);
  for (int window : {200, 300, 200})
    for (int pass = 0; pass < 2; ++pass) {
      dc->SetWindowExt(window, window);
      for (const char* text : texts) {
        const CSize kept = sizes.Get(dc, text), measured = dc->GetTextExtent(text);
        EXPECT_EQ(kept.cx, measured.cx) << text << " at " << window;
        EXPECT_EQ(kept.cy, measured.cy) << text << " at " << window;
      }
    }
  dc->SetMapMode(MM_TEXT);
  dc->SelectObject(old);
  DeleteDC(hdc);
}

}  // namespace
