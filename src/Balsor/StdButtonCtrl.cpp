/*
 * Implements a push button that paints itself, can show a picture and fires the script event
 * OnClick. The setters for text, alignment and picture store their value and touch the window just
 * when it exists, so Create later applies what was set before it. ApplyAccessRight is the gate for
 * the enabled state: it combines the Enable property with the user's right and runs after creation
 * and after a change of either. Messages come in through WindowProc and OnChildNotify, while
 * painting runs from DrawItem to DrawImageAndText with one shared set of pressed, focused and
 * hover flags.
 */
#include "StdButtonCtrl.h"

#include "Brushwright.h"
#include "ControlSupport.h"
#include "IScript.h"
#include "MemDC.h"
#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "api/Application.h"
#include "api/FormCtrl.h"
#include "api/MenuManager.h"
#include "platform/win.h"

namespace {

const char kClassId[] = "{109DA323-1CF7-4d1e-861F-61D363F83CCD}";
const char kProgId[] = "Standard.ButtonCtrl.1";
// Fallback names for the AcessRight list. That property is stored as an integer, so the order of
// the names carries meaning.
const char kDefaultRights[] = "Open,Inquiry,Replace,Delete,Excute,Confirm";
const COLORREF kDisabledText = RGB(0x81, 0x81, 0x81);
constexpr int kIconGap = 5;   // between the icon and the text
constexpr int kIconLeft = 3;  // the icon's left edge

enum ImageDrawType { DRAW_ICON = 0, DRAW_CENTER = 1, DRAW_STRETCH = 2 };

// Align 0, 1, 2 are DT_LEFT, DT_CENTER, DT_RIGHT; anything else draws left-aligned.
UINT AlignFormat(int align) { return align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT; }

}  // namespace

CStdButtonCtrl::CStdButtonCtrl() {
  DefineClass(kClassId, kProgId);
  m_BackColor.FromID(3);
  m_ForeColor.FromID(4);
}

CStdButtonCtrl::~CStdButtonCtrl() {
  // Destroyed here, while the whole object still answers its messages.
  if (m_hWnd) DestroyWindow();
}

CString CStdButtonCtrl::RightChoices() {
  CString names = CMemoryImpl::GetValue("AccessRight", "Type");
  if (names.IsEmpty()) names = kDefaultRights;
  // The list editor takes its choices separated by newlines, while the configured names are
  // separated by commas.
  names.Replace(",", "\n");
  return names;
}

void CStdButtonCtrl::InitTypeLibrary() {
  CCtrlBase::InitTypeLibrary();
  AddProperty("Text", "Appearance", "s", EDITOR_TEXT, "", "", &CStdButtonCtrl::getText, &CStdButtonCtrl::setText,
              "Text");
  AddProperty("Align", "Appearance", "i", EDITOR_LIST, "Left\nCenter\nRight", "", &CStdButtonCtrl::getAlign,
              &CStdButtonCtrl::setAlign, "Text Alignment");
  AddProperty("AcessRight", "Appearance", "i", EDITOR_LIST, RightChoices(), "", &CStdButtonCtrl::getAcessRight,
              &CStdButtonCtrl::setAcessRight, "Right the user needs on the screen to use the button");
  AddProperty("ImageFile", "Appearance", "s", EDITOR_FILE, CMemoryImpl::GetValue("Directory", "Image"),
              "Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||", &CStdButtonCtrl::getImageFile,
              &CStdButtonCtrl::setImageFile, "Image File");
  AddProperty("ImgageDrawType", "Appearance", "i", EDITOR_LIST, "Icon\nCenterr\nStretch", "",
              &CStdButtonCtrl::getImageDrawType, &CStdButtonCtrl::setImageDrawType, "ImageDrawType");
  AddEvent("OnClick", "(self)", "Invoked when button is clicked");
}

// ---- script accessors ----

int CStdButtonCtrl::getText(std::u16string& out) { return ReturnStr(out, m_strText); }

int CStdButtonCtrl::setText(const std::u16string& text) {
  // Painting reads this member; the window's own text is a copy that has to follow it.
  m_strText = CString(text);
  if (m_hWnd) SetWindowText(m_strText);
  return 1;
}

int CStdButtonCtrl::getAlign(std::u16string& out) { return ReturnInt(out, m_nAlign); }

int CStdButtonCtrl::setAlign(const std::u16string& text) {
  m_nAlign = ToInt(text);
  if (m_hWnd) Invalidate();
  return 1;
}

int CStdButtonCtrl::getImageFile(std::u16string& out) { return ReturnStr(out, m_strImageFile); }

int CStdButtonCtrl::setImageFile(const std::u16string& text) {
  m_strImageFile = CString(text);
  // Returns at once while there is no window; Create then loads the stored name.
  LoadImage();
  return 1;
}

int CStdButtonCtrl::getImageDrawType(std::u16string& out) { return ReturnInt(out, m_nImageDrawType); }

int CStdButtonCtrl::setImageDrawType(const std::u16string& text) {
  m_nImageDrawType = ToInt(text);
  if (m_hWnd) Invalidate();
  return 1;
}

int CStdButtonCtrl::getAcessRight(std::u16string& out) { return ReturnInt(out, m_nAccessRight); }

int CStdButtonCtrl::setAcessRight(const std::u16string& text) {
  m_nAccessRight = ToInt(text);
  ApplyAccessRight();
  return 1;
}

int CStdButtonCtrl::setFont(const std::u16string& text) {
  CCtrlBase::setFont(text);
  // Sent after the base call, so the window receives m_ZoomFont as that call leaves it.
  if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  return 1;
}

int CStdButtonCtrl::setEnable(const std::u16string& text) {
  CCtrlBase::setEnable(text);
  // A script turning Enable on must not hand the user a button the right denies.
  ApplyAccessRight();
  return 1;
}

// ---- creation ----

BOOL CStdButtonCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  // Create may run again on a live control: the old window is destroyed and a new one is built
  // from the stored properties. The form is stored first because ApplyAccessRight below reads it.
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  // BS_OWNERDRAW makes the platform ask for the painting, which is what leads to DrawItem.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW;
  if (!m_bEnable) style |= WS_DISABLED;
  // A button with Show off is still visible in design mode.
  if (m_bShow || IsDesignMode()) style |= WS_VISIBLE;
  if (m_bTabStop) style |= WS_TABSTOP;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateEx(0, "BUTTON", m_strText, style, m_rcRect.left(), m_rcRect.top(), m_rcRect.Width(), m_rcRect.Height(),
                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    ORVEX_LOG(CLog::Error, "Cannot Create StdButtonCtrl");
    return FALSE;
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  // LoadImage and ApplyAccessRight do nothing without a window, so both must follow CreateEx.
  LoadImage();
  ApplyAccessRight();
  return TRUE;
}

void CStdButtonCtrl::LoadImage() {
  if (!m_hWnd) return;
  LoadFormImage(m_strImageFile, m_Image);
  Invalidate(FALSE);
}

// ---- access right ----

void CStdButtonCtrl::ApplyAccessRight() {
  if (!m_hWnd) return;
  // Zero means that no right is required, so Enable alone decides.
  if (m_nAccessRight == 0) {
    EnableWindow(m_bEnable);
    return;
  }
  // In design mode or without a form no right is looked up, and the window keeps the enabled state
  // it already has.
  if (IsDesignMode() || !m_pFormCtrl) return;
  // The right narrows Enable; it never turns on a button the form or a script turned off.
  EnableWindow(m_bEnable && HoldsAccessRight());
}

// Relies on ApplyAccessRight having ruled out a null m_pFormCtrl. A missing application or menu
// manager counts as a refused right.
BOOL CStdButtonCtrl::HoldsAccessRight() {
  IApplication* application = m_pFormCtrl->GetApplication();
  IMenuManager* menu = application ? application->GetMenuManager() : nullptr;
  if (!menu) {
    // Nobody can tell what the user may do: the button stays unusable.
    ORVEX_LOG(CLog::Warning, "%s: no menu manager to check access right %d", m_strName.c_str(), m_nAccessRight);
    return FALSE;
  }
  const CString trCode = m_pFormCtrl->GetTrCode();
  // The menu manager is asked for a number one higher than the property holds: a stored 1 is
  // checked as 2.
  return menu->HasRight(m_nAccessRight + 1, trCode) != 0;
}

// ---- painting ----

void CStdButtonCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !m_pBrushwright) return;
  // Pressed and normal exclude each other; focus and hover are added as flags, so a pressed button
  // can carry both as well.
  int state = (dis->itemState & ODS_SELECTED) ? BWS_PRESSED : BWS_NORMAL;
  if (dis->itemState & ODS_FOCUS) state |= BWS_FOCUSED;
  if (m_bHover) state |= BWS_HOT;

  CRect item(dis->rcItem);
  CMemDC dc(CDC::FromHandle(dis->hDC), &item);
  CFont* oldFont = dc.SelectObject(m_ZoomFont.GetFont());
  const COLORREF corner = m_pFormCtrl ? m_pFormCtrl->GetBackColor() : m_BackColor.GetColor();
  m_pBrushwright->DrawButton(&dc, &item, m_BackColor.GetColor(), 0, corner, state);
  // Asks the window and not m_bEnable, because a refused access right disables the window while
  // Enable is still on.
  dc.SetTextColor(IsWindowEnabled() ? m_ForeColor.GetColor() : kDisabledText);
  DrawImageAndText(&dc, item, AlignFormat(m_nAlign) | DT_SINGLELINE | DT_VCENTER, state);
  if (oldFont) dc.SelectObject(oldFont);
}

void CStdButtonCtrl::DrawImageAndText(CDC* dc, const CRect& item, UINT format, int state) {
  CRect r = item;
  if (m_Image.IsEmpty()) {
    m_pBrushwright->DrawTextTransparent(dc, &r, m_strText, format, state);
    return;
  }
  // A pressed button moves its icon or centred picture one pixel right and down.
  const int shift = (state & BWS_PRESSED) ? 1 : 0;
  const int width = m_Image.GetWidth();
  const int height = m_Image.GetHeight();
  switch (m_nImageDrawType) {
    case DRAW_ICON:
      // With a 16 by 16 icon in an item 30 high, starting at 0, the icon covers 3 to 19 across and
      // starts 7 down, and the text area begins at 21.
      r.left += width + kIconGap;
      m_pBrushwright->DrawTextTransparent(dc, &r, m_strText, format, state);
      m_Image.Draw(dc, item.left + kIconLeft + shift, item.top + (item.Height() - height) / 2 + shift);
      m_pBrushwright->DrawTextTransparent(dc, &r, m_strText, format, state);
      break;
    case DRAW_CENTER:
      // A 40 by 20 picture in a 100 by 30 item lands at 30, 5, or at 31, 6 while pressed. The text
      // is drawn afterwards, so it lies over the picture.
      m_Image.Draw(dc, item.left + (item.Width() - width) / 2 + shift, item.top + (item.Height() - height) / 2 + shift);
      m_pBrushwright->DrawTextTransparent(dc, &r, m_strText, format, state);
      break;
    case DRAW_STRETCH:
      // The picture fills the whole item, so the pressed shift is not applied to it.
      m_Image.Stretch(dc, item.left, item.top, item.Width(), item.Height());
      m_pBrushwright->DrawTextTransparent(dc, &r, m_strText, format, state);
      break;
    default: break;  // an unknown draw type shows neither picture nor text
  }
}

// ---- messages ----

BOOL CStdButtonCtrl::PreTranslateMessage(MSG* msg) {
  // A quick second click counts as a click, not as a double click.
  if (msg && msg->hwnd == m_hWnd) {
    // The message is changed in place before it is dispatched, so the window procedure sees an
    // ordinary press.
    switch (msg->message) {
      case WM_LBUTTONDBLCLK: msg->message = WM_LBUTTONDOWN; break;
      case WM_MBUTTONDBLCLK: msg->message = WM_MBUTTONDOWN; break;
      case WM_RBUTTONDBLCLK: msg->message = WM_RBUTTONDOWN; break;
      default: break;
    }
  }
  return CButton::PreTranslateMessage(msg);
}

LRESULT CStdButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      // Enter fires OnClick from here, while mouse clicks arrive as BN_CLICKED in OnChildNotify.
      // The key still goes on to CButton.
      if (wParam == VK_RETURN) EventCall("OnClick", nullptr, "");
      break;
    case WM_MOUSEMOVE:
      // Repaints on the first move over the button and not on every later one.
      if (!m_bHover) {
        m_bHover = TRUE;
        Invalidate(TRUE);
        // The platform reports leaving once per request, so tracking is requested again on the
        // first move after a leave. Without it m_bHover would stay set and the button would keep
        // its hot look.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
      }
      break;
    case WM_MOUSELEAVE:
      m_bHover = FALSE;
      Invalidate(TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;  // DrawItem paints every pixel
    default: break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

// The parent's notifications are handed back to the control here. Returning TRUE marks a click as
// handled, so the parent does not process it too. Other messages, requests to draw among them, go
// on to CButton.
BOOL CStdButtonCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    EventCall("OnClick", nullptr, "");
    if (result) *result = 0;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}
