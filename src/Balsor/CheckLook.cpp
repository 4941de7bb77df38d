#include "CheckLook.h"

#include "Brushwright.h"
#include "CtrlBase.h"
#include "MemDC.h"
#include "platform/mfc.h"
#include "platform/win.h"

namespace {
constexpr int kTextIndent = 2;  // between the label area's edge and the text
}  // namespace

void CCheckLook::MakeBrush(COLORREF back) {
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(back);
}

LRESULT CCheckLook::CtlColor(HDC dc, COLORREF fore, COLORREF back) const {
  ::SetTextColor(dc, fore);
  ::SetBkColor(dc, back);
  return reinterpret_cast<LRESULT>(GetBrush());
}

void CCheckLook::Paint(CWnd& button, HFONT font, COLORREF fore, COLORREF back, const char* text, int align) const {
  CPaintDC paint(&button);
  CRect client;
  button.GetClientRect(&client);
  CMemDC dc(&paint, &client);
  // The platform draws the box or circle (and its own idea of the label, painted over below).
  button.DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

  CFont* oldFont = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
  CRect label = client;
  label.left += ::GetSystemMetrics(SM_CXMENUCHECK) + ::GetSystemMetrics(SM_CXEDGE);
  dc.FillSolidRect(&label, back);
  dc.SetTextColor(fore);
  dc.SetBkColor(back);
  if (::GetFocus() == button.GetSafeHwnd()) {
    CRect focus = label;
    focus.top += 2;
    focus.right -= 2;
    focus.bottom -= 2;
    dc.DrawFocusRect(&focus);
  }
  label.left += kTextIndent;
  const UINT horizontal = align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
  if (CCtrlBase::m_pBrushwright)
    CCtrlBase::m_pBrushwright->DrawTextOpaque(&dc, &label, text ? text : "",
                                              static_cast<int>(horizontal | DT_SINGLELINE | DT_VCENTER), 0);
  if (oldFont) dc.SelectObject(oldFont);
}
