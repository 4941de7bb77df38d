// The "Button" window class: push, check, radio, group and owner-drawn buttons.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/button.h"
#include "stdctl_classes.h"
#include "stdctl_support.h"

namespace orvex::controls {

namespace {

constexpr int kGap = 4;  // between a check box or radio circle and its label

// State for one button window. Mouse and keyboard handlers change the flags through SetPushed and
// end a completed press in Clicked; painting only reads the flags and the window style. Calls that
// send messages can run code that destroys the window, so the handlers test m_dead after such
// calls before touching members again.
class ButtonControl : public ControlBase {
 public:
  ButtonControl(HWND hwnd, const CREATESTRUCT*) : m_hwnd(hwnd) {}
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (ButtonControl::*)(WPARAM, LPARAM);

  // Read from the window each time rather than cached, so a style changed by BM_SETSTYLE or
  // SetWindowLongPtr takes effect at once.
  UINT Type() const { return StyleOf(m_hwnd) & BS_TYPEMASK; }
  bool IsCheck() const {
    UINT t = Type();
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
  }
  bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
  bool IsGroupBox() const { return Type() == BS_GROUPBOX; }
  bool IsOwnerDraw() const { return Type() == BS_OWNERDRAW; }
  // True for whatever is neither a check box nor a radio button, and for those too when they have
  // BS_PUSHLIKE.
  bool LooksPushed() const { return (StyleOf(m_hwnd) & BS_PUSHLIKE) || !(IsCheck() || IsRadio()); }
  // Collects the reasons for repainting until Paint resets them, because several changes can share
  // one WM_PAINT and an owner-drawn button passes them on to its parent.
  void Redraw(UINT action = ODA_DRAWENTIRE) {
    m_action |= action;
    ::InvalidateRect(m_hwnd, nullptr, FALSE);
  }
  void SetPushed(bool pushed);
  void Clicked();
  void ClearGroup();

  LRESULT OnNcHitTest(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnPaint(WPARAM, LPARAM);
  // Reports the background as erased, so no brush is painted ahead of WM_PAINT, which would make
  // the button flicker.
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnRedraw(WPARAM, LPARAM) {
    Redraw();
    return 0;
  }
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnKeyUp(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM);
  LRESULT OnGetCheck(WPARAM, LPARAM);
  LRESULT OnSetCheck(WPARAM, LPARAM);
  LRESULT OnGetState(WPARAM, LPARAM);
  LRESULT OnSetState(WPARAM, LPARAM);
  LRESULT OnSetStyle(WPARAM, LPARAM);
  LRESULT OnClick(WPARAM, LPARAM);
  LRESULT OnGetImage(WPARAM, LPARAM);
  LRESULT OnSetImage(WPARAM, LPARAM);

  void Paint(HDC dc);
  void PaintOwnerDrawn(HDC dc, const RECT& client);
  void PaintPush(HDC dc, const RECT& client);
  void PaintCheck(HDC dc, const RECT& client);
  void PaintGroupBox(HDC dc, const RECT& client);
  void PaintLabel(HDC dc, RECT area, UINT format, bool focusRect);
  void PaintRadio(HDC dc, const RECT& box, bool checked, bool sunkenFace);

  HWND m_hwnd;
  // Borrowed from whoever sent WM_SETFONT and not deleted here; while it is null, FontOr chooses
  // the font.
  HFONT m_font = nullptr;
  // One of BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE, that is 0 to 2; Clicked counts
  // through them in this order.
  int m_check = BST_UNCHECKED;
  // Whether the button is drawn held down at the moment. During a mouse press it goes off and on
  // as the pointer leaves and re-enters, while m_tracking stays set.
  bool m_pushed = false;
  bool m_focused = false;
  // A mouse press is under way and has captured the mouse. m_spaceDown is the same for a press of
  // the space bar.
  bool m_tracking = false;
  bool m_spaceDown = false;
  UINT m_action = ODA_DRAWENTIRE;
  // Owned by the sender of BM_SETIMAGE, who gets the previous handle back when setting a new one.
  HBITMAP m_bitmap = nullptr;
  HICON m_icon = nullptr;
};

bool ButtonControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Built once and shared by all buttons, as it holds member pointers and no window state.
  // WM_PRINTCLIENT shares the paint handler, so printing and screen drawing look alike.
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_NCHITTEST, &ButtonControl::OnNcHitTest},
      {WM_SETTEXT, &ButtonControl::OnSetText},
      {WM_SETFONT, &ButtonControl::OnSetFont},
      {WM_GETFONT, &ButtonControl::OnGetFont},
      {WM_PAINT, &ButtonControl::OnPaint},
      {WM_PRINTCLIENT, &ButtonControl::OnPaint},
      {WM_ERASEBKGND, &ButtonControl::OnEraseBkgnd},
      {WM_ENABLE, &ButtonControl::OnRedraw},
      {WM_STYLECHANGED, &ButtonControl::OnRedraw},
      {WM_SIZE, &ButtonControl::OnRedraw},
      {WM_SETFOCUS, &ButtonControl::OnSetFocus},
      {WM_KILLFOCUS, &ButtonControl::OnKillFocus},
      {WM_LBUTTONDOWN, &ButtonControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &ButtonControl::OnLButtonDblClk},
      {WM_MOUSEMOVE, &ButtonControl::OnMouseMove},
      {WM_LBUTTONUP, &ButtonControl::OnLButtonUp},
      {WM_CAPTURECHANGED, &ButtonControl::OnCaptureChanged},
      {WM_KEYDOWN, &ButtonControl::OnKeyDown},
      {WM_KEYUP, &ButtonControl::OnKeyUp},
      {WM_GETDLGCODE, &ButtonControl::OnGetDlgCode},
      {BM_GETCHECK, &ButtonControl::OnGetCheck},
      {BM_SETCHECK, &ButtonControl::OnSetCheck},
      {BM_GETSTATE, &ButtonControl::OnGetState},
      {BM_SETSTATE, &ButtonControl::OnSetState},
      {BM_SETSTYLE, &ButtonControl::OnSetStyle},
      {BM_CLICK, &ButtonControl::OnClick},
      {BM_GETIMAGE, &ButtonControl::OnGetImage},
      {BM_SETIMAGE, &ButtonControl::OnSetImage},
  };
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

// ---- State ---------------------------------------------------------------------------------

void ButtonControl::SetPushed(bool pushed) {
  // Leaving early when nothing changes keeps mouse moves during a press from repainting the button
  // each time.
  if (m_pushed == pushed) return;
  m_pushed = pushed;
  Redraw(ODA_SELECT);
}

// A completed click: automatic kinds change their own state before the parent hears of it.
void ButtonControl::Clicked() {
  // Types without a case, such as BS_CHECKBOX and BS_RADIOBUTTON, keep their state here: their
  // parent is told of the click and sets the check itself.
  switch (Type()) {
    case BS_AUTOCHECKBOX: m_check = m_check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED; break;
    // Goes from unchecked to checked to indeterminate and back: 0, 1, 2, 0.
    case BS_AUTO3STATE: m_check = (m_check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      m_check = BST_CHECKED;
      ClearGroup();
      // ClearGroup sends messages to other windows, whose code may have destroyed this button
      // meanwhile.
      if (m_dead) return;
      break;
  }
  Redraw();
  // Comes last because the parent may destroy the button while handling the click; no member is
  // touched afterwards.
  Notify(m_hwnd, BN_CLICKED);
}

// Unchecks the other radio buttons of this button's group: the siblings from the nearest
// WS_GROUP at or before it up to the next WS_GROUP.
void ButtonControl::ClearGroup() {
  HWND first = m_hwnd;
  // For siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A and collects A,
  // B and C; A and B are then unchecked. Without any WS_GROUP before it, the group starts at the
  // first sibling.
  while (!(StyleOf(first) & WS_GROUP)) {
    HWND prev = ::GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  // The list is complete before any message goes out, since a handler might reorder or destroy
  // siblings during the walk.
  std::vector<HWND> group{first};
  for (HWND next = ::GetWindow(first, GW_HWNDNEXT); next && !(StyleOf(next) & WS_GROUP); next = ::GetWindow(next, GW_HWNDNEXT))
    group.push_back(next);
  for (HWND other : group) {
    if (other == m_hwnd) continue;
    // Asks the window what it is instead of checking its class, so any control answering
    // DLGC_RADIOBUTTON takes part. BM_SETCHECK does not call ClearGroup, so unchecking does not
    // spread further.
    if (::SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) ::SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT ButtonControl::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
  // A group box lets the mouse through to what lies under it.
  if (IsGroupBox()) return HTTRANSPARENT;
  return ::DefWindowProc(m_hwnd, WM_NCHITTEST, wParam, lParam);
}

LRESULT ButtonControl::OnSetText(WPARAM wParam, LPARAM lParam) {
  // The default procedure stores the text; the painters fetch it from the window, so the redraw
  // has to follow.
  LRESULT r = ::DefWindowProc(m_hwnd, WM_SETTEXT, wParam, lParam);
  Redraw();
  return r;
}

LRESULT ButtonControl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_font = reinterpret_cast<HFONT>(wParam);
  if (lParam) Redraw();
  return 0;
}

LRESULT ButtonControl::OnPaint(WPARAM wParam, LPARAM) {
  // For WM_PRINTCLIENT, wParam carries the device context to draw into.
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

LRESULT ButtonControl::OnSetFocus(WPARAM, LPARAM) {
  m_focused = true;
  Redraw(ODA_FOCUS);
  // The parent hears of focus changes only with BS_NOTIFY, and only after the button's own state
  // is settled.
  if (StyleOf(m_hwnd) & BS_NOTIFY) Notify(m_hwnd, BN_SETFOCUS);
  return 0;
}

LRESULT ButtonControl::OnKillFocus(WPARAM, LPARAM) {
  m_focused = false;
  // Losing the focus cancels a press of the space bar without a click, since the key-up will go to
  // another window.
  if (m_spaceDown) {
    m_spaceDown = false;
    SetPushed(false);
  }
  Redraw(ODA_FOCUS);
  if (StyleOf(m_hwnd) & BS_NOTIFY) Notify(m_hwnd, BN_KILLFOCUS);
  return 0;
}

LRESULT ButtonControl::OnLButtonDown(WPARAM, LPARAM) {
  if (IsGroupBox()) return 0;
  // Moving the focus runs handlers in other windows, and one of them may destroy this button,
  // hence the test on the next line.
  if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  if (m_dead) return 0;
  // With the mouse captured, moves and the release arrive even outside the window, which
  // OnMouseMove and OnLButtonUp need to follow the press to its end.
  m_tracking = true;
  ::SetCapture(m_hwnd);
  SetPushed(true);
  return 0;
}

// Radio and owner-drawn buttons (and any with BS_NOTIFY) report the double click; the second
// press then counts as a press, so push buttons see two clicks.
LRESULT ButtonControl::OnLButtonDblClk(WPARAM wParam, LPARAM lParam) {
  if (IsRadio() || IsOwnerDraw() || Type() == BS_USERBUTTON || (StyleOf(m_hwnd) & BS_NOTIFY)) {
    Notify(m_hwnd, BN_DOUBLECLICKED);
    // The parent may have destroyed the button in answer to the double click.
    if (m_dead) return 0;
  }
  return OnLButtonDown(wParam, lParam);
}

LRESULT ButtonControl::OnMouseMove(WPARAM, LPARAM lParam) {
  if (!m_tracking) return 0;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // The coordinates are read as signed, because a captured mouse can be left of or above the
  // client area. Dragging out raises the button and dragging back presses it again.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  SetPushed(::PtInRect(&client, pt) != FALSE);
  return 0;
}

LRESULT ButtonControl::OnLButtonUp(WPARAM, LPARAM lParam) {
  if (!m_tracking) return 0;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Decided before SetPushed(false) below clears the flag. A release outside the button ends the
  // press without a click.
  bool inside = m_pushed && ::PtInRect(&client, pt);
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight back to this window;
  // OnCaptureChanged then finds no press to cancel.
  m_tracking = false;
  if (::GetCapture() == m_hwnd) ::ReleaseCapture();
  SetPushed(false);
  if (inside) Clicked();
  return 0;
}

LRESULT ButtonControl::OnCaptureChanged(WPARAM, LPARAM) {
  // Another window took the mouse in the middle of a press, so the press is dropped and no click
  // is reported.
  if (m_tracking) {
    m_tracking = false;
    SetPushed(false);
  }
  return 0;
}

LRESULT ButtonControl::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  // Bit 30 is set when the key was already down, which marks auto-repeat; only the first key-down
  // starts a press.
  bool repeat = (lParam & (1L << 30)) != 0;
  if (wParam != VK_SPACE || repeat || IsGroupBox()) return 0;
  m_spaceDown = true;
  SetPushed(true);
  return 0;
}

LRESULT ButtonControl::OnKeyUp(WPARAM wParam, LPARAM) {
  if (wParam != VK_SPACE || !m_spaceDown) return 0;
  m_spaceDown = false;
  // Saved before the button is raised. If something else raised it while the key was down, such as
  // BM_SETSTATE, releasing the key does not click.
  bool pushed = m_pushed;
  SetPushed(false);
  if (pushed) Clicked();
  return 0;
}

LRESULT ButtonControl::OnGetDlgCode(WPARAM, LPARAM) {
  // Dialogs use these codes to find the default button and to treat radio buttons as a group;
  // ClearGroup depends on the radio code as well.
  switch (Type()) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
  }
  return DLGC_BUTTON;
}

LRESULT ButtonControl::OnGetCheck(WPARAM, LPARAM) {
  if (IsCheck() || IsRadio()) return m_check;
  return BST_UNCHECKED;
}

LRESULT ButtonControl::OnSetCheck(WPARAM wParam, LPARAM) {
  if (!(IsCheck() || IsRadio())) return 0;
  bool threeState = Type() == BS_3STATE || Type() == BS_AUTO3STATE;
  // Three-state kinds cap the value, so 5 becomes BST_INDETERMINATE; the others take any nonzero
  // value as checked. The parent is not notified, as this is no click.
  int check = threeState ? static_cast<int>(std::min<WPARAM>(wParam, BST_INDETERMINATE)) : (wParam ? BST_CHECKED : BST_UNCHECKED);
  if (check != m_check) {
    m_check = check;
    Redraw();
  }
  return 0;
}

LRESULT ButtonControl::OnGetState(WPARAM, LPARAM) {
  // The check state fills the low bits and the flags are added above it: a checked box held down
  // with the focus gives 1 + 4 + 8 = 13.
  LRESULT state = (IsCheck() || IsRadio()) ? m_check : 0;
  if (m_pushed) state |= BST_PUSHED;
  if (m_focused) state |= BST_FOCUS;
  return state;
}

LRESULT ButtonControl::OnSetState(WPARAM wParam, LPARAM) {
  // Changes the look only; no click follows when the state is taken back.
  SetPushed(wParam != 0);
  return 0;
}

// The type is replaced; other button flags given are added, so a dialog moving its default
// button (BS_PUSHBUTTON <-> BS_DEFPUSHBUTTON) keeps flags such as BS_MULTILINE.
LRESULT ButtonControl::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  DWORD style = StyleOf(m_hwnd);
  // LOWORD keeps the window style bits in the upper half out of reach. A multi-line default
  // button, 0x2001, given BS_PUSHBUTTON (0) becomes 0x2000. Flags outside the type can be added
  // this way but not removed.
  DWORD next = (style & ~static_cast<DWORD>(BS_TYPEMASK)) | LOWORD(wParam);
  if (next != style) ::SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  if (lParam) Redraw();
  return 0;
}

LRESULT ButtonControl::OnClick(WPARAM, LPARAM) {
  // Goes through the ordinary mouse messages, so focus, pushing and Clicked run as for a real
  // click. Both are sent at point (0, 0), which lies inside any client area that is not empty.
  if (!::IsWindowEnabled(m_hwnd) || IsGroupBox()) return 0;
  ::SendMessage(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  // The focus change during the button-down may have destroyed the window.
  if (m_dead) return 0;
  ::SendMessage(m_hwnd, WM_LBUTTONUP, 0, 0);
  return 0;
}

LRESULT ButtonControl::OnGetImage(WPARAM wParam, LPARAM) {
  return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap) : reinterpret_cast<LRESULT>(m_icon);
}

LRESULT ButtonControl::OnSetImage(WPARAM wParam, LPARAM lParam) {
  // The previous handle goes back to the caller, who still owns it and can free it.
  LRESULT old = OnGetImage(wParam, 0);
  if (wParam == IMAGE_BITMAP) m_bitmap = reinterpret_cast<HBITMAP>(lParam);
  else if (wParam == IMAGE_ICON) m_icon = reinterpret_cast<HICON>(lParam);
  Redraw();
  return old;
}

// ---- Painting ------------------------------------------------------------------------------

void ButtonControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  // The font is selected once here for all the painters, and the old one is restored afterwards
  // because the device context belongs to the caller.
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  if (IsOwnerDraw()) PaintOwnerDrawn(dc, client);
  else if (IsGroupBox()) PaintGroupBox(dc, client);
  else if (LooksPushed()) PaintPush(dc, client);
  else PaintCheck(dc, client);
  ::SelectObject(dc, oldFont);
  // Later repaints then report only what has changed since this one.
  m_action = 0;
}

void ButtonControl::PaintOwnerDrawn(HDC dc, const RECT& client) {
  UINT state = 0;
  if (m_pushed) state |= ODS_SELECTED;
  if (m_focused) state |= ODS_FOCUS;
  if (!::IsWindowEnabled(m_hwnd)) state |= ODS_DISABLED;
  // No recorded reason means the paint came from outside, for example from the window being
  // uncovered, so the whole item is drawn. A full draw also replaces narrower actions collected
  // with it.
  UINT action = m_action ? m_action : ODA_DRAWENTIRE;
  if (action & ODA_DRAWENTIRE) action = ODA_DRAWENTIRE;
  DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(ControlId(m_hwnd)), 0, action, state, m_hwnd, dc, client, 0};
  // Sent and not posted: the structure lives on this stack frame and must be used before the call
  // returns.
  if (HWND parent = ::GetParent(m_hwnd)) ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void ButtonControl::PaintPush(HDC dc, const RECT& client) {
  AskColors(m_hwnd, dc, WM_CTLCOLORBTN);  // asked as buttons always ask; the face keeps the theme
  DWORD style = StyleOf(m_hwnd);
  // A push-like check box or radio button stays down as long as it is checked or indeterminate,
  // not just while held.
  bool pushed = m_pushed || ((style & BS_PUSHLIKE) && m_check != BST_UNCHECKED);
  bool isDefault = Type() == BS_DEFPUSHBUTTON;
  RECT r = client;
  // The default button's dark frame takes one pixel on each side, and the button itself is drawn
  // inside what is left.
  if (isDefault) {
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOWFRAME));
    ::InflateRect(&r, -1, -1);
  }
  if (style & BS_FLAT) {
    ::FillRect(dc, &r, ::GetSysColorBrush(pushed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOWFRAME));
  } else if (pushed) {
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  RECT content = r;
  ::InflateRect(&content, -4, -3);
  // The content moves one pixel down and right with the face, which makes the press visible.
  if (pushed) ::OffsetRect(&content, 1, 1);
  if ((style & BS_BITMAP) && m_bitmap) {
    BITMAP bm{};
    ::GetObject(m_bitmap, sizeof(bm), &bm);
    HDC mem = ::CreateCompatibleDC(dc);
    // A bitmap can be selected into only one device context at a time, so the old one is put back
    // before the memory context is deleted.
    HGDIOBJ old = ::SelectObject(mem, m_bitmap);
    int x = (content.left + content.right - bm.bmWidth) / 2, y = (content.top + content.bottom - bm.bmHeight) / 2;
    ::BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
  } else {
    // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER likewise for top and bottom, so
    // the masked value has to be compared as a whole. With no bit set, a push button's text is
    // centred.
    UINT h = style & BS_CENTER, v = style & BS_VCENTER;
    UINT format = (h == BS_LEFT ? DT_LEFT : h == BS_RIGHT ? DT_RIGHT : DT_CENTER) |
                  (v == BS_TOP ? DT_TOP : v == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    PaintLabel(dc, content, format, false);
  }
  // Drawn around the whole face rather than the text, which is why PaintLabel was told to leave
  // the focus rectangle out.
  if (m_focused) {
    RECT focus = r;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(dc, &focus);
  }
}

void ButtonControl::PaintCheck(HDC dc, const RECT& client) {
  HBRUSH brush = AskColors(m_hwnd, dc, WM_CTLCOLORSTATIC);
  // The brush comes from AskColors. With WS_EX_TRANSPARENT the fill is skipped so that what lies
  // behind shows through.
  if (!(ExStyleOf(m_hwnd) & WS_EX_TRANSPARENT)) ::FillRect(dc, &client, brush);
  DWORD style = StyleOf(m_hwnd);
  int size = ::GetSystemMetrics(SM_CXMENUCHECK);
  bool boxRight = (style & BS_LEFTTEXT) != 0;
  UINT v = style & BS_VCENTER;
  // Centred, a box of 13 in a client height of 20 starts at (0 + 20 - 13) / 2 = 3.
  int top = v == BS_TOP ? client.top : v == BS_BOTTOM ? client.bottom - size : (client.top + client.bottom - size) / 2;
  // The right edge is a placeholder until the next line derives it from the left one.
  RECT box{boxRight ? client.right - size : client.left, top, 0, top + size};
  box.right = box.left + size;
  bool disabled = !::IsWindowEnabled(m_hwnd);
  if (IsRadio()) {
    PaintRadio(dc, box, m_check == BST_CHECKED, m_pushed || disabled);
  } else {
    UINT state = DFCS_BUTTONCHECK;
    if (m_check == BST_CHECKED) state |= DFCS_CHECKED;
    // The indeterminate state is a check mark drawn greyed and sunken, to tell it from a plain
    // check.
    if (m_check == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_INACTIVE | DFCS_PUSHED;
    if (m_pushed) state |= DFCS_PUSHED;
    if (disabled) state |= DFCS_INACTIVE;
    ::DrawFrameControl(dc, &box, DFC_BUTTON, state);
  }
  RECT label = client;
  if (boxRight) label.right = box.left - kGap;
  else label.left = box.right + kGap;
  // Unlike on push buttons, text without an alignment bit goes to the left, next to the box.
  UINT h = style & BS_CENTER;
  UINT format = (h == BS_RIGHT ? DT_RIGHT : h == BS_CENTER ? DT_CENTER : DT_LEFT) |
                (v == BS_TOP ? DT_TOP : v == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER);
  PaintLabel(dc, label, format, m_focused);
}

void ButtonControl::PaintRadio(HDC dc, const RECT& box, bool checked, bool sunkenFace) {
  // One less than the box, because GDI leaves out the right and bottom edges and the calls below
  // add the pixel back: a box of 13 gives size 12 and a circle spanning 0 to 12.
  int size = std::min(box.right - box.left, box.bottom - box.top) - 1;
  RECT r{box.left, box.top, box.left + size, box.top + size};
  // Without a pen the ellipse paints only the face; the rings below supply the outline.
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(sunkenFace ? COLOR_BTNFACE : COLOR_WINDOW));
  ::Ellipse(dc, r.left, r.top, r.right + 1, r.bottom + 1);
  // Two rings, dark above-left and light below-right, as the classic round button is drawn.
  struct Ring {
    int inset;
    int upper, lower;
  } rings[] = {{0, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {1, COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
  for (const Ring& ring : rings) {
    RECT e = r;
    ::InflateRect(&e, -ring.inset, -ring.inset);
    // GDI draws arcs counter-clockwise by default, so the first runs from top right over the upper
    // left to bottom left, and the second completes the circle. The null pen is selected again
    // before the two pens are deleted, as a selected object must not be.
    HPEN upper = ::CreatePen(PS_SOLID, 1, ::GetSysColor(ring.upper));
    HPEN lower = ::CreatePen(PS_SOLID, 1, ::GetSysColor(ring.lower));
    ::SelectObject(dc, upper);
    ::Arc(dc, e.left, e.top, e.right + 1, e.bottom + 1, e.right, e.top, e.left, e.bottom);
    ::SelectObject(dc, lower);
    ::Arc(dc, e.left, e.top, e.right + 1, e.bottom + 1, e.left, e.bottom, e.right, e.top);
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::DeleteObject(upper);
    ::DeleteObject(lower);
  }
  if (checked) {
    // For size 12 the centre is 6 and the dot's rectangle runs from 4 to 9.
    int c = size / 2;
    HBRUSH dot = ::CreateSolidBrush(::GetSysColor(::IsWindowEnabled(m_hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    ::SelectObject(dc, dot);
    ::Ellipse(dc, r.left + c - 2, r.top + c - 2, r.left + c + 3, r.top + c + 3);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(dot);
  }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
}

void ButtonControl::PaintGroupBox(HDC dc, const RECT& client) {
  HBRUSH brush = AskColors(m_hwnd, dc, WM_CTLCOLORSTATIC);
  int textHeight = LineHeightOf(m_font);
  RECT frame = client;
  // Lowers the top edge to the middle of the caption line: a line height of 16 puts it 8 pixels
  // down.
  frame.top += textHeight / 2;
  ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  int length = ::GetWindowTextLength(m_hwnd);
  // Without a caption the frame line stays unbroken.
  if (length == 0) return;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  // The buffer has one extra byte for the terminator; resizing to the copied length drops it again
  // and also covers a text that came out shorter than announced.
  text.resize(static_cast<size_t>(::GetWindowText(m_hwnd, text.data(), length + 1)));
  RECT label{client.left + 8, client.top, client.right - 8, client.top + textHeight};
  ::DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_CALCRECT);
  ::InflateRect(&label, 2, 0);
  // The text sits on the frame line, over a patch of the background colour.
  if (!(ExStyleOf(m_hwnd) & WS_EX_TRANSPARENT)) ::FillRect(dc, &label, brush);
  ::InflateRect(&label, -2, 0);
  PaintLabel(dc, label, DT_LEFT | DT_TOP, false);
}

void ButtonControl::PaintLabel(HDC dc, RECT area, UINT format, bool focusRect) {
  int length = ::GetWindowTextLength(m_hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(m_hwnd, text.data(), length + 1)));
  format |= (StyleOf(m_hwnd) & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  if (!(format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
    // DrawText centres single lines only: place a wrapped block by its measured height.
    RECT measured = area;
    ::DrawText(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
    // In a room of 60, a block 30 high moves down by 15 when centred and by 30 at the bottom.
    int height = measured.bottom - measured.top, room = area.bottom - area.top;
    area.top += (format & DT_BOTTOM) ? room - height : (room - height) / 2;
  }
  ::SetBkMode(dc, TRANSPARENT);
  if (::IsWindowEnabled(m_hwnd)) ::DrawText(dc, text.c_str(), -1, &area, format);
  else DrawDisabledText(dc, text.c_str(), -1, &area, format);
  if (!focusRect || text.empty()) return;
  // Measuring gives a rectangle at the top left of the area, so the lines below move it to where
  // the text was drawn: text 40 wide, centred in 100, shifts by 30. A wrapped block needs no
  // vertical shift, since area.top was already moved.
  RECT bounds = area;
  ::DrawText(dc, text.c_str(), -1, &bounds, format | DT_CALCRECT);
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (format & DT_CENTER) ::OffsetRect(&bounds, (area.right - area.left - width) / 2, 0);
  if (format & DT_RIGHT) ::OffsetRect(&bounds, area.right - area.left - width, 0);
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) ::OffsetRect(&bounds, 0, (area.bottom - area.top - height) / 2);
  ::InflateRect(&bounds, 1, 1);
  // Keeps the focus rectangle from running past the label's area when the text is too long for it,
  // with the same one-pixel margin as the text bounds.
  RECT limit = area;
  ::InflateRect(&limit, 1, 1);
  ::IntersectRect(&bounds, &bounds, &limit);
  ::DrawFocusRect(dc, &bounds);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ButtonControl>(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is needed for Windows to send WM_LBUTTONDBLCLK at all; without it OnLButtonDblClk
// would not run and BN_DOUBLECLICKED would not be reported.
void RegisterButtonClass() { RegisterControlClass(WC_BUTTON, ButtonProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls
