#include "ShToolBar.h"

#include "ChartMessages.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "platform/dc.h"
#include "platform/gdi.h"

namespace {

CString ImagePath(const char* name) { return CMemoryImpl::GetImageDir() + name; }

}  // namespace

CShToolBtn::CShToolBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, UINT message, LPARAM param)
    : m_pOwner(owner), m_pChart(chart), m_nMessage(message), m_nParam(param) {
  if (bitmap && *bitmap) {
    m_Bitmap.Load(ImagePath(bitmap));
    m_bLoaded = m_Bitmap.GetWidth() > 0 && m_Bitmap.GetHeight() > 0;
  }
}

CShToolBtn::~CShToolBtn() = default;

void CShToolBtn::Recalc() {}

int CShToolBtn::HitTest(int x, int y) { return m_rcRect.PtInRect(CPoint(x, y)) ? 1 : 0; }

void CShToolBtn::Draw(CDC* dc) {
  if (m_bLoaded) m_Bitmap.Draw(dc, m_rcRect.TopLeft(), 0, 0);
}

CShThickBtn::CShThickBtn(CShToolBar* owner, CShChart* chart)
    : CShToolBtn(owner, chart, "\\Chart\\Thick2Btn.bmp", WM_CHART_SETTHICK, 2) {
  m_strLabel = "2 Point";
  m_bSelectable = 0;
}

CShColorBtn::CShColorBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, const char* palette)
    : CShToolBtn(owner, chart, bitmap, WM_CHART_SETCOLOR, RGB(255, 0, 0)) {
  m_bSelectable = 0;
  m_Palette.Load(ImagePath(palette));
}

CShToolBar::CShToolBar(int type) {
  m_nObjType = type;
  SetName("TOOLBAR");
}

CShToolBar::~CShToolBar() {
  for (INT_PTR i = 0; i < m_arrBtn.GetSize(); ++i) delete m_arrBtn[i];
}

void CShToolBar::AddButton(CShToolBtn* button) { m_arrBtn.Add(button); }

void CShToolBar::CalcRect() {
  const CRect r = GetRect();
  for (INT_PTR i = 0; i < m_arrBtn.GetSize(); ++i) {
    const int left = r.left + static_cast<int>(i) * m_nBtnWidth;
    m_arrBtn[i]->m_rcRect = CRect(left, r.top, left + m_nBtnWidth, r.top + m_nBtnHeight);
    m_arrBtn[i]->Recalc();
  }
}

void CShToolBar::Select(int index) {
  if (index < 0 || index >= GetButtonCnt() || index == m_nSelected) return;
  m_nSelected = index;
  CShChart* chart = m_arrBtn[index]->m_pChart;
  if (chart && chart->GetSafeHwnd()) ::SendMessage(chart->GetSafeHwnd(), WM_CHART_TOOLCHANGED, 0, 0);
}

void CShToolBar::Draw(CDC* dc) {
  if (!dc) return;
  const CRect r = GetRect();
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  for (INT_PTR i = 0; i < m_arrBtn.GetSize(); ++i) m_arrBtn[i]->Draw(dc);
  if (m_nSelected >= 0) {
    const CRect s = m_arrBtn[m_nSelected]->m_rcRect;
    dc->Draw3dRect(&s, RGB(128, 128, 128), RGB(255, 255, 255));
  }
  if (m_bBorder) dc->Draw3dRect(&r, RGB(255, 255, 255), RGB(128, 128, 128));
}
