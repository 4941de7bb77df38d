/*
 * Exercises the life of GDI handles: making, selecting, describing and deleting pens, brushes,
 * fonts, bitmaps and DCs. The fixture supplies a DC, m_hdc, on a surface whose pixels can be read
 * back, so a test can tell a dead handle from an object that still draws. The last test moves up
 * to the MFC wrappers, where ownership decides who deletes a handle. Objects a test creates are
 * generally taken out of the DC before they are deleted.
 */
#include <cstring>

#include "gdi_fixture.h"

namespace {

class ObjectTest : public GdiTest {};

TEST_F(ObjectTest, DeletingASelectedPenIsSafeAndItKeepsDrawing) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(m_hdc, red);
  // The handle dies at once, yet the DC goes on using the pen it has selected, so the line below
  // still comes out red.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u) << "the handle is gone";
  MoveToEx(m_hdc, 0, 0, nullptr);
  LineTo(m_hdc, 10, 0);
  EXPECT_EQ(m_surface->GetPixel(5, 0), RGB(255, 0, 0));
  // Once the old pen is back, nothing refers to the deleted one, and its handle must be refused
  // like the made-up value 0x1234.
  SelectObject(m_hdc, old);
  EXPECT_FALSE(DeleteObject(red)) << "second delete of a stale handle";
  EXPECT_EQ(SelectObject(m_hdc, red), nullptr);
  EXPECT_EQ(SelectObject(m_hdc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(0x1234)));
  EXPECT_FALSE(DeleteObject(m_hdc)) << "DCs are deleted with DeleteDC";
}

TEST_F(ObjectTest, StockObjectsSurviveDeletion) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GetStockObject(99), nullptr);
  LOGBRUSH lb;
  GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
}

TEST_F(ObjectTest, GetObjectDescribesWhatWasCreated) {
  // Zeroed because the memcmp below compares every byte, including those after the end of the face
  // name.
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "굴림");
  HFONT font = CreateFontIndirect(&lf);
  LOGFONT back{};
  EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof lf), 0);
  // With no buffer, GetObject answers the size a caller would have to provide.
  EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));

  HPEN pen = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  LOGPEN lp;
  GetObject(pen, sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
  HPEN capped = CreatePen(PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 3, 0);
  EXPECT_NE(capped, nullptr);

  HBITMAP bm = CreateCompatibleBitmap(m_hdc, 30, 20);
  BITMAP info;
  GetObject(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 30);
  EXPECT_EQ(info.bmHeight, 20);
  EXPECT_EQ(info.bmBitsPixel, 32);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(capped),
                    static_cast<HGDIOBJ>(bm)}) {
    DeleteObject(o);
  }
}

TEST_F(ObjectTest, ABitmapLivesInOneMemoryDcAtATime) {
  HBITMAP bm = CreateCompatibleBitmap(m_hdc, 8, 8);
  HDC a = CreateCompatibleDC(m_hdc);
  HDC b = CreateCompatibleDC(m_hdc);
  EXPECT_NE(SelectObject(a, bm), nullptr);
  EXPECT_EQ(SelectObject(b, bm), nullptr);
  EXPECT_EQ(SelectObject(m_hdc, bm), nullptr) << "only memory DCs take bitmaps";
  // No other bitmap is selected into the DC first; deleting the DC alone must release bm.
  DeleteDC(a);
  EXPECT_NE(SelectObject(b, bm), nullptr) << "free again once its DC is gone";
  DeleteDC(b);
  DeleteObject(bm);
}

TEST_F(ObjectTest, MfcWrappersOwnTheirHandlesAndWrapForeignOnes) {
  CDC* dc = CDC::FromHandle(m_hdc);
  EXPECT_EQ(CDC::FromHandle(m_hdc), dc);
  HPEN raw = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  {
    CPen pen(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* previous = dc->SelectObject(&pen);
    EXPECT_EQ(previous->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc->SelectObject(CPen::FromHandle(raw))->m_hObject, pen.m_hObject);
    EXPECT_EQ(CGdiObject::FromHandle(pen.m_hObject), &pen) << "an owning wrapper is found by its handle";
    // Must come before the closing brace, where the destructor of pen deletes its handle, and
    // before DeleteTempMap, which ends the temporary wrapper that previous points to.
    dc->SelectObject(previous);
  }
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_PEN)) << "temporary wrappers never delete";
  EXPECT_EQ(GetObjectType(m_hdc), static_cast<DWORD>(OBJ_DC));
  DeleteObject(raw);

  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, "굴림"));
  LOGFONT lf;
  font.GetLogFont(&lf);
  // The size is in tenths of a point: 90 is 9 points, and 9 * 96 / 72 = 12 pixels at 96 dpi,
  // negative for character height.
  EXPECT_EQ(lf.lfHeight, -12);
  HGDIOBJ handle = font.m_hObject;
  font.DeleteObject();
  EXPECT_EQ(GetObjectType(handle), 0u);

  CBrush brush(RGB(1, 1, 1));
  // Detach ends the ownership, so the test has to delete the handle itself.
  HGDIOBJ detached = brush.Detach();
  EXPECT_EQ(brush.m_hObject, nullptr);
  EXPECT_EQ(GetObjectType(detached), static_cast<DWORD>(OBJ_BRUSH));
  DeleteObject(detached);
}

}  // namespace
