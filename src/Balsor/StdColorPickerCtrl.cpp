/*
 * Shows a colour swatch with a button beside it and opens the system colour dialog when pressed.
 * The chosen colour lives in m_Color and reaches it from the script setters, the dialog or the
 * bound field. Setters and dialog write it to the field and fire OnColorChange, while Update takes
 * it from the field without doing either, so the two directions do not feed each other.
 */
#include "StdColorPickerCtrl.h"

#include "Brushwright.h"
#include "ControlSupport.h"
#include "Field.h"
#include "MemDC.h"
#include "api/FormCtrl.h"
#include "platform/colordialog.h"
#include "platform/mfc.h"

namespace {
const char kClassId[] = "{59E364B4-A150-4FAB-8F94-B491CCA2AB72}";
const char kProgId[] = "Standard.ColorPickerCtrl.1";
}  // namespace

CStdColorPickerCtrl::CStdColorPickerCtrl() {
  DefineClass(kClassId, kProgId);
  // Registers the window class under the same name that Create later passes to
  // CreateControlWindow.
  RegisterControlClass(kProgId);
  AddBindable("SelColorLong", 1);
  m_Color = m_BackColor;
}

CStdColorPickerCtrl::~CStdColorPickerCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdColorPickerCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdColorPickerCtrl;
  AddProperty("ColorLong", "ColorPicker", "i", EDITOR_TEXT, "", "", &C::getColorLong, &C::setColorLong, "");
  AddProperty("ColorString", "ColorPicker", "s", EDITOR_COLOR, "", "", &C::getColorString, &C::setColorString, "");
  AddEvent("OnColorChange", "(self, strColor, nColor)", "Invoked when color is changed");
}

// The number is a COLORREF, with red in the lowest byte: pure red reads as 255 and pure blue as
// 16711680.
int CStdColorPickerCtrl::getColorLong(std::u16string& out) { return ReturnInt(out, static_cast<int>(GetColor())); }
int CStdColorPickerCtrl::setColorLong(const std::u16string& text) {
  const COLORREF value = static_cast<COLORREF>(ToInt(text));
  m_Color = CColorRes(value);
  Apply(m_Color.ToPropertyString(), value);
  return 1;
}

int CStdColorPickerCtrl::getColorString(std::u16string& out) { return ReturnStr(out, m_Color.ToPropertyString()); }
int CStdColorPickerCtrl::setColorString(const std::u16string& text) {
  const CString given(text);
  m_Color.FromPropertyString(given);
  // The event receives the text as the script gave it, while getColorString returns the form that
  // m_Color produces.
  Apply(given, GetColor());
  return 1;
}

// Shared end of both setters. The event comes last, so a script handler finds the field already
// updated. It fires even if the new colour equals the old one.
void CStdColorPickerCtrl::Apply(const CString& text, COLORREF value) {
  ReDraw();
  WriteField();
  CString shown = text;
  EventCall("OnColorChange", nullptr, "si", &shown, static_cast<int>(value));
}

void CStdColorPickerCtrl::WriteField() {
  if (!m_pField) return;
  CString decimal;
  // The field holds the colour as a decimal number, which Update can read back with GetAtLong.
  decimal.Format("%d", static_cast<int>(GetColor()));
  m_pField->SetAtValid(0, decimal);
}

BOOL CStdColorPickerCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  // Cleared before the attempt, so a failed creation does not leave the handle of the destroyed
  // window behind.
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (!m_bEnable) style |= WS_DISABLED;
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateControlWindow(*this, kProgId, "ColorPickerCtrl", style, m_rcRect, parent, id, "ColorPicker")) return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

void CStdColorPickerCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (!IsRunTime()) return;
  m_pField = GetBind("SelColorLong");
  // At the start of a run the control's colour goes into the field, not the other way round.
  WriteField();
}

int CStdColorPickerCtrl::Update() {
  if (!m_hWnd || !m_pField) return 1;
  m_Color = CColorRes(static_cast<COLORREF>(m_pField->GetAtLong(0)));
  ReDraw();
  return 1;
}

BOOL CStdColorPickerCtrl::PreTranslateMessage(MSG* msg) {
  if (m_hWnd && msg->hwnd == m_hWnd && m_bEnable && IsRunTime()) {
    if (msg->message == WM_LBUTTONDOWN) {
      // Capture brings the button-up to this window even when the mouse has left it in between.
      m_bPressed = 1;
      SetCapture();
      ReDraw();
    } else if (msg->message == WM_LBUTTONUP) {
      // Where the button comes up does not matter: a press on the control opens the chooser.
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      ReDraw();
      if (m_bPressed) {
        // Cleared before Choose, because the modal dialog keeps messages flowing and a repaint
        // would still show the button pressed.
        m_bPressed = 0;
        Choose();
      }
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

void CStdColorPickerCtrl::Choose() {
  if (!m_hWnd) return;
  CColorDialog dialog(GetColor(), 0, m_pFormCtrl ? CWnd::FromHandle(m_pFormCtrl->GetFormHwnd()) : nullptr);
  // Cancelling leaves colour, field and script untouched.
  if (dialog.DoModal() != IDOK) return;
  m_Color = CColorRes(dialog.GetColor());
  WriteField();
  ReDraw();
  CString text = m_Color.ToPropertyString();
  EventCall("OnColorChange", nullptr, "si", &text, static_cast<int>(GetColor()));
}

void CStdColorPickerCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  CPen disabledPen(PS_SOLID, 1, shadow);
  // Stays null for an enabled control, so the restore below runs just when the grey pen was
  // selected. That pen must be deselected before it is destroyed.
  CPen* oldPen = m_bEnable ? nullptr : dc.SelectObject(&disabledPen);
  dc.Rectangle(&client);
  const int thumb = ::GetSystemMetrics(SM_CXHTHUMB);
  // In a 100 by 20 client area with a thumb width of 17, the swatch frame runs from 3 to 80 across
  // and 3 to 17 down.
  CRect swatch(client.left + 3, client.top + 3, client.right - thumb - 3, client.bottom - 3);
  dc.Rectangle(&swatch);
  // Shrinks the fill by one pixel a side, so the frame just drawn stays visible.
  swatch.DeflateRect(1, 1);
  dc.FillSolidRect(&swatch, GetColor());
  if (oldPen) dc.SelectObject(oldPen);
  CRect button = client;
  button.DeflateRect(2, 2);
  // In the same example the button covers 81 to 98, just right of the swatch.
  button.left = button.right - thumb;
  if (m_pBrushwright) {
    const COLORREF corner = m_pFormCtrl ? m_pFormCtrl->GetBackColor() : ::GetSysColor(COLOR_BTNFACE);
    m_pBrushwright->DrawSpinButton(&dc, &button, 0, m_BackColor, m_bEnable ? RGB(0, 0, 0) : shadow, corner,
                                   m_bPressed ? 4 : 1);
  }
}
