/*
 * Shows a one-line popup text near a point of its owner window without taking the focus. Create
 * makes the window hidden and with zero size; the setters store what is read later, and
 * MoveHintWindow computes the size and place and shows it. OnPaint draws the stored text with the
 * stored font and colors. Font and owner are held as plain pointers, so both must stay alive while
 * the hint uses them.
 */
#include "UGHint.h"

#include <algorithm>

#include "UGDefs.h"

IMPLEMENT_DYNAMIC(CUGHint, CWnd)

namespace {

constexpr const char* kClassName = "HintWnd";

bool Register(HBRUSH background) {
  WNDCLASS existing{};
  // A class that already exists is kept as it is, so the brush passed in then has no effect.
  if (::GetClassInfo(nullptr, kClassName, &existing)) return true;
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hbrBackground = background ? background : ::GetSysColorBrush(COLOR_INFOBK);
  wc.lpszClassName = kClassName;
  return ::RegisterClass(&wc) != 0;
}

}  // namespace

int CUGHint::Create(CWnd* owner, HBRUSH background) {
  m_owner = owner;
  if (!Register(background)) return 0;
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                owner ? owner->m_hWnd : nullptr, nullptr))
    return 0;
  m_textColor = RGB(0, 0, 0);
  m_backColor = RGB(255, 255, 224);
  m_windowAlign = m_textAlign = 1;
  CDC* dc = GetDC();
  if (dc) {
    m_lineHeight = dc->GetTextExtent("X").cy;
    ReleaseDC(dc);
  }
  return 1;
}

int CUGHint::SetFont(CFont* font) {
  m_font = font;
  CDC* dc = m_hWnd ? GetDC() : nullptr;
  if (dc) {
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    // MoveHintWindow takes this as the whole window height: a text 13 pixels high gives a hint of
    // 16.
    m_lineHeight = dc->GetTextExtent("Xy").cy + 3;
    if (old) dc->SelectObject(old);
    ReleaseDC(dc);
  }
  return 0;
}

int CUGHint::SetWindowAlign(int align) {
  m_windowAlign = align;
  return 0;
}

int CUGHint::SetTextAlign(int align) {
  m_textAlign = align;
  return 0;
}

int CUGHint::SetTextColor(COLORREF color) {
  m_textColor = color;
  return 0;
}

int CUGHint::SetBackColor(COLORREF color) {
  m_backColor = color;
  return 0;
}

int CUGHint::SetText(const char* text, int update) {
  m_text = text ? text : "";
  if (update && m_hWnd) Invalidate();
  return 0;
}

int CUGHint::TextWidth() {
  CDC* dc = m_hWnd ? GetDC() : nullptr;
  if (!dc) return 0;
  CFont* old = m_font ? dc->SelectObject(m_font) : nullptr;
  const int width = dc->GetTextExtent(m_text).cx;
  if (old) dc->SelectObject(old);
  ReleaseDC(dc);
  return width;
}

// The point is in the owner's client coordinates, and m_windowAlign says which part of the hint
// lies on it. With x 100 and width 40, centering starts the hint at 80 and right alignment at 60.
int CUGHint::MoveHintWindow(int x, int y, int width) {
  if (!m_hWnd) return 0;
  width = std::max(width, TextWidth() + 4);
  const int height = m_lineHeight;
  int left = x, top = y;
  if (m_windowAlign & UG_ALIGNCENTER)
    left = x - width / 2;
  else if (m_windowAlign & UG_ALIGNRIGHT)
    left = x - width;
  if (m_windowAlign & UG_ALIGNVCENTER)
    top = y - height / 2;
  else if (m_windowAlign & UG_ALIGNBOTTOM)
    top = y - height;
  CRect area(0, 0, 0, 0);
  if (m_owner && m_owner->m_hWnd) m_owner->GetClientRect(&area);
  // The outer max wins when the hint does not fit: width 300 in an area from 0 to 200 first gives
  // at most -100, then 0, so the start of the hint stays in view.
  left = std::max(std::min<int>(left, area.right - width), static_cast<int>(area.left));
  top = std::max(std::min<int>(top, area.bottom - height), static_cast<int>(area.top));
  CRect rect(left, top, left + width, top + height);
  if (m_owner && m_owner->m_hWnd) m_owner->ClientToScreen(&rect);
  // The window is hidden while it moves, and SW_SHOWNA shows it again without activating it, so
  // the focus stays where it was.
  ShowWindow(SW_HIDE);
  MoveWindow(&rect, TRUE);
  ShowWindow(SW_SHOWNA);
  UpdateWindow();
  return 0;
}

int CUGHint::Show() {
  if (m_hWnd && !IsWindowVisible()) ShowWindow(SW_SHOWNA);
  return 0;
}

int CUGHint::Hide() {
  if (m_hWnd) ShowWindow(SW_HIDE);
  return 0;
}

void CUGHint::OnPaint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  if (!dc) return;
  CRect client;
  GetClientRect(&client);
  CFont* old = m_font ? dc->SelectObject(m_font) : nullptr;
  dc->SetTextColor(m_textColor);
  dc->SetBkColor(m_backColor);
  dc->SetBkMode(OPAQUE);
  dc->FillSolidRect(&client, m_backColor);
  dc->DrawText(m_text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) dc->SelectObject(old);
  EndPaint(&ps);
}
