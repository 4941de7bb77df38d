// The colour dialog: swatches painted on the dialog itself (basic and custom), the red, green and
// blue fields of the full dialog, and the queue answers tests give it.
#include "platform/colordialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "messagebox_internal.h"
#include "platform/dialogtemplate.h"
#include "platform/stdcontrols.h"

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

namespace {

constexpr int kCols = 8;
constexpr int kBasicRows = 6;
constexpr int kCustom = 16;
constexpr int kSwatchW = 20, kSwatchH = 16, kGap = 4;
constexpr int kLeft = 8, kBasicTop = 24, kCustomTop = 166;
constexpr int kPanelLeft = 216;
constexpr int kNarrow = 208, kWide = 392, kHeight = 278;
enum : int { kDefine = 0x2CF, kAdd = 0x2C8, kRed = 0x2C2, kGreen = 0x2C3, kBlue = 0x2C4 };

// Eight hues at five lightnesses, then eight greys from black to white.
COLORREF Basic(int index) {
  int row = index / kCols, col = index % kCols;
  if (row == kBasicRows - 1) {
    int v = col * 255 / (kCols - 1);
    return RGB(v, v, v);
  }
  static const double kHue[kCols] = {0, 30, 58, 120, 175, 215, 265, 305};
  static const double kLight[kBasicRows - 1] = {0.82, 0.66, 0.5, 0.34, 0.2};
  double h = kHue[col] / 60.0, l = kLight[row], s = 1.0;
  double c = (1 - std::fabs(2 * l - 1)) * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = l - c / 2;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto to = [&](double v) { return static_cast<int>(std::lround((v + m) * 255)); };
  return RGB(to(r), to(g), to(b));
}

RECT SwatchRect(bool custom, int index) {
  int top = custom ? kCustomTop : kBasicTop;
  int x = kLeft + (index % kCols) * (kSwatchW + kGap), y = top + (index / kCols) * (kSwatchH + kGap);
  return RECT{x, y, x + kSwatchW, y + kSwatchH};
}

struct Session {
  LPCHOOSECOLOR cc;
  COLORREF current = 0;
  COLORREF custom[kCustom]{};
  int selected = -1;  // basic 0..47, custom 100..115
  int nextCustom = 0;
  bool full = false;
  bool updating = false;
  int result = 0;
  HWND hwnd = nullptr;
  WNDPROC next = nullptr;
};

Session* SessionOf(HWND hwnd) { return reinterpret_cast<Session*>(GetWindowLongPtr(hwnd, DWLP_USER)); }

void ShowFields(Session& s) {
  s.updating = true;
  SetDlgItemInt(s.hwnd, kRed, GetRValue(s.current), FALSE);
  SetDlgItemInt(s.hwnd, kGreen, GetGValue(s.current), FALSE);
  SetDlgItemInt(s.hwnd, kBlue, GetBValue(s.current), FALSE);
  s.updating = false;
  InvalidateRect(s.hwnd, nullptr, TRUE);
}

void SetFull(Session& s, bool full) {
  s.full = full;
  RECT w;
  GetWindowRect(s.hwnd, &w);
  RECT client{0, 0, full ? kWide : kNarrow, kHeight};
  AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtr(s.hwnd, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtr(s.hwnd, GWL_EXSTYLE)));
  SetWindowPos(s.hwnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EnableWindow(GetDlgItem(s.hwnd, kDefine), !full);
  if (full) SetFocus(GetDlgItem(s.hwnd, kRed));
}

void Paint(Session& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s.hwnd, &ps);
  auto swatch = [&](const RECT& r, COLORREF color, bool selected) {
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &edge, b);
    DeleteObject(b);
    if (selected) {
      RECT f = r;
      InflateRect(&f, 2, 2);
      FrameRect(dc, &f, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
  };
  for (int i = 0; i < kCols * kBasicRows; ++i) swatch(SwatchRect(false, i), Basic(i), s.selected == i);
  for (int i = 0; i < kCustom; ++i) swatch(SwatchRect(true, i), s.custom[i], s.selected == 100 + i);
  if (s.full) swatch(RECT{kPanelLeft, kBasicTop, kPanelLeft + 150, kBasicTop + 60}, s.current, false);
  EndPaint(s.hwnd, &ps);
}

bool Click(Session& s, POINT pt) {
  for (int i = 0; i < kCols * kBasicRows; ++i) {
    RECT r = SwatchRect(false, i);
    if (PtInRect(&r, pt)) {
      s.selected = i;
      s.current = Basic(i);
      ShowFields(s);
      return true;
    }
  }
  for (int i = 0; i < kCustom; ++i) {
    RECT r = SwatchRect(true, i);
    if (PtInRect(&r, pt)) {
      s.selected = 100 + i;
      s.nextCustom = i;
      s.current = s.custom[i];
      ShowFields(s);
      return true;
    }
  }
  return false;
}

void FieldChanged(Session& s) {
  if (s.updating) return;
  BOOL ok[3];
  UINT v[3] = {GetDlgItemInt(s.hwnd, kRed, &ok[0], FALSE), GetDlgItemInt(s.hwnd, kGreen, &ok[1], FALSE),
               GetDlgItemInt(s.hwnd, kBlue, &ok[2], FALSE)};
  for (int i = 0; i < 3; ++i) v[i] = ok[i] ? std::min(v[i], 255u) : 0;
  s.current = RGB(v[0], v[1], v[2]);
  s.selected = -1;
  RECT preview{kPanelLeft, kBasicTop, kPanelLeft + 150, kBasicTop + 60};
  InvalidateRect(s.hwnd, &preview, FALSE);
}

LRESULT ColorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Session* s = SessionOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: Paint(*s); return 0;
    case WM_LBUTTONDOWN:
      if (Click(*s, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CLOSE: s->result = IDCANCEL; return 0;
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDOK && code == BN_CLICKED) s->result = IDOK;
      else if (id == IDCANCEL && code == BN_CLICKED) s->result = IDCANCEL;
      else if (id == kDefine && code == BN_CLICKED) SetFull(*s, true);
      else if (id == kAdd && code == BN_CLICKED) {
        s->custom[s->nextCustom] = s->current;
        s->nextCustom = (s->nextCustom + 1) % kCustom;
        InvalidateRect(hwnd, nullptr, TRUE);
      } else if ((id == kRed || id == kGreen || id == kBlue) && code == EN_CHANGE) {
        FieldChanged(*s);
      }
      return 0;
    }
  }
  return CallWindowProc(s->next, hwnd, msg, wp, lp);
}

using orvex::modal::Control;

HWND CreateUi(Session& s, HWND owner) {
  HWND hwnd = orvex::modal::CreateFrame("Color", s.full ? kWide : kNarrow, kHeight, owner, &s, &ColorProc, &s.next);
  if (!hwnd) return nullptr;
  s.hwnd = hwnd;
  Control(hwnd, WC_STATIC, "&Basic colors:", 0, -1, kLeft, 8, 190, 14);
  Control(hwnd, WC_STATIC, "&Custom colors:", 0, -1, kLeft, 150, 190, 14);
  HWND define = Control(hwnd, WC_BUTTON, "&Define Custom Colors >>", WS_TABSTOP | WS_GROUP, kDefine, kLeft, 214, 192, 23);
  Control(hwnd, WC_BUTTON, "OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, kLeft, 245, 60, 23);
  Control(hwnd, WC_BUTTON, "Cancel", WS_TABSTOP, IDCANCEL, kLeft + 66, 245, 60, 23);
  static const struct {
    const char* label;
    int id;
  } kFields[] = {{"&Red:", kRed}, {"&Green:", kGreen}, {"Bl&ue:", kBlue}};
  for (int i = 0; i < 3; ++i) {
    int y = 96 + i * 26;
    Control(hwnd, WC_STATIC, kFields[i].label, 0, -1, kPanelLeft, y + 3, 50, 14);
    Control(hwnd, WC_EDIT, "", WS_TABSTOP | WS_GROUP | ES_NUMBER | ES_AUTOHSCROLL, kFields[i].id, kPanelLeft + 54, y,
            50, 21, WS_EX_CLIENTEDGE);
    SendDlgItemMessage(hwnd, kFields[i].id, EM_LIMITTEXT, 3, 0);
  }
  Control(hwnd, WC_BUTTON, "&Add to Custom Colors", WS_TABSTOP | WS_GROUP, kAdd, kPanelLeft, 214, 168, 23);
  if (s.cc->Flags & CC_PREVENTFULLOPEN) EnableWindow(define, FALSE);
  SendMessage(hwnd, DM_SETDEFID, IDOK, 0);
  ShowFields(s);
  if (s.full) SetFull(s, true);
  else SetFocus(GetDlgItem(hwnd, IDOK));
  return hwnd;
}

// "#RRGGBB", "r,g,b" or "RGB(r,g,b)".
bool ParseColor(CString text, COLORREF* out) {
  text.Trim();
  unsigned r, g, b;
  char tail;
  if (text.GetLength() == 7 && text[0] == '#' && std::sscanf(text.GetString() + 1, "%2x%2x%2x%c", &r, &g, &b, &tail) == 3) {
    *out = RGB(r, g, b);
    return true;
  }
  CString inner = text;
  if (inner.Left(4).CompareNoCase("RGB(") == 0 && inner.Right(1) == ")") inner = inner.Mid(4, inner.GetLength() - 5);
  if (std::sscanf(inner.GetString(), "%u , %u , %u %c", &r, &g, &b, &tail) == 3 && r < 256 && g < 256 && b < 256) {
    *out = RGB(r, g, b);
    return true;
  }
  return false;
}

}  // namespace

BOOL ChooseColor(LPCHOOSECOLOR cc) {
  if (!cc) return FALSE;
  Session s;
  s.cc = cc;
  s.current = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
  s.full = (cc->Flags & CC_FULLOPEN) && !(cc->Flags & CC_PREVENTFULLOPEN);
  if (cc->lpCustColors) std::copy(cc->lpCustColors, cc->lpCustColors + kCustom, s.custom);
  for (int i = 0; i < kCols * kBasicRows; ++i)
    if (Basic(i) == s.current) s.selected = i;
  char start[16];
  std::snprintf(start, sizeof(start), "#%02X%02X%02X", GetRValue(s.current), GetGValue(s.current), GetBValue(s.current));
  orvex::ModalQuestion question{"Color", "Color", start, "", ""};
  CString answer;
  if (orvex::TakeQueuedAnswer(question, &answer)) {
    if (orvex::AnswerToId(answer) == IDCANCEL) return FALSE;
    COLORREF color;
    if (!ParseColor(answer, &color)) {
      std::fprintf(stderr, "colour dialog: the queued answer \"%s\" is not a colour\n", answer.GetString());
      return FALSE;
    }
    cc->rgbResult = color;
    return TRUE;
  }
  if (orvex::modal::Unanswerable(question)) return FALSE;
  HWND owner = orvex::modal::OwnerFor(cc->hwndOwner);
  if (!CreateUi(s, owner)) return FALSE;
  orvex::modal::Run(s.hwnd, owner, question, [&] { return s.result != 0; }, [&] { s.result = IDCANCEL; });
  DestroyWindow(s.hwnd);
  if (cc->lpCustColors) std::copy(s.custom, s.custom + kCustom, cc->lpCustColors);
  if (s.result != IDOK) return FALSE;
  cc->rgbResult = s.current;
  return TRUE;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
  m_pParentWnd = parent;
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
  m_cc.rgbResult = initial;
  m_cc.lpCustColors = GetSavedCustomColors();
}

void CColorDialog::SetCurrentColor(COLORREF color) {
  m_cc.rgbResult = color;
  m_cc.Flags |= CC_RGBINIT;
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF colors[kCustom] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                     RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                     RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                     RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return colors;
}

INT_PTR CColorDialog::DoModal() {
  if (!m_cc.hwndOwner && m_pParentWnd) m_cc.hwndOwner = m_pParentWnd->m_hWnd;
  if (!m_cc.hwndOwner)
    if (CWnd* main = AfxGetMainWnd()) m_cc.hwndOwner = main->m_hWnd;
  return ChooseColor(&m_cc) ? IDOK : IDCANCEL;
}
