// The "ComboBox" window class: a selection field (an edit, or the chosen item drawn by the combo)
// with a list box that sits below it (simple) or drops down as a popup (drop-down kinds).
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "combobox_private.h"
#include "platform/combobox.h"
#include "platform/cstring.h"
#include "platform/edit.h"
#include "platform/listbox.h"
#include "platform/systime.h"
#include "stdctl_classes.h"
#include "stdctl_support.h"

namespace orvex::controls {

namespace {

constexpr int kEdge = 2;               // the sunken edge around the field
constexpr int kFieldExtra = 6;         // window height over the field height (edges and padding)
constexpr DWORD kTypeAheadMs = 1000;
constexpr char kEditProcProp[] = "OrvexComboEditProc";

class ComboControl : public ControlBase {
 public:
  ComboControl(HWND hwnd, const CREATESTRUCT* cs);
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Messages of the edit part, before the edit sees them; true when taken.
  bool EditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  using Handler = LRESULT (ComboControl::*)(WPARAM, LPARAM);
  enum class Close { Commit, Cancel, Quiet };

  DWORD Style() const { return StyleOf(m_hwnd); }
  UINT Kind() const {
    UINT kind = Style() & 3;
    return kind == 0 ? CBS_SIMPLE : kind;
  }
  bool DropsDown() const { return Kind() != CBS_SIMPLE; }
  bool FieldIsList() const { return Kind() == CBS_DROPDOWNLIST; }
  bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  LRESULT List(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessage(m_list, message, wParam, lParam); }
  int CurSel() const { return static_cast<int>(List(LB_GETCURSEL)); }
  int Count() const { return static_cast<int>(List(LB_GETCOUNT)); }
  std::string ItemText(int index) const;
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }

  // Geometry
  int FieldWindowHeight() const { return m_fieldHeight + kFieldExtra; }
  RECT ButtonRect() const;
  RECT FieldRect() const;
  void Layout();
  void ResizeToField();

  // Behaviour
  void CreateParts(const CREATESTRUCT* cs);
  void SetEditText(const std::string& text);
  void ShowSelection();
  void Open();
  void CloseList(Close how);
  void SelectByUser(int index);
  bool HandleKey(UINT vk, bool alt);
  void TypeAhead(char32_t ch);
  void FocusEntered();
  void FocusLeft(HWND to);
  bool InFamily(HWND hwnd) const { return hwnd && (hwnd == m_hwnd || hwnd == m_edit || hwnd == m_list); }

  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnWindowPosChanging(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font); }
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnEnable(WPARAM, LPARAM);
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseWheel(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnSysKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM);
  LRESULT OnCommand(WPARAM, LPARAM);
  LRESULT OnListEvent(WPARAM, LPARAM);
  LRESULT OnChildColor(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  LRESULT OnGetText(WPARAM, LPARAM);
  LRESULT OnGetTextLength(WPARAM, LPARAM);
  LRESULT OnEditCommand(WPARAM, LPARAM);
  LRESULT OnSetCurSel(WPARAM, LPARAM);
  LRESULT OnSelectString(WPARAM, LPARAM);
  LRESULT OnDeleteString(WPARAM, LPARAM);
  LRESULT OnResetContent(WPARAM, LPARAM);
  LRESULT OnGetLBText(WPARAM, LPARAM);
  LRESULT OnShowDropDown(WPARAM, LPARAM);
  LRESULT OnGetDroppedState(WPARAM, LPARAM) { return m_dropped; }
  LRESULT OnGetDroppedRect(WPARAM, LPARAM);
  LRESULT OnSetDroppedWidth(WPARAM, LPARAM);
  LRESULT OnGetDroppedWidth(WPARAM, LPARAM);
  LRESULT OnSetItemHeight(WPARAM, LPARAM);
  LRESULT OnGetItemHeight(WPARAM, LPARAM);
  LRESULT OnSetExtendedUI(WPARAM wParam, LPARAM) {
    m_extendedUI = wParam != 0;
    return CB_OKAY;
  }
  LRESULT OnGetExtendedUI(WPARAM, LPARAM) { return m_extendedUI; }
  LRESULT OnLimitText(WPARAM, LPARAM);
  LRESULT OnGetEditSel(WPARAM, LPARAM);
  LRESULT OnSetEditSel(WPARAM, LPARAM);
  LRESULT OnGetInfo(WPARAM, LPARAM);
  LRESULT OnUnsupported(WPARAM, LPARAM) { return CB_ERR; }

  void Paint(HDC dc);
  void PaintField(HDC dc, const RECT& field);

  HWND m_hwnd;
  HWND m_edit = nullptr;
  HWND m_list = nullptr;
  HFONT m_font = nullptr;
  int m_fieldHeight = 16;
  int m_droppedHeight = 100;
  int m_droppedWidth = 0;
  bool m_dropped = false;
  bool m_shownInField = false;  // a key in the open list put its highlight into the field
  bool m_focused = false;
  bool m_extendedUI = false;
  bool m_settingEdit = false;
  bool m_sizing = false;
  int m_selAtDrop = -1;
  UINT m_message = 0;  // the message being handled
  std::string m_search;
  DWORD m_searchTime = 0;
};

// Messages that the combo answers by asking its list the same question.
const std::unordered_map<UINT, UINT>& ListEquivalents() {
  static const std::unordered_map<UINT, UINT> map = {
      {CB_ADDSTRING, LB_ADDSTRING},         {CB_INSERTSTRING, LB_INSERTSTRING},
      {CB_GETCOUNT, LB_GETCOUNT},           {CB_GETCURSEL, LB_GETCURSEL},
      {CB_GETLBTEXTLEN, LB_GETTEXTLEN},     {CB_FINDSTRING, LB_FINDSTRING},
      {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT}, {CB_GETITEMDATA, LB_GETITEMDATA},
      {CB_SETITEMDATA, LB_SETITEMDATA},     {CB_GETTOPINDEX, LB_GETTOPINDEX},
      {CB_SETTOPINDEX, LB_SETTOPINDEX},     {CB_GETHORIZONTALEXTENT, LB_GETHORIZONTALEXTENT},
      {CB_SETHORIZONTALEXTENT, LB_SETHORIZONTALEXTENT}, {CB_INITSTORAGE, LB_INITSTORAGE},
      {CB_SETLOCALE, LB_SETLOCALE},         {CB_GETLOCALE, LB_GETLOCALE},
  };
  return map;
}

LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(::GetProp(edit, kEditProcProp));
  if (auto* combo = StateOf<ComboControl>(::GetParent(edit))) {
    LRESULT result = 0;
    if (combo->EditMessage(edit, message, wParam, lParam, &result)) return result;
  }
  return original ? ::CallWindowProc(original, edit, message, wParam, lParam) : ::DefWindowProc(edit, message, wParam, lParam);
}

ComboControl::ComboControl(HWND hwnd, const CREATESTRUCT* cs) : m_hwnd(hwnd) {
  m_droppedHeight = cs->cy;
  m_fieldHeight = LineHeightOf(nullptr) + 2;
  // Scroll bar styles given to a combo are its list's; the combo itself has none.
  if (cs->style & (WS_VSCROLL | WS_HSCROLL))
    ::SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(cs->style & ~(WS_VSCROLL | WS_HSCROLL)));
}

bool ComboControl::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, &ComboControl::OnCreate},
      {WM_DESTROY, &ComboControl::OnDestroy},
      {WM_WINDOWPOSCHANGING, &ComboControl::OnWindowPosChanging},
      {WM_SIZE, &ComboControl::OnSize},
      {WM_SETFONT, &ComboControl::OnSetFont},
      {WM_GETFONT, &ComboControl::OnGetFont},
      {WM_PAINT, &ComboControl::OnPaint},
      {WM_PRINTCLIENT, &ComboControl::OnPaint},
      {WM_ERASEBKGND, &ComboControl::OnEraseBkgnd},
      {WM_ENABLE, &ComboControl::OnEnable},
      {WM_SETFOCUS, &ComboControl::OnSetFocus},
      {WM_KILLFOCUS, &ComboControl::OnKillFocus},
      {WM_LBUTTONDOWN, &ComboControl::OnLButtonDown},
      {WM_LBUTTONDBLCLK, &ComboControl::OnLButtonDown},
      {WM_MOUSEWHEEL, &ComboControl::OnMouseWheel},
      {WM_KEYDOWN, &ComboControl::OnKeyDown},
      {WM_SYSKEYDOWN, &ComboControl::OnSysKeyDown},
      {WM_CHAR, &ComboControl::OnChar},
      {WM_GETDLGCODE, &ComboControl::OnGetDlgCode},
      {WM_COMMAND, &ComboControl::OnCommand},
      {kListEvent, &ComboControl::OnListEvent},
      {WM_CTLCOLOREDIT, &ComboControl::OnChildColor},
      {WM_CTLCOLORLISTBOX, &ComboControl::OnChildColor},
      {WM_CTLCOLORSTATIC, &ComboControl::OnChildColor},
      {WM_SETTEXT, &ComboControl::OnSetText},
      {WM_GETTEXT, &ComboControl::OnGetText},
      {WM_GETTEXTLENGTH, &ComboControl::OnGetTextLength},
      {WM_CUT, &ComboControl::OnEditCommand},
      {WM_COPY, &ComboControl::OnEditCommand},
      {WM_PASTE, &ComboControl::OnEditCommand},
      {WM_CLEAR, &ComboControl::OnEditCommand},
      {CB_SETCURSEL, &ComboControl::OnSetCurSel},
      {CB_SELECTSTRING, &ComboControl::OnSelectString},
      {CB_DELETESTRING, &ComboControl::OnDeleteString},
      {CB_RESETCONTENT, &ComboControl::OnResetContent},
      {CB_GETLBTEXT, &ComboControl::OnGetLBText},
      {CB_SHOWDROPDOWN, &ComboControl::OnShowDropDown},
      {CB_GETDROPPEDSTATE, &ComboControl::OnGetDroppedState},
      {CB_GETDROPPEDCONTROLRECT, &ComboControl::OnGetDroppedRect},
      {CB_SETDROPPEDWIDTH, &ComboControl::OnSetDroppedWidth},
      {CB_GETDROPPEDWIDTH, &ComboControl::OnGetDroppedWidth},
      {CB_SETITEMHEIGHT, &ComboControl::OnSetItemHeight},
      {CB_GETITEMHEIGHT, &ComboControl::OnGetItemHeight},
      {CB_SETEXTENDEDUI, &ComboControl::OnSetExtendedUI},
      {CB_GETEXTENDEDUI, &ComboControl::OnGetExtendedUI},
      {CB_LIMITTEXT, &ComboControl::OnLimitText},
      {CB_GETEDITSEL, &ComboControl::OnGetEditSel},
      {CB_SETEDITSEL, &ComboControl::OnSetEditSel},
      {CB_GETCOMBOBOXINFO, &ComboControl::OnGetInfo},
      {CB_DIR, &ComboControl::OnUnsupported},
  };
  m_message = message;
  if (ListEquivalents().count(message)) {
    *result = m_list ? List(ListEquivalents().at(message), wParam, lParam) : CB_ERR;
    if (message == CB_ADDSTRING || message == CB_INSERTSTRING || message == CB_SETITEMDATA) Redraw();
    return true;
  }
  return CallHandler(this, handlers, message, wParam, lParam, result);
}

std::string ComboControl::ItemText(int index) const {
  LRESULT length = List(LB_GETTEXTLEN, static_cast<WPARAM>(index));
  bool strings = !OwnerDraw() || (Style() & CBS_HASSTRINGS);
  if (length == LB_ERR || !strings) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  List(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// ---- Geometry ------------------------------------------------------------------------------

RECT ComboControl::ButtonRect() const {
  if (!DropsDown()) return RECT{};
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  int width = ::GetSystemMetrics(SM_CXVSCROLL);
  return RECT{std::max(kEdge, client.right - kEdge - width), kEdge, client.right - kEdge, client.bottom - kEdge};
}

RECT ComboControl::FieldRect() const {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  if (!DropsDown()) return RECT{0, 0, client.right, FieldWindowHeight()};
  RECT button = ButtonRect();
  return RECT{kEdge, kEdge, button.left, client.bottom - kEdge};
}

void ComboControl::Layout() {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  RECT field = FieldRect();
  if (m_edit) {
    RECT r = field;
    if (DropsDown()) ::InflateRect(&r, -1, -1);
    ::SetWindowPos(m_edit, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_list && !DropsDown())
    ::SetWindowPos(m_list, nullptr, 0, field.bottom, client.right, std::max(0, static_cast<int>(client.bottom - field.bottom)),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  Redraw();
}

// A drop-down combo is as high as its field; the height it is given is how far its list drops.
void ComboControl::ResizeToField() {
  if (!DropsDown()) return;
  RECT r;
  ::GetWindowRect(m_hwnd, &r);
  m_sizing = true;
  ::SetWindowPos(m_hwnd, nullptr, 0, 0, r.right - r.left, FieldWindowHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_sizing = false;
}

// ---- Parts and life cycle ------------------------------------------------------------------

void ComboControl::CreateParts(const CREATESTRUCT* cs) {
  DWORD style = Style();
  if (OwnerDraw()) {
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX, static_cast<UINT>(ControlId(m_hwnd)), static_cast<UINT>(-1), 0,
                          static_cast<UINT>(m_fieldHeight), 0};
    if (HWND parent = ::GetParent(m_hwnd)) ::SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    m_fieldHeight = std::max(1, static_cast<int>(mis.itemHeight));
  }
  DWORD listStyle = WS_VSCROLL | LBS_COMBOBOX | LBS_NOTIFY;
  static const std::pair<DWORD, DWORD> kPassed[] = {
      {CBS_SORT, LBS_SORT},
      {CBS_OWNERDRAWFIXED, LBS_OWNERDRAWFIXED},
      {CBS_OWNERDRAWVARIABLE, LBS_OWNERDRAWVARIABLE},
      {CBS_HASSTRINGS, LBS_HASSTRINGS},
      {CBS_DISABLENOSCROLL, LBS_DISABLENOSCROLL},
      {CBS_NOINTEGRALHEIGHT, LBS_NOINTEGRALHEIGHT},
  };
  for (auto [from, to] : kPassed)
    if (style & from) listStyle |= to;
  if (DropsDown()) {
    m_list = ::CreateWindowEx(WS_EX_TOOLWINDOW, WC_COMBOLBOX, "", WS_POPUP | WS_BORDER | listStyle, 0, 0, cs->cx, 100,
                              m_hwnd, nullptr, nullptr, m_hwnd);
  } else {
    m_list = ::CreateWindowEx(WS_EX_CLIENTEDGE, WC_COMBOLBOX, "", WS_CHILD | WS_VISIBLE | listStyle, 0, FieldWindowHeight(),
                              cs->cx, std::max(0, cs->cy - FieldWindowHeight()), m_hwnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_COMBO_LIST)), nullptr, m_hwnd);
  }
  if (FieldIsList()) return;
  DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
  if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
  if (style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
  if (style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
  m_edit = ::CreateWindowEx(DropsDown() ? 0 : WS_EX_CLIENTEDGE, WC_EDIT, "", editStyle, 0, 0, 10, 10, m_hwnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_COMBO_EDIT)), nullptr, nullptr);
  if (!m_edit) return;
  LONG_PTR original = ::SetWindowLongPtr(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
  ::SetProp(m_edit, kEditProcProp, reinterpret_cast<HANDLE>(original));
}

LRESULT ComboControl::OnCreate(WPARAM, LPARAM lParam) {
  CreateParts(reinterpret_cast<const CREATESTRUCT*>(lParam));
  if (!m_list) return -1;
  ResizeToField();
  Layout();
  return 0;
}

LRESULT ComboControl::OnDestroy(WPARAM, LPARAM) {
  // The dropped list is a popup of its own, not a child: it goes with the combo.
  if (m_list && DropsDown() && ::IsWindow(m_list)) ::DestroyWindow(m_list);
  if (m_edit && ::IsWindow(m_edit)) {
    auto original = reinterpret_cast<LONG_PTR>(::RemoveProp(m_edit, kEditProcProp));
    if (original) ::SetWindowLongPtr(m_edit, GWLP_WNDPROC, original);
  }
  return 0;
}

LRESULT ComboControl::OnWindowPosChanging(WPARAM, LPARAM lParam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if (!pos || !DropsDown() || m_sizing || (pos->flags & SWP_NOSIZE)) return 0;
  RECT r;
  ::GetWindowRect(m_hwnd, &r);
  if (pos->cy != r.bottom - r.top) m_droppedHeight = pos->cy;
  pos->cy = FieldWindowHeight();
  return 0;
}

LRESULT ComboControl::OnSize(WPARAM, LPARAM) {
  Layout();
  return 0;
}

LRESULT ComboControl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  m_font = reinterpret_cast<HFONT>(wParam);
  if (!OwnerDraw()) m_fieldHeight = LineHeightOf(m_font) + 2;
  if (m_edit) ::SendMessage(m_edit, WM_SETFONT, wParam, lParam);
  if (m_list) ::SendMessage(m_list, WM_SETFONT, wParam, lParam);
  ResizeToField();
  Layout();
  return 0;
}

LRESULT ComboControl::OnEnable(WPARAM wParam, LPARAM) {
  if (m_edit) ::EnableWindow(m_edit, static_cast<BOOL>(wParam));
  if (m_list && !DropsDown()) ::EnableWindow(m_list, static_cast<BOOL>(wParam));
  if (!wParam) CloseList(Close::Quiet);
  Redraw();
  return 0;
}

// ---- Text and selection --------------------------------------------------------------------

void ComboControl::SetEditText(const std::string& text) {
  if (!m_edit) return;
  m_settingEdit = true;
  ::SendMessage(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  m_settingEdit = false;
  if (m_focused) ::SendMessage(m_edit, EM_SETSEL, 0, -1);
}

// The field shows the list's selection.
void ComboControl::ShowSelection() {
  int sel = CurSel();
  if (m_edit && sel >= 0) SetEditText(ItemText(sel));
  if (FieldIsList()) ::DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sel >= 0 ? ItemText(sel).c_str() : ""));
  Redraw();
}

// A selection the user made while the list is closed (keys, wheel, typing) takes effect at once.
// In the open list it only moves the highlight, shown in the field: Enter takes it, Escape goes
// back to the item the list opened on.
void ComboControl::SelectByUser(int index) {
  int count = Count();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  if (index == CurSel()) return;
  List(LB_SETCURSEL, static_cast<WPARAM>(index));
  ShowSelection();
  if (m_dropped) {
    m_shownInField = true;
    return;
  }
  Notify(m_hwnd, CBN_SELENDOK);
  if (m_dead) return;
  Notify(m_hwnd, CBN_SELCHANGE);
}

void ComboControl::Open() {
  if (m_dropped || !DropsDown() || !m_list) return;
  Notify(m_hwnd, CBN_DROPDOWN);
  if (m_dead || m_dropped) return;
  RECT combo;
  ::GetWindowRect(m_hwnd, &combo);
  int comboHeight = combo.bottom - combo.top;
  int width = std::max<int>(combo.right - combo.left, m_droppedWidth);
  int count = Count();
  int itemHeight = std::max(1, static_cast<int>(List(LB_GETITEMHEIGHT, 0)));
  int needed = 2;
  for (int i = 0; i < std::max(count, 1); ++i) needed += count ? static_cast<int>(List(LB_GETITEMHEIGHT, static_cast<WPARAM>(i))) : itemHeight;
  int room = std::max(m_droppedHeight - comboHeight, itemHeight + 2);
  int height = std::min(needed, room);
  if (!(Style() & CBS_NOINTEGRALHEIGHT) && !(Style() & CBS_OWNERDRAWVARIABLE))
    height = 2 + std::max(1, (height - 2) / itemHeight) * itemHeight;
  int y = combo.bottom;
  if (y + height > ::GetSystemMetrics(SM_CYSCREEN) && combo.top - height >= 0) y = combo.top - height;
  m_selAtDrop = CurSel();
  m_shownInField = false;
  ::SetWindowPos(m_list, HWND_TOP, combo.left, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  m_dropped = true;
  List(kListDropMode, TRUE);
  Redraw();
}

void ComboControl::CloseList(Close how) {
  if (!m_dropped) return;
  m_dropped = false;
  List(kListDropMode, FALSE);
  ::ShowWindow(m_list, SW_HIDE);
  m_search.clear();
  const bool revert = how == Close::Cancel && CurSel() != m_selAtDrop;
  if (revert) List(LB_SETCURSEL, static_cast<WPARAM>(m_selAtDrop));
  bool changed = CurSel() != m_selAtDrop;
  if (how == Close::Commit || (revert && m_shownInField)) ShowSelection();
  Redraw();
  if (how != Close::Quiet) {
    Notify(m_hwnd, how == Close::Commit ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (m_dead) return;
  }
  Notify(m_hwnd, CBN_CLOSEUP);
  if (m_dead) return;
  if (how == Close::Commit && changed) Notify(m_hwnd, CBN_SELCHANGE);
}

// Keys of the combo, whether they reach it or its edit; true when taken.
bool ComboControl::HandleKey(UINT vk, bool alt) {
  bool toggles = vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP)) || (m_extendedUI && !m_dropped && vk == VK_DOWN);
  if (toggles && DropsDown()) {
    if (m_dropped) CloseList(Close::Commit);
    else Open();
    return true;
  }
  if (m_dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    CloseList(vk == VK_RETURN ? Close::Commit : Close::Cancel);
    return true;
  }
  int sel = CurSel(), page = 8;
  switch (vk) {
    case VK_UP: SelectByUser(sel < 0 ? 0 : sel - 1); return true;
    case VK_DOWN: SelectByUser(sel < 0 ? 0 : sel + 1); return true;
    case VK_PRIOR: SelectByUser(sel - page); return true;
    case VK_NEXT: SelectByUser(sel < 0 ? 0 : sel + page); return true;
  }
  if (!FieldIsList()) return false;
  switch (vk) {
    case VK_LEFT: SelectByUser(sel < 0 ? 0 : sel - 1); return true;
    case VK_RIGHT: SelectByUser(sel < 0 ? 0 : sel + 1); return true;
    case VK_HOME: SelectByUser(0); return true;
    case VK_END: SelectByUser(Count() - 1); return true;
  }
  return false;
}

// Typing in a drop-down list finds the next item that starts with what was typed.
void ComboControl::TypeAhead(char32_t ch) {
  DWORD now = ::GetTickCount();
  if (now - m_searchTime > kTypeAheadMs) m_search.clear();
  m_searchTime = now;
  std::string typed = orvex::Utf32ToUtf8(std::u32string(1, ch));
  bool repeatKey = m_search == typed;
  if (!repeatKey) m_search += typed;
  int sel = CurSel();
  int start = (m_search.size() == typed.size() || repeatKey) ? sel : sel - 1;
  LRESULT found = List(LB_FINDSTRING, static_cast<WPARAM>(static_cast<LONG_PTR>(start)), reinterpret_cast<LPARAM>(m_search.c_str()));
  if (found != LB_ERR) SelectByUser(static_cast<int>(found));
}

void ComboControl::FocusEntered() {
  if (m_focused) return;
  m_focused = true;
  if (m_edit) ::SendMessage(m_edit, EM_SETSEL, 0, -1);
  Redraw();
  Notify(m_hwnd, CBN_SETFOCUS);
}

void ComboControl::FocusLeft(HWND to) {
  if (!m_focused || InFamily(to)) return;
  m_focused = false;
  CloseList(Close::Cancel);
  if (m_dead) return;
  Redraw();
  Notify(m_hwnd, CBN_KILLFOCUS);
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT ComboControl::OnSetFocus(WPARAM, LPARAM) {
  if (m_edit) {
    ::SetFocus(m_edit);
    return 0;
  }
  FocusEntered();
  return 0;
}

LRESULT ComboControl::OnKillFocus(WPARAM wParam, LPARAM) {
  if (!m_edit) FocusLeft(reinterpret_cast<HWND>(wParam));
  return 0;
}

LRESULT ComboControl::OnLButtonDown(WPARAM, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  HWND focusTarget = m_edit ? m_edit : m_hwnd;
  if (::GetFocus() != focusTarget) ::SetFocus(focusTarget);
  if (m_dead || !DropsDown()) return 0;
  RECT button = ButtonRect();
  if (!FieldIsList() && !::PtInRect(&button, pt)) return 0;
  if (m_dropped) CloseList(Close::Cancel);
  else Open();
  return 0;
}

LRESULT ComboControl::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  if (m_dropped) return List(WM_MOUSEWHEEL, wParam, lParam);
  int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  if (notches) SelectByUser(CurSel() < 0 ? 0 : CurSel() - notches);
  return 0;
}

LRESULT ComboControl::OnKeyDown(WPARAM wParam, LPARAM) {
  HandleKey(static_cast<UINT>(wParam), false);
  return 0;
}

LRESULT ComboControl::OnSysKeyDown(WPARAM wParam, LPARAM lParam) {
  if (HandleKey(static_cast<UINT>(wParam), true)) return 0;
  return ::DefWindowProc(m_hwnd, WM_SYSKEYDOWN, wParam, lParam);
}

LRESULT ComboControl::OnChar(WPARAM wParam, LPARAM) {
  if (m_edit) return ::SendMessage(m_edit, WM_CHAR, wParam, 0);
  if (wParam >= 0x20 && wParam != 0x7F) TypeAhead(static_cast<char32_t>(wParam));
  return 0;
}

LRESULT ComboControl::OnGetDlgCode(WPARAM, LPARAM) {
  // While the list is down, Enter and Escape belong to the combo, not to the dialog.
  return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
}

LRESULT ComboControl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != m_edit || !m_edit || m_settingEdit) return 0;
  UINT code = HIWORD(wParam);
  if (code == EN_UPDATE) Notify(m_hwnd, CBN_EDITUPDATE);
  if (code != EN_CHANGE) return 0;
  if (m_dropped) {
    // The list follows what is typed without changing the text.
    std::string text(static_cast<size_t>(::GetWindowTextLength(m_edit)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowText(m_edit, text.data(), static_cast<int>(text.size()))));
    LRESULT found = List(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (found != LB_ERR) List(LB_SETCURSEL, static_cast<WPARAM>(found));
  }
  Notify(m_hwnd, CBN_EDITCHANGE);
  return 0;
}

LRESULT ComboControl::OnListEvent(WPARAM wParam, LPARAM) {
  switch (wParam) {
    case kListCommit: CloseList(Close::Commit); break;
    case kListCancel:
    case kListToggle: CloseList(Close::Cancel); break;
    case kListDoubleClick: Notify(m_hwnd, CBN_DBLCLK); break;
    case kListSelChange:
      ShowSelection();
      Notify(m_hwnd, CBN_SELCHANGE);
      break;
  }
  return 0;
}

// The parts' colour requests go on to the combo's parent, which colours the combo as one.
LRESULT ComboControl::OnChildColor(WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<LRESULT>(AskColors(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), m_message, ::GetParent(m_hwnd)));
}

LRESULT ComboControl::OnSetText(WPARAM, LPARAM lParam) {
  LPCSTR text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
  if (m_edit) {
    SetEditText(text);
    return TRUE;
  }
  LRESULT found = List(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (found == LB_ERR) return CB_ERR;
  List(LB_SETCURSEL, static_cast<WPARAM>(found));
  ShowSelection();
  return TRUE;
}

LRESULT ComboControl::OnGetText(WPARAM wParam, LPARAM lParam) {
  if (m_edit) return ::SendMessage(m_edit, WM_GETTEXT, wParam, lParam);
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  std::string text = CurSel() >= 0 ? ItemText(CurSel()) : std::string();
  int n = CharStart(text, static_cast<int>(std::min<WPARAM>(text.size(), wParam - 1)));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

LRESULT ComboControl::OnGetTextLength(WPARAM, LPARAM) {
  if (m_edit) return ::SendMessage(m_edit, WM_GETTEXTLENGTH, 0, 0);
  return CurSel() >= 0 ? static_cast<LRESULT>(ItemText(CurSel()).size()) : 0;
}

LRESULT ComboControl::OnEditCommand(WPARAM wParam, LPARAM lParam) {
  if (!m_edit) return 0;
  return ::SendMessage(m_edit, m_message, wParam, lParam);
}

LRESULT ComboControl::OnSetCurSel(WPARAM wParam, LPARAM) {
  LRESULT r = List(LB_SETCURSEL, wParam);
  if (m_dropped) m_selAtDrop = CurSel();
  ShowSelection();
  if (m_edit && static_cast<int>(static_cast<LONG_PTR>(wParam)) < 0) SetEditText("");
  return r;
}

LRESULT ComboControl::OnSelectString(WPARAM wParam, LPARAM lParam) {
  LRESULT r = List(LB_SELECTSTRING, wParam, lParam);
  if (r != LB_ERR) ShowSelection();
  return r;
}

LRESULT ComboControl::OnDeleteString(WPARAM wParam, LPARAM) {
  LRESULT r = List(LB_DELETESTRING, wParam);
  Redraw();
  return r;
}

LRESULT ComboControl::OnResetContent(WPARAM, LPARAM) {
  List(LB_RESETCONTENT);
  SetEditText("");
  ShowSelection();
  return CB_OKAY;
}

LRESULT ComboControl::OnGetLBText(WPARAM wParam, LPARAM lParam) { return List(LB_GETTEXT, wParam, lParam); }

LRESULT ComboControl::OnShowDropDown(WPARAM wParam, LPARAM) {
  if (wParam) Open();
  else CloseList(Close::Quiet);
  return TRUE;
}

LRESULT ComboControl::OnGetDroppedRect(WPARAM, LPARAM lParam) {
  if (!lParam) return CB_ERR;
  RECT r;
  ::GetWindowRect(m_hwnd, &r);
  if (DropsDown()) {
    r.right = r.left + std::max<int>(r.right - r.left, m_droppedWidth);
    r.bottom = r.top + std::max<int>(m_droppedHeight, r.bottom - r.top);
  }
  *reinterpret_cast<RECT*>(lParam) = r;
  return CB_OKAY;
}

LRESULT ComboControl::OnSetDroppedWidth(WPARAM wParam, LPARAM) {
  m_droppedWidth = static_cast<int>(wParam);
  return OnGetDroppedWidth(0, 0);
}

LRESULT ComboControl::OnGetDroppedWidth(WPARAM, LPARAM) {
  RECT r;
  ::GetWindowRect(m_hwnd, &r);
  return std::max<int>(m_droppedWidth, r.right - r.left);
}

LRESULT ComboControl::OnSetItemHeight(WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  int height = static_cast<int>(lParam);
  if (height <= 0 || height > 255) return CB_ERR;
  if (index != -1) return List(LB_SETITEMHEIGHT, wParam, MAKELPARAM(height, 0));
  m_fieldHeight = height;
  ResizeToField();
  Layout();
  return CB_OKAY;
}

LRESULT ComboControl::OnGetItemHeight(WPARAM wParam, LPARAM) {
  if (static_cast<int>(static_cast<LONG_PTR>(wParam)) == -1) return m_fieldHeight;
  return List(LB_GETITEMHEIGHT, wParam);
}

LRESULT ComboControl::OnLimitText(WPARAM wParam, LPARAM) {
  if (!m_edit) return CB_ERR;
  ::SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
  return TRUE;
}

LRESULT ComboControl::OnGetEditSel(WPARAM wParam, LPARAM lParam) {
  if (!m_edit) return CB_ERR;
  return ::SendMessage(m_edit, EM_GETSEL, wParam, lParam);
}

LRESULT ComboControl::OnSetEditSel(WPARAM, LPARAM lParam) {
  if (!m_edit) return CB_ERR;
  int start = static_cast<short>(LOWORD(lParam)), end = static_cast<short>(HIWORD(lParam));
  ::SendMessage(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<LONG_PTR>(start)), end);
  return TRUE;
}

LRESULT ComboControl::OnGetInfo(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
  if (!info) return FALSE;
  info->rcItem = FieldRect();
  info->rcButton = ButtonRect();
  info->stateButton = DropsDown() ? (m_dropped ? STATE_SYSTEM_PRESSED : 0) : STATE_SYSTEM_INVISIBLE;
  info->hwndCombo = m_hwnd;
  info->hwndItem = m_edit ? m_edit : m_hwnd;
  info->hwndList = m_list;
  return TRUE;
}

// ---- The edit part -------------------------------------------------------------------------

bool ComboControl::EditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_SETFOCUS: {
      LRESULT r = ::CallWindowProc(reinterpret_cast<WNDPROC>(::GetProp(edit, kEditProcProp)), edit, message, wParam, lParam);
      FocusEntered();
      *result = r;
      return true;
    }
    case WM_KILLFOCUS: {
      LRESULT r = ::CallWindowProc(reinterpret_cast<WNDPROC>(::GetProp(edit, kEditProcProp)), edit, message, wParam, lParam);
      FocusLeft(reinterpret_cast<HWND>(wParam));
      *result = r;
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      UINT vk = static_cast<UINT>(wParam);
      bool listKey = vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_F4 ||
                     (m_dropped && (vk == VK_RETURN || vk == VK_ESCAPE));
      if (!listKey || !HandleKey(vk, message == WM_SYSKEYDOWN)) return false;
      *result = 0;
      return true;
    }
    case WM_CHAR:
      // Enter and Escape that closed the list are not typed into the edit.
      if (wParam != '\r' && wParam != 0x1B) return false;
      *result = 0;
      return true;
    case WM_GETDLGCODE:
      *result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | (m_dropped ? DLGC_WANTALLKEYS : 0);
      return true;
  }
  return false;
}

// ---- Painting ------------------------------------------------------------------------------

LRESULT ComboControl::OnPaint(WPARAM wParam, LPARAM) {
  PaintTarget target(m_hwnd, wParam);
  Paint(target.dc());
  return 0;
}

void ComboControl::Paint(HDC dc) {
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  HGDIOBJ oldFont = ::SelectObject(dc, FontOr(m_font));
  if (!DropsDown()) {
    ::FillRect(dc, &client, AskColors(m_hwnd, dc, WM_CTLCOLORSTATIC));
    ::SelectObject(dc, oldFont);
    return;
  }
  RECT edge = client;
  ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  RECT field = FieldRect();
  PaintField(dc, field);
  RECT button = ButtonRect();
  UINT state = DFCS_SCROLLCOMBOBOX;
  if (m_dropped) state |= DFCS_PUSHED | DFCS_FLAT;
  if (!::IsWindowEnabled(m_hwnd)) state |= DFCS_INACTIVE;
  ::DrawFrameControl(dc, &button, DFC_SCROLL, state);
  ::SelectObject(dc, oldFont);
}

void ComboControl::PaintField(HDC dc, const RECT& field) {
  bool enabled = ::IsWindowEnabled(m_hwnd) != FALSE;
  HBRUSH brush = AskColors(m_hwnd, dc, m_edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  ::FillRect(dc, &field, enabled ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
  if (m_edit) return;
  RECT item = field;
  ::InflateRect(&item, -1, -1);
  int sel = CurSel();
  bool highlight = m_focused && !m_dropped;
  if (OwnerDraw()) {
    UINT itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    ULONG_PTR data = sel >= 0 ? static_cast<ULONG_PTR>(List(LB_GETITEMDATA, static_cast<WPARAM>(sel))) : 0;
    DRAWITEMSTRUCT dis{ODT_COMBOBOX, static_cast<UINT>(ControlId(m_hwnd)), static_cast<UINT>(sel), ODA_DRAWENTIRE,
                       itemState, m_hwnd, dc, item, data};
    int saved = ::SaveDC(dc);
    if (HWND parent = ::GetParent(m_hwnd)) ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    ::RestoreDC(dc, saved);
    return;
  }
  COLORREF text = enabled ? ::GetTextColor(dc) : ::GetSysColor(COLOR_GRAYTEXT);
  if (highlight) {
    ::FillRect(dc, &item, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  if (sel >= 0) {
    RECT area = item;
    area.left += 2;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, text);
    ::DrawText(dc, ItemText(sel).c_str(), -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (highlight) ::DrawFocusRect(dc, &item);
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl<ComboControl>(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() { RegisterControlClass(WC_COMBOBOX, ComboProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace orvex::controls

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
  return static_cast<BOOL>(::SendMessage(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
}
