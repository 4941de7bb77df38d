/*
 * Scrolls a row of texts from right to left across a button window and reports which one was
 * clicked. Texts come from the script through fnAddText or from the bound field through Update,
 * and both start a timer whose ticks raise m_nOffset and ask for a repaint. Walk turns that offset
 * into a box for each text in sight; OnPaint draws those boxes and Click searches them, so drawing
 * and clicking rest on the same layout. The mouse handlers keep the pointer's position and stop
 * the row while it is over the control.
 */
#include "StdMarqueeCtrl.h"

#include "Field.h"
#include "IScript.h"
#include "ControlSupport.h"
#include "MemDC.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"

namespace {
const char kClassId[] = "{95EBB45A-FC69-4b98-9BE7-25FCDEC407B9}";
const char kProgId[] = "Standard.MarqueeCtrl.1";
constexpr int kHoverColorId = 19;
}  // namespace

CStdMarqueeCtrl::CStdMarqueeCtrl() {
  DefineClass(kClassId, kProgId);
  AddBindable("TextField", 1);
  m_HoverColor.FromID(kHoverColorId);
}

CStdMarqueeCtrl::~CStdMarqueeCtrl() {
  if (m_hWnd) DestroyWindow();
}

void CStdMarqueeCtrl::InitTypeLibrary() {
  CCtrlBindableBase::InitTypeLibrary();
  using C = CStdMarqueeCtrl;
  const char* kCat = "Appearance";
  AddProperty("Border", kCat, "b", EDITOR_CHECK, "", "", &C::getBorder, &C::setBorder, "Border");
  AddProperty("HoverColor", kCat, "s", EDITOR_COLOR, "", "", &C::getHoverColor, &C::setHoverColor, "mouse hover color");
  AddProperty("Speed", kCat, "i", EDITOR_TEXT, "", "", &C::getSpeed, &C::setSpeed, "Scrolling Speed");
  AddProperty("Delta", kCat, "i", EDITOR_TEXT, "", "", &C::getDelta, &C::setDelta, "Scrolling Delta");
  AddEvent("OnClick", "(self, idx, text)", "Invoked when button is clicked");
  AddMethod("AddText", "(strText)", "s", &C::fnAddText, "Add Text");
  AddMethod("RemoveAll", "()", "", &C::fnRemoveAll, "Remove All");
}

// ---- script ----

int CStdMarqueeCtrl::fnAddText(void* args, const char* format, void*&) {
  CString text;
  // Without a window or a script, or with arguments that do not parse, the call returns 0 and the
  // list stays as it was.
  if (!m_hWnd || !m_pScript || !m_pScript->ParseArgs(args, format, &text)) return 0;
  m_texts.push_back(text);
  Restart();
  return 1;
}

int CStdMarqueeCtrl::fnRemoveAll(void*, const char*, void*&) {
  m_texts.clear();
  // An empty row needs no ticks; the next added text starts the timer again.
  if (m_hWnd) KillTimer(kTimerId);
  return 1;
}

int CStdMarqueeCtrl::getBorder(std::u16string& out) { return ReturnBool(out, m_bBorder); }
int CStdMarqueeCtrl::setBorder(const std::u16string& text) {
  m_bBorder = ToInt(text);
  if (!m_hWnd) return 1;
  // The border is part of the window's frame, so Windows must be told with SWP_FRAMECHANGED to
  // work out the frame anew.
  ModifyStyle(m_bBorder ? 0 : WS_BORDER, m_bBorder ? WS_BORDER : 0, SWP_FRAMECHANGED);
  Invalidate(TRUE);
  return 1;
}

int CStdMarqueeCtrl::getHoverColor(std::u16string& out) { return ReturnStr(out, m_HoverColor.ToPropertyString()); }
int CStdMarqueeCtrl::setHoverColor(const std::u16string& text) {
  m_HoverColor.FromPropertyString(CString(text));
  ReDraw();
  return 1;
}

int CStdMarqueeCtrl::getSpeed(std::u16string& out) { return ReturnInt(out, m_nSpeed); }
int CStdMarqueeCtrl::setSpeed(const std::u16string& text) {
  // This is the timer's interval in milliseconds, so a larger number scrolls more slowly. A
  // running timer keeps its old interval until the next Restart.
  m_nSpeed = ToInt(text);
  return 1;
}

int CStdMarqueeCtrl::getDelta(std::u16string& out) { return ReturnInt(out, m_nDelta); }
int CStdMarqueeCtrl::setDelta(const std::u16string& text) {
  // Pixels added per tick, read by OnTimer each time, so a new value takes effect at the next
  // tick.
  m_nDelta = ToInt(text);
  return 1;
}

// ---- window ----

BOOL CStdMarqueeCtrl::Create(HWND parent, IFormCtrl* form, UINT id) {
  m_pFormCtrl = form;
  if (form) SetScript(form->GetScript());
  if (m_hWnd) DestroyWindow();
  m_hCtrlWnd = nullptr;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if (m_bShow) style |= WS_VISIBLE;
  if (m_bBorder) style |= WS_BORDER;
  if (form) form->AdjustZoom(m_rcRect);
  if (!CreateControlWindow(*this, WC_BUTTON, "Timer", style, m_rcRect, parent, id, kProgId)) return FALSE;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_ZoomFont)), TRUE);
  m_hCtrlWnd = m_hWnd;
  return TRUE;
}

BOOL CStdMarqueeCtrl::DestroyWindow() {
  // The timer is stopped while the window that owns it still exists.
  if (m_hWnd) KillTimer(kTimerId);
  return CButton::DestroyWindow();
}

void CStdMarqueeCtrl::Restart() {
  KillTimer(kTimerId);
  // An interval of zero or less is raised to 1 before the cast, which would turn a negative one
  // into a huge unsigned number.
  SetTimer(kTimerId, static_cast<UINT>(m_nSpeed > 0 ? m_nSpeed : 1), nullptr);
}

void CStdMarqueeCtrl::FindBindables() {
  CCtrlBindableBase::FindBindables();
  if (IsRunTime()) m_pField = GetBind("TextField");
}

int CStdMarqueeCtrl::Update() {
  if (!m_hWnd) return 1;
  // Emptied before the field is looked at, so a field without values leaves an empty row and not
  // the old texts.
  m_texts.clear();
  if (!m_pField || m_pField->GetCount() <= 0) return 1;
  for (int i = 0; i < m_pField->GetCount(); ++i) m_texts.emplace_back(m_pField->GetFmtAt(i));
  Restart();
  return 1;
}

// ---- the row ----

BOOL CStdMarqueeCtrl::Walk(CDC* dc, const CRect& area, const Visit& visit) {
  // Tells the caller whether at least one text was visited; OnPaint starts the row again when none
  // was.
  BOOL reached = FALSE;
  int x = 0;
  const int last = static_cast<int>(m_texts.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    const CSize extent = dc->GetTextExtent(m_texts[static_cast<std::size_t>(i)]);
    // The row enters from the right: in an area ending at 200, with an offset of 50, a first text
    // 80 wide lies from 150 to 230. At offset 0 it starts exactly at the right edge, which still
    // counts as visited, so a fresh row is not taken for a finished one.
    const int start = area.right - m_nOffset + x;
    const int end = start + extent.cx;
    if (end + kTextGap < area.left) {  // wholly gone to the left
      // A text that has left must still add its width and gap, or the ones behind it would jump
      // forward.
      x += extent.cx + kTextGap;
      continue;
    }
    // Later texts lie further right still, so the walk can stop.
    if (start > area.right) break;
    if (end == 0 && i == last) {
      // The offset changes inside the walk, whoever called it, so the new start shows from the
      // next walk on.
      m_nOffset = 0;
      break;
    }
    // Centres the text in height: 16 high in an area from 0 to 30, it starts at 7.
    const int top = area.top + (area.bottom - extent.cy - area.top) / 2;
    visit(i, CRect(start, top, end, top + extent.cy));
    reached = TRUE;
    if (end > area.right) break;
    x += extent.cx + kTextGap;
  }
  return reached;
}

std::vector<std::pair<int, CRect>> CStdMarqueeCtrl::VisibleBoxes() {
  std::vector<std::pair<int, CRect>> boxes;
  if (!m_hWnd) return boxes;
  CClientDC dc(this);
  // The font must be the one OnPaint uses, because the text widths measured with it decide where
  // the boxes lie.
  CFont* old = dc.SelectObject(m_ZoomFont.GetFont());
  CRect client;
  GetClientRect(&client);
  Walk(&dc, client, [&](int index, const CRect& box) { boxes.emplace_back(index, box); });
  if (old) dc.SelectObject(old);
  return boxes;
}

void CStdMarqueeCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint, &client);
  CFont* old = dc.SelectObject(m_ZoomFont.GetFont());
  dc.FillSolidRect(&client, m_BackColor);
  dc.SetTextColor(m_ForeColor);
  dc.SetBkColor(m_BackColor);
  if (m_texts.empty()) m_nOffset = 0;
  const BOOL drawn = Walk(&dc, client, [&](int index, const CRect& box) {
    const BOOL hovered = m_bHover && box.PtInRect(m_ptMouse);
    if (hovered) dc.SetTextColor(m_HoverColor);
    dc.ExtTextOut(box.left, box.top, ETO_CLIPPED, &client, m_texts[static_cast<std::size_t>(index)], nullptr);
    // Set back after each text, so the hover colour stays on the one under the pointer.
    dc.SetTextColor(m_ForeColor);
  });
  // Nothing left in sight: the row starts again at the right edge.
  if (!drawn) m_nOffset = 0;
  if (old) dc.SelectObject(old);
}

void CStdMarqueeCtrl::OnTimer(UINT_PTR id) {
  if (id == kTimerId) {
    // Hovering stops the movement but not the repainting, so the highlight goes on following the
    // pointer.
    if (!m_bHover) m_nOffset += m_nDelta;
    Invalidate(TRUE);
  }
  CButton::OnTimer(id);
}

void CStdMarqueeCtrl::OnMouseMove(UINT flags, CPoint pt) {
  m_ptMouse = pt;
  m_bHover = 1;
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  // Windows reports a leave only on request, and each request serves once, so every move asks
  // again. Without it m_bHover would stay set and the row would stand still.
  track.hwndTrack = m_hWnd;
  ::TrackMouseEvent(&track);
  CButton::OnMouseMove(flags, pt);
}

void CStdMarqueeCtrl::OnMouseLeave() {
  m_bHover = 0;
  CButton::OnMouseLeave();
}

BOOL CStdMarqueeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Click();
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CStdMarqueeCtrl::Click() {
  // BN_CLICKED carries no position, so the last one seen by OnMouseMove is used. A click in a gap
  // between texts raises no event.
  for (const auto& [index, box] : VisibleBoxes()) {
    if (!box.PtInRect(m_ptMouse)) continue;
    // The event gets a copy, so a handler that empties the list does not destroy the text it was
    // given.
    CString text = m_texts[static_cast<std::size_t>(index)];
    EventCall("OnClick", nullptr, "is", index, &text);
    return;
  }
}
