/*
 * Chooses the colours of an edit field, paints it and centres its line. FaceColor decides the
 * background from the state, and CtlColor returns a matching brush, owned by this class or by the
 * system, which callers must not delete.
 */
#include "EditLook.h"

#include "MemDC.h"
#include "platform/mfc.h"
#include "platform/win.h"
#include "platform/windowdc.h"

HBRUSH CEditLook::Brush::For(COLORREF wanted) {
  // The brush is kept while the colour stays the same. A new colour deletes it, so an earlier
  // returned handle must not be used after that.
  if (handle && color == wanted) return handle;
  Delete();
  handle = ::CreateSolidBrush(wanted);
  color = wanted;
  return handle;
}

void CEditLook::Brush::Delete() {
  if (handle) ::DeleteObject(handle);
  handle = nullptr;
}

CEditLook::~CEditLook() {
  m_back.Delete();
  m_essential.Delete();
}

COLORREF CEditLook::FaceColor(const State& state) {
  if (!state.enabled || state.readOnly) return ::GetSysColor(COLOR_BTNFACE);
  return state.essential ? state.essentialColor : state.back;
}

HBRUSH CEditLook::CtlColor(CDC* dc, const State& state) {
  if (state.enabled && !state.readOnly) {
    dc->SetTextColor(state.fore);
    const COLORREF face = FaceColor(state);
    dc->SetBkColor(face);
    return state.essential ? m_essential.For(face) : m_back.For(face);
  }
  dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
  return ::GetSysColorBrush(COLOR_BTNFACE);
}

void CEditLook::Paint(CWnd& edit, COLORREF face) {
  CPaintDC paint(&edit);
  CRect client;
  edit.GetClientRect(&client);
  CMemDC mem(&paint, &client);
  mem.FillSolidRect(&client, face);
  // The edit draws into the DC passed in wParam, over the face colour just filled in.
  edit.DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 0);
}

CRect CEditLook::CenteredLine(CWnd& edit, HFONT font) {
  CRect client;
  edit.GetClientRect(&client);
  CDC* dc = edit.GetDC();
  if (!dc) return client;
  HGDIOBJ oldFont = font ? dc->SelectObject(font) : nullptr;
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  // A client 30 high with a line of 16 gives an inset of 7 at top and bottom. A line taller than
  // the client makes it negative and the rectangle grows.
  const int inset = (client.Height() - tm.tmHeight - tm.tmExternalLeading) / 2;
  client.top += inset;
  client.bottom -= inset;
  if (oldFont) dc->SelectObject(oldFont);
  edit.ReleaseDC(dc);
  return client;
}
