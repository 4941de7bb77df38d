#include "CheckLook.h"

#include "Brushwright.h"
#include "CtrlBase.h"
#include "MemDC.h"
#include "ResourceFactory.h"
#include "platform/button.h"
#include "platform/mfc.h"
#include "platform/win.h"

namespace {

constexpr int kTextIndent = 2;  // between the label area's edge and the text
constexpr int kFieldColor = 0;  // "Control Back", what edits and combos are filled with
constexpr int kDisabledColor = 36;

bool IsRadio(UINT style) {
  const UINT type = style & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The box or circle where the platform button puts it (left, vertically centred), in the theme's
// field colour and drawn in the label's ink: the system's white box would stay light on a dark
// theme's panel.
void PaintMark(CDC& dc, const CRect& client, bool radio, int check, COLORREF ink) {
  const int size = ::GetSystemMetrics(SM_CXMENUCHECK);
  const int top = client.top + (client.Height() - size) / 2;
  CRect box(client.left, top, client.left + size, top + size);
  CPen pen(PS_SOLID, 1, ink);
  CBrush field(CResourceFactory::GetColor(kFieldColor));
  CBrush mark(ink);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&field);
  if (radio) {
    dc.Ellipse(&box);
    if (check == BST_CHECKED) {
      dc.SelectObject(&mark);
      CRect dot = box;
      dot.DeflateRect(4, 4);
      dc.Ellipse(&dot);
    }
  } else {
    dc.Rectangle(&box);
    if (check == BST_INDETERMINATE) {
      CRect inner = box;
      inner.DeflateRect(3, 3);
      dc.FillSolidRect(&inner, ink);
    } else if (check == BST_CHECKED) {
      // Three strokes side by side make the tick two to three pixels thick.
      const int mid = (box.top + box.bottom) / 2, cx = (box.left + box.right) / 2;
      const POINT strokes[3][3] = {
          {{box.left + 2, mid}, {cx - 2, box.bottom - 4}, {box.right - 2, box.top + 2}},
          {{box.left + 2, mid + 1}, {cx - 2, box.bottom - 3}, {box.right - 2, box.top + 3}},
          {{box.left + 3, mid}, {cx - 2, box.bottom - 5}, {box.right - 3, box.top + 2}},
      };
      for (const auto& stroke : strokes) dc.Polyline(stroke, 3);
    }
  }
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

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
  const COLORREF ink = button.IsWindowEnabled() ? fore : CResourceFactory::GetColor(kDisabledColor);
  PaintMark(dc, client, IsRadio(button.GetStyle()), static_cast<int>(button.SendMessage(BM_GETCHECK)), ink);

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
