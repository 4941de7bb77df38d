/*
 * Turns calls on a rich edit control into the EM_ messages its window answers: a method fills the
 * structure or buffer the message expects, sends it and unpacks the result. No text or format is
 * kept here, so an answer describes the window at the time of the call.
 */
#include <string>

#include "platform/styledit.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_STYLEDEDIT, nullptr, style, rect, parent, id);
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
  CHARRANGE range{};
  GetSel(range);
  start = range.cpMin;
  end = range.cpMax;
}

void CRichEditCtrl::SetSel(long start, long end) {
  CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
  SetSel(range);
}

CString CRichEditCtrl::GetSelText() const {
  CHARRANGE range{};
  GetSel(range);
  // One byte more than the selection, for the null the control writes after the text: a selection
  // from 4 to 9 gets 6 bytes, and resize then cuts to the count returned.
  std::string text(static_cast<size_t>(std::max<LONG>(0, range.cpMax - range.cpMin)) + 1, '\0');
  LRESULT n = Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(n));
  return CString(text.c_str());
}

CString CRichEditCtrl::GetTextRange(long first, long last) const {
  long length = GetTextLength();
  // A negative or too large end means the end of the text, so 0 and -1 ask for all of it.
  if (last < 0 || last > length) last = length;
  if (first < 0 || first > last) return CString();
  std::string text(static_cast<size_t>(last - first) + 1, '\0');
  TEXTRANGE range{CHARRANGE{static_cast<LONG>(first), static_cast<LONG>(last)}, text.data()};
  LRESULT n = Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  text.resize(static_cast<size_t>(n));
  return CString(text.c_str());
}

DWORD CRichEditCtrl::Format(UINT message, WPARAM scope, CHARFORMAT& cf) const {
  // The control tells the versions of the structure apart by this size, so it is set before
  // sending.
  cf.cbSize = sizeof(CHARFORMAT);
  return static_cast<DWORD>(Send(message, scope, reinterpret_cast<LPARAM>(&cf)));
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const {
  pf.cbSize = sizeof(PARAFORMAT);
  return static_cast<DWORD>(Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) {
  pf.cbSize = sizeof(PARAFORMAT);
  return static_cast<BOOL>(Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

CPoint CRichEditCtrl::PosFromChar(UINT index) const {
  LRESULT r = Send(EM_POSFROMCHAR, index);
  return CPoint(GET_X_LPARAM(r), GET_Y_LPARAM(r));
}
