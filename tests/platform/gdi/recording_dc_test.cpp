// The recording DC keeps every primitive with its logical coordinates and the drawing state, and
// still draws it.
#include <gtest/gtest.h>

#include "platform/dcrecord.h"
#include "platform/gdi.h"

namespace {

// Seven calls between the selections and the checks leave four records: MoveTo and SetROP2 add
// none and only change the state that later primitives carry.
TEST(RecordingDC, KeepsPrimitivesWithPenBrushAndRasterOperation) {
  CRecordingDC dc(60, 40);
  CPen pen(PS_DOT, 3, RGB(10, 20, 30));
  CBrush brush(RGB(200, 100, 50));
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  dc.MoveTo(2, 3);
  dc.LineTo(40, 3);
  dc.SetROP2(R2_XORPEN);
  dc.Rectangle(5, 6, 25, 16);
  dc.SetROP2(R2_COPYPEN);
  const POINT points[] = {{1, 1}, {9, 1}, {5, 8}};
  dc.Polygon(points, 3);
  dc.SetPixel(7, 8, RGB(1, 2, 3));

  const auto& records = dc.GetRecords();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].op, "Line");
  // The start 2,3 comes from the earlier MoveTo; the record joins it to the end point.
  EXPECT_EQ(records[0].coords, (std::vector<int>{2, 3, 40, 3}));
  EXPECT_EQ(records[0].penStyle, PS_DOT);
  EXPECT_EQ(records[0].penWidth, 3);
  EXPECT_EQ(records[0].penColor, RGB(10, 20, 30));
  EXPECT_EQ(records[1].op, "Rectangle");
  EXPECT_EQ(records[1].coords, (std::vector<int>{5, 6, 25, 16}));
  // The mode was set back to R2_COPYPEN before this check, so the record must hold the state at
  // the time of the call.
  EXPECT_EQ(records[1].rop2, R2_XORPEN);
  EXPECT_EQ(records[1].brushColor, RGB(200, 100, 50));
  EXPECT_EQ(records[2].op, "Polygon");
  EXPECT_EQ(records[2].coords, (std::vector<int>{1, 1, 9, 1, 5, 8}));
  EXPECT_EQ(records[3].op, "Pixel");
  // For a pixel, the flags field carries the colour.
  EXPECT_EQ(records[3].flags, RGB(1, 2, 3));
}

TEST(RecordingDC, KeepsTextAndOpaqueFillsAndStillDraws) {
  CRecordingDC dc(80, 30);
  dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
  dc.SetTextColor(RGB(255, 0, 0));
  dc.TextOut(12, 4, CString("Ab"));
  CRect box(0, 12, 80, 30);
  dc.DrawText(CString("mid"), &box, DT_CENTER | DT_SINGLELINE);

  // FillSolidRect draws as an opaque ExtTextOut without text, hence the name. The coordinates are
  // the text position 0,0 followed by the rectangle 0,0,10,10.
  const auto fills = dc.Find("ExtText");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].coords, (std::vector<int>{0, 0, 0, 0, 10, 10}));
  EXPECT_EQ(fills[0].bkColor, RGB(0, 0, 255));
  const auto texts = dc.Find("Text");
  // Still one after the DrawText call, which is recorded under its own name only.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Ab");
  EXPECT_EQ(texts[0].textColor, RGB(255, 0, 0));
  ASSERT_EQ(dc.Find("DrawText").size(), 1u);
  EXPECT_EQ(dc.Find("DrawText")[0].flags, static_cast<UINT>(DT_CENTER | DT_SINGLELINE));
  // Recording must not replace drawing: the fill shows in the pixels, and an untouched spot is
  // white.
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(70, 2), RGB(255, 255, 255));

  dc.ClearRecords();
  EXPECT_TRUE(dc.GetRecords().empty());
}

}  // namespace
