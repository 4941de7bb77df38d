// Data exchange helpers: text, numbers, check boxes, radio groups, combo and list selections.
#include "platform/ddx.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/dialogtemplate.h"
#include "platform/stdcontrols.h"

namespace {

HWND Item(CDataExchange* dx, int id) {
  HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
  if (!item) std::fprintf(stderr, "data exchange: the dialog has no control %d\n", id);
  return item;
}

// Exchanges run until the first failure, as they stop at the first exception elsewhere.
bool Skip(CDataExchange* dx) { return dx->m_bSaveAndValidate && dx->m_bFailed; }

CString TextOf(HWND item) {
  int n = ::GetWindowTextLength(item);
  CString text;
  ::GetWindowText(item, text.GetBuffer(n + 1), n + 1);
  text.ReleaseBuffer();
  return text;
}

void Fail(CDataExchange* dx, HWND item, LPCSTR prompt) {
  AfxMessageBox(prompt, MB_ICONEXCLAMATION);
  ::SetFocus(item);
  ::SendMessage(item, EM_SETSEL, 0, -1);
  dx->Fail();
}

bool Blank(const char* end) {
  while (*end == ' ' || *end == '\t') ++end;
  return *end == 0;
}

// Whole-number text in [lo, hi]; false for anything else.
bool ReadInteger(const CString& text, long long lo, long long hi, long long* out) {
  const char* s = text.GetString();
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (end == s || !Blank(end) || errno == ERANGE || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ReadReal(const CString& text, double* out) {
  const char* s = text.GetString();
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s || !Blank(end) || errno == ERANGE || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

template <typename T>
void Integer(CDataExchange* dx, int id, T& value, long long lo, long long hi, const char* format) {
  if (Skip(dx)) return;
  HWND item = Item(dx, id);
  if (!item) return;
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format(format, value);
    ::SetWindowText(item, text);
    return;
  }
  long long v = 0;
  if (!ReadInteger(TextOf(item), lo, hi, &v)) return Fail(dx, item, "Please enter an integer.");
  value = static_cast<T>(v);
}

template <typename T>
void Real(CDataExchange* dx, int id, T& value, int digits) {
  if (Skip(dx)) return;
  HWND item = Item(dx, id);
  if (!item) return;
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format("%.*g", digits, static_cast<double>(value));
    ::SetWindowText(item, text);
    return;
  }
  double v = 0;
  if (!ReadReal(TextOf(item), &v)) return Fail(dx, item, "Please enter a number.");
  value = static_cast<T>(v);
}

bool IsRadio(HWND hwnd) { return (::SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0; }

// The radio buttons of the group that starts at `first`: it and its following siblings up to
// the next control with WS_GROUP.
std::vector<HWND> RadioGroup(HWND first) {
  std::vector<HWND> group;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (h != first && (::GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP)) break;
    if (IsRadio(h)) group.push_back(h);
  }
  return group;
}

void ListIndex(CDataExchange* dx, int id, int& index, UINT get, UINT set) {
  if (Skip(dx)) return;
  HWND item = Item(dx, id);
  if (!item) return;
  if (dx->m_bSaveAndValidate) index = static_cast<int>(::SendMessage(item, get, 0, 0));
  else ::SendMessage(item, set, static_cast<WPARAM>(index), 0);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (Skip(dx)) return;
  HWND item = Item(dx, id);
  if (!item) return;
  if (dx->m_bSaveAndValidate) value = TextOf(item);
  else ::SetWindowText(item, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { Integer(dx, id, value, INT32_MIN, INT32_MAX, "%d"); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { Integer(dx, id, value, 0, UINT32_MAX, "%u"); }
void DDX_Text(CDataExchange* dx, int id, long& value) { Integer(dx, id, value, INT32_MIN, INT32_MAX, "%ld"); }
void DDX_Text(CDataExchange* dx, int id, double& value) { Real(dx, id, value, 15); }
void DDX_Text(CDataExchange* dx, int id, float& value) { Real(dx, id, value, 6); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (Skip(dx)) return;
  HWND item = Item(dx, id);
  if (!item) return;
  if (dx->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(item, BM_GETCHECK, 0, 0));
  else ::SendMessage(item, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  if (Skip(dx)) return;
  HWND first = Item(dx, id);
  if (!first) return;
  std::vector<HWND> group = RadioGroup(first);
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (::SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) value = static_cast<int>(i);
    return;
  }
  for (size_t i = 0; i < group.size(); ++i)
    ::SendMessage(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) { ListIndex(dx, id, index, CB_GETCURSEL, CB_SETCURSEL); }
void DDX_LBIndex(CDataExchange* dx, int id, int& index) { ListIndex(dx, id, index, LB_GETCURSEL, LB_SETCURSEL); }

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  if (Skip(dx)) return;
  HWND item = Item(dx, id);
  if (!item) return;
  bool listOnly = (::GetWindowLongPtr(item, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
  if (dx->m_bSaveAndValidate) {
    int sel = static_cast<int>(::SendMessage(item, CB_GETCURSEL, 0, 0));
    if (!listOnly || sel < 0) {
      value = TextOf(item);
      return;
    }
    int n = static_cast<int>(::SendMessage(item, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0));
    ::SendMessage(item, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(value.GetBuffer(n + 1)));
    value.ReleaseBuffer();
    return;
  }
  // The item that begins with the value is selected; an editable combo shows the value as typed.
  ::SendMessage(item, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (!listOnly) ::SetWindowText(item, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd))
    std::fprintf(stderr, "data exchange: control %d could not be bound\n", id);
}
