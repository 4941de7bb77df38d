// The message box on screen: icon, text and the buttons of its type in a small dialog window,
// run in its own modal loop; installed as the window system's box. Also the modal loop that
// boxes and common dialogs share.
#include <algorithm>
#include <cstring>

#include "messagebox_internal.h"
#include "platform/dialogtemplate.h"
#include "platform/modality.h"
#include "platform/stdcontrols.h"
#include "platform/workarea.h"

namespace orvex::modal {

// Creates one visible child control in the shared UI font. The id travels in the menu argument,
// which is where a child window keeps it. Returns null if creation fails.
HWND Control(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h,
             DWORD ex) {
  HWND c = CreateWindowEx(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (c) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
  return c;
}

// Width and height are the client area; caption and borders are added here. The window starts
// hidden and Run shows it. *next receives the replaced procedure, which proc must call for
// messages it doesn't handle, and is written only on success.
HWND CreateFrame(const char* title, int width, int height, HWND owner, void* data, WNDPROC proc, WNDPROC* next) {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) GetWindowRect(owner, &area);
  // Centres over the owner, or over the screen without one: an owner spanning 100 to 900 and a
  // frame 300 wide give a left edge of 100 + (800 - 300) / 2 = 350.
  HWND hwnd = CreateWindowEx(WS_EX_DLGMODALFRAME, WC_DIALOG, title, style, area.left + (area.right - area.left - w) / 2,
                             area.top + (area.bottom - area.top - h) / 2, w, h, owner, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
  // Data goes in before the procedure is swapped, so proc can find it from its first message. The
  // dialog class reserves the extra window bytes that DWLP_USER addresses.
  SetWindowLongPtr(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
  *next = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  return hwnd;
}

// True means nobody will answer: the run is unattended and no action is queued. The question has
// then already been reported, so the caller should not open its window.
bool Unanswerable(const ModalQuestion& question) {
  if (!orvex::Unattended() || orvex::ActionQueued()) return false;
  orvex::ReportUnanswered(question);
  return true;
}

// Measures on the screen DC because the box doesn't exist yet. The width comes back smaller for
// short text, and larger than asked if a single word doesn't fit.
SIZE TextSize(const CString& text, int width) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, UiFont());
  RECT r{0, 0, width, 0};
  // Apart from DT_CALCRECT these flags must match DrawBoxText, or the text would wrap differently
  // from the space measured for it.
  DrawText(dc, text, -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void DrawBoxText(HDC dc, const CString& text, const RECT& rect) {
  HGDIOBJ old = SelectObject(dc, UiFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT t = rect;
  DrawText(dc, text, -1, &t, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
}

// Like CreateFrame, but fitted to the work area. A given point is the outer top left corner, not
// the client's; without one the box is centred.
HWND CreateBoxWindow(const CString& caption, int width, int height, DWORD exStyle, HWND owner, const POINT* at,
                     void* data, WNDPROC proc, WNDPROC* next) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const RECT size{0, 0, frame.right - frame.left, frame.bottom - frame.top};
  RECT placed;
  if (at) {
    placed = orvex::KeepInWorkArea(RECT{at->x, at->y, at->x + size.right, at->y + size.bottom});
  } else {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A hidden owner is no useful place to centre on, so the screen is used instead.
    if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
    placed = orvex::CentredInWorkArea(size, area);
  }
  HWND hwnd = CreateWindowEx(exStyle, WC_DIALOG, caption, style, placed.left, placed.top, placed.right - placed.left,
                             placed.bottom - placed.top, owner, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont()), FALSE);
  SetWindowLongPtr(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
  *next = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  return hwnd;
}

// Climbs to the top-level window, because Run disables the owner, and disabling only a child would
// leave the rest of its window usable. Null when no owner is given and this thread has no active
// window.
HWND OwnerFor(HWND owner) {
  HWND h = owner ? owner : GetActiveWindow();
  return h ? GetAncestor(h, GA_ROOT) : nullptr;
}

// Created on first use and shared by every caller, so nobody may delete it.
HFONT UiFont() {
  static HFONT font = [] {
    LOGFONT lf{};
    // A negative height asks for the character height in pixels, without internal leading.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "Tahoma");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

// Blocks until done() is true, the window is gone, or the wait is given up. Only the last calls
// cancel, which must leave a result for the caller. The window is hidden at the end, not
// destroyed; that stays with the caller.
void Run(HWND window, HWND owner, const ModalQuestion& question, const std::function<bool()>& done,
         const std::function<void()>& cancel) {
  const ModalScope modal(window);
  // An owner that was already disabled stays so afterwards; otherwise a nested box would re-enable
  // a window that an outer loop still holds.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  while (IsWindow(window) && !done()) {
    // Peeks without removing, so a waiting message is left for GetMessage. Only an empty queue
    // reaches the idle hook, which may act in place of a user.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      ModalIdle idle = OnModalIdle(window, question);
      // The action may have answered the question, so done() is tested again before GetMessage can
      // block.
      if (idle == ModalIdle::kActed) continue;
      if (idle == ModalIdle::kGiveUp) {
        cancel();
        break;
      }
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // WM_QUIT was consumed here, so it is posted again for the outer loop to end as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      cancel();
      break;
    }
    // Handles Tab, arrows, Enter and Escape, and dispatches what it takes, so such a message must
    // not be dispatched twice.
    if (IsDialogMessage(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Enabled before the box is hidden: Windows can't activate a disabled owner and would pass
  // activation to some other window.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(window)) ShowWindow(window, SW_HIDE);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
}

}  // namespace orvex::modal

namespace {

// Layout sizes in client pixels; kMargin also separates icon, text and button row.
constexpr int kMargin = 11;
constexpr int kIcon = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;

struct Button {
  int id;
  const char* text;
};

// The order is both left to right on screen and the index MB_DEFBUTTON picks. The list is never
// empty, as unlisted types get a lone OK, and the size() - 1 clamps rely on that.
std::vector<Button> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
  }
  return {{IDOK, "OK"}};
}

// The box's state, kept in the window's user data while it is open.
struct Box {
  UINT type = 0;
  CString text;
  // Client coordinates, set by CreateBox and used when painting.
  RECT textRect{};
  // Zero while the question is open; button ids are nonzero, so any other value ends the loop.
  int result = 0;
  WNDPROC next = nullptr;
};

// Runs shape with a solid brush and a thin black outline selected.
void Fill(HDC dc, COLORREF color, const std::function<void()>& shape) {
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  shape();
  // The old objects go back first, since GDI won't delete a brush or pen that is still selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Glyph(HDC dc, const RECT& r, const char* text, COLORREF color) {
  LOGFONT lf{};
  lf.lfHeight = -22;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "DejaVu Serif");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT t = r;
  DrawText(dc, text, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

// The icons are drawn as shapes: a red disc with a cross, a yellow triangle with '!', a blue disc
// with 'i' or '?'.
void DrawIcon(HDC dc, UINT icon, int x, int y) {
  RECT r{x, y, x + kIcon, y + kIcon};
  // Other icon values draw nothing, although CreateBox still leaves room for them.
  switch (icon) {
    case MB_ICONHAND:
      Fill(dc, RGB(204, 0, 0), [&] { Ellipse(dc, r.left, r.top, r.right, r.bottom); });
      {
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, x + 10, y + 10, nullptr);
        LineTo(dc, x + 22, y + 22);
        MoveToEx(dc, x + 22, y + 10, nullptr);
        LineTo(dc, x + 10, y + 22);
        SelectObject(dc, old);
        DeleteObject(pen);
      }
      return;
    case MB_ICONEXCLAMATION: {
      POINT pts[3] = {{x + kIcon / 2, y + 1}, {x + kIcon - 1, y + kIcon - 2}, {x, y + kIcon - 2}};
      Fill(dc, RGB(255, 204, 0), [&] { Polygon(dc, pts, 3); });
      // Starting 6 lower moves the centre of the mark from y + 16 to y + 19, into the wider part
      // of the triangle.
      RECT t{x, y + 6, x + kIcon, y + kIcon};
      Glyph(dc, t, "!", RGB(0, 0, 0));
      return;
    }
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
      Fill(dc, RGB(0, 82, 204), [&] { Ellipse(dc, r.left, r.top, r.right, r.bottom); });
      Glyph(dc, r, icon == MB_ICONQUESTION ? "?" : "i", RGB(255, 255, 255));
      return;
  }
}

// Buttons, Escape and the close box all arrive as WM_COMMAND and only set the result; Run notices
// it after the message and ends.
LRESULT BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtr(hwnd, DWLP_USER));
  if (!box) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp);
      // BN_CLICKED is 0, so the commands the dialog code makes for Enter and Escape pass too.
      if (HIWORD(wp) != BN_CLICKED) break;
      bool hasCancel = id != IDCANCEL || (box->type & MB_TYPEMASK) == MB_OK ||
                       (box->type & MB_TYPEMASK) == MB_OKCANCEL || (box->type & MB_TYPEMASK) == MB_YESNOCANCEL ||
                       (box->type & MB_TYPEMASK) == MB_RETRYCANCEL;
      if (!hasCancel) return 0;  // Escape and the close box do nothing without a way to cancel
      // A lone OK box has no Cancel button, so dismissing it counts as OK.
      box->result = (id == IDCANCEL && (box->type & MB_TYPEMASK) == MB_OK) ? IDOK : id;
      return 0;
    }
    case WM_CLOSE:
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      UINT icon = box->type & MB_ICONMASK;
      if (icon) DrawIcon(dc, icon, kMargin, kMargin);
      orvex::modal::DrawBoxText(dc, box->text, box->textRect);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return CallWindowProc(box->next, hwnd, msg, wp, lp);
}

// Lays out and creates the box, still hidden. The window keeps a pointer to box, which must
// outlive it. Example: an icon, text of 100 by 13 and OK/Cancel give text at (54, 20), a row of
// 156, a width of 178 raised to 180, a height of 88 and the first button at (12, 54).
HWND CreateBox(Box& box, HWND owner, const CString& caption) {
  std::vector<Button> buttons = ButtonsFor(box.type);
  bool icon = (box.type & MB_ICONMASK) != 0;
  SIZE text = orvex::modal::TextSize(box.text, kMaxTextWidth);
  int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
  // Text shorter than the icon is centred beside it: 13 high gives 11 + (32 - 13) / 2 = 20. Taller
  // text starts level with the icon's top.
  int textTop = kMargin + (icon && text.cy < kIcon ? (kIcon - text.cy) / 2 : 0);
  int bodyHeight = std::max<int>(icon ? kIcon : 0, textTop - kMargin + text.cy);
  int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  int width = std::max<int>(textLeft + text.cx + kMargin, rowWidth + 2 * kMargin);
  width = std::max(width, 180);
  int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
  box.textRect = RECT{textLeft, textTop, textLeft + text.cx, textTop + text.cy};

  const DWORD exStyle = WS_EX_DLGMODALFRAME | ((box.type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  HWND hwnd = orvex::modal::CreateBoxWindow(caption, width, height, exStyle, owner, nullptr, &box, &BoxProc, &box.next);
  if (!hwnd) return nullptr;
  int defIndex = (box.type & MB_DEFBUTTON3) ? 2 : (box.type & MB_DEFBUTTON2) ? 1 : 0;
  // A default beyond the last button falls back to the last one.
  defIndex = std::min<int>(defIndex, static_cast<int>(buttons.size()) - 1);
  int x = (width - rowWidth) / 2, y = height - kMargin - kButtonHeight;
  HWND focus = nullptr;
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool isDefault = static_cast<int>(i) == defIndex;
    // Only the first button starts a group, so the arrow keys move through the whole row.
    DWORD s = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowEx(0, WC_BUTTON, buttons[i].text, s, x, y, kButtonWidth, kButtonHeight, hwnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons[i].id)), nullptr, nullptr);
    if (b) SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(orvex::modal::UiFont()), FALSE);
    if (isDefault) focus = b;
    x += kButtonWidth + kButtonGap;
  }
  // Tells the dialog which id Enter stands for when no button has the focus.
  SendMessage(hwnd, DM_SETDEFID, static_cast<WPARAM>(buttons[defIndex].id), 0);
  if (focus) SetFocus(focus);
  return hwnd;
}

// The answer when nobody gives one, picked by the same rule as in CreateBox: MB_YESNO with
// MB_DEFBUTTON3 gives index 2, clamped to 1, so IDNO.
int DefaultButton(UINT type) {
  std::vector<Button> buttons = ButtonsFor(type);
  size_t index = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
  return buttons[std::min(index, buttons.size() - 1)].id;
}

// A box raised without a caption of its own speaks for the window it stands over, so it takes
// that window's caption; "Error" only when the owner has none either.
CString CaptionFor(HWND top, LPCSTR caption) {
  if (caption && *caption) return caption;
  CString owners;
  if (top) {
    char text[256] = {};
    GetWindowText(top, text, sizeof(text));
    owners = text;
  }
  return owners.IsEmpty() ? CString("Error") : owners;
}

// Returns the chosen button's id, or 0 if the window can't be created or is destroyed from
// outside. An unattended run gets the default button before any sound or window.
int ShowBox(HWND owner, LPCSTR text, LPCSTR givenCaption, UINT type) {
  HWND top = orvex::modal::OwnerFor(owner);
  const CString caption = CaptionFor(top, givenCaption);
  orvex::ModalQuestion question{"MessageBox", caption, text ? text : "", "", ""};
  if (orvex::Unattended() && !orvex::ActionQueued()) {
    orvex::ReportUnanswered(question);
    return DefaultButton(type);
  }
  // Remembered before CreateBox moves the focus to a button.
  HWND focus = GetFocus();
  Box box;
  box.type = type;
  box.text = text ? text : "";
  // The icon bits are also the values MessageBeep takes for the matching sounds.
  MessageBeep(type & MB_ICONMASK);
  HWND hwnd = CreateBox(box, top, caption);
  if (!hwnd) return 0;
  orvex::modal::Run(hwnd, top, question, [&] { return box.result != 0; },
                    [&] { box.result = DefaultButton(type); });
  // Must come before box leaves scope, as the window still points at it.
  DestroyWindow(hwnd);
  // Run reactivates only the top-level window, so the focus is returned to the exact control, if
  // it still exists.
  if (focus && IsWindow(focus)) SetFocus(focus);
  return box.result;
}

// Registers ShowBox during static initialisation; the comma expression supplies the bool.
const bool g_installed = (orvex::SetMessageBoxHandler(&ShowBox), true);

}  // namespace
