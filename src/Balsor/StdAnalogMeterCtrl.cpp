#include "StdAnalogMeterCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ControlSupport.h"
#include "Field.h"
#include "MemDC.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"

namespace {
const char kClassId[] = "{919EDC2B-0973-4f3c-B7F9-8A8BE8D56625}";
const char kProgId[] = "Standard.AnalogMeterCtrl.1";
constexpr double kPi = 3.14159265358979323846;
constexpr int kTicks = 10;

CString Number(double value) {
  CString text;
  text.Format("%g", value);
  return text;
}

CPoint OnCircle(CPoint centre, double radius, double degrees) {
  const double rad = degrees * kPi / 180;
  return CPoint(centre.x + static_cast<int>(std::lround(radius * std::cos(rad))),
                centre.y - static_cast<int>(std::lround(radius * std::sin(rad))));
}
}  // namespace

CStdAnalogMeterCtrl::CStdAnalogMeterCtrl() {
  DefineClass(kClassId, kProgId);
  RegisterControlClass(kProgId);
  AddBindable("Value", 1);
}

CStdAnalogMeterCtrl::~CStdAnalogMeterCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdAnalogMeterCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdAnalogMeterCtrl;
  AddProperty("MinValue", "Appearance", "s", EDITOR_TEXT, "", "", &C::getMinValue, &C::setMinValue,
              "Value at the left end of the dial");
  AddProperty("MaxValue", "Appearance", "s", EDITOR_TEXT, "", "", &C::getMaxValue, &C::setMaxValue,
              "Value at the right end of the dial");
}

int CStdAnalogMeterCtrl::getMinValue(std::u16string& out) { return ReturnStr(out, Number(m_dMin)); }
int CStdAnalogMeterCtrl::setMinValue(const std::u16string& text) {
  m_dMin = std::atof(CString(text).GetString());
  ReDraw();
  return 1;
}

int CStdAnalogMeterCtrl::getMaxValue(std::u16string& out) { return ReturnStr(out, Number(m_dMax)); }
int CStdAnalogMeterCtrl::setMaxValue(const std::u16string& text) {
  m_dMax = std::atof(CString(text).GetString());
  ReDraw();
  return 1;
}

BOOL CStdAnalogMeterCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateControlWindow(*this, kProgId, "ACStatus", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, m_rcRect, parent, id,
                           kProgId))
    return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

void CStdAnalogMeterCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("Value");
  Update();
}

int CStdAnalogMeterCtrl::Update() {
  if (m_pField && m_pField->GetCount() > 0) m_dValue = std::atof(m_pField->GetAtStr(0));
  ReDraw();
  return 1;
}

double CStdAnalogMeterCtrl::NeedleAngle() const {
  if (m_dMax == m_dMin) return 180;
  const double share = std::clamp((m_dValue - m_dMin) / (m_dMax - m_dMin), 0.0, 1.0);
  return 180 - 180 * share;
}

void CStdAnalogMeterCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  dc.FillSolidRect(&client, m_BackColor);
  CFont* oldFont = dc.SelectObject(m_ZoomFont.GetFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // The dial: a half circle over the value line at the bottom.
  const int line = tm.tmHeight + 4;
  const int radius = std::max(4, std::min(client.Width() / 2 - 6, client.Height() - line - 8));
  const CPoint centre(client.CenterPoint().x, client.bottom - line - 2);
  CPen facePen(PS_SOLID, 2, m_ForeColor);
  CPen* oldPen = dc.SelectObject(&facePen);
  dc.Arc(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, centre.x + radius, centre.y,
         centre.x - radius, centre.y);
  for (int i = 0; i <= kTicks; ++i) {
    const double angle = 180.0 * i / kTicks;
    dc.MoveTo(OnCircle(centre, radius, angle));
    dc.LineTo(OnCircle(centre, radius * (i % 5 == 0 ? 0.8 : 0.9), angle));
  }
  CPen needlePen(PS_SOLID, 3, RGB(200, 30, 30));
  dc.SelectObject(&needlePen);
  dc.MoveTo(centre);
  dc.LineTo(OnCircle(centre, radius * 0.85, NeedleAngle()));
  dc.SelectObject(oldPen);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_ForeColor);
  CRect ends(client.left + 2, centre.y + 2, client.right - 2, client.bottom);
  dc.DrawText(Number(m_dMin), &ends, DT_LEFT | DT_SINGLELINE | DT_TOP);
  dc.DrawText(Number(m_dMax), &ends, DT_RIGHT | DT_SINGLELINE | DT_TOP);
  dc.DrawText(Number(m_dValue), &ends, DT_CENTER | DT_SINGLELINE | DT_TOP);
  if (oldFont) dc.SelectObject(oldFont);
}
