#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/edit.h"

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_EDIT, nullptr, style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD from = 0, to = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  start = static_cast<int>(from);
  end = static_cast<int>(to);
}

void CEdit::SetSel(DWORD selection, BOOL noScroll) {
  SetSel(static_cast<int>(static_cast<short>(LOWORD(selection))), static_cast<int>(static_cast<short>(HIWORD(selection))), noScroll);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  Send(EM_SETSEL, static_cast<WPARAM>(static_cast<LONG_PTR>(start)), end);
  if (!noScroll) Send(EM_SCROLLCARET);
}

int CEdit::GetLine(int line, LPSTR buffer, int maxLength) const {
  if (!buffer || maxLength <= 0) return 0;
  // EM_GETLINE reads the room from the buffer's first word, so the buffer needs at least two bytes.
  std::vector<char> room(std::max(maxLength, 2));
  WORD size = static_cast<WORD>(std::min(maxLength, 0xFFFF));
  std::memcpy(room.data(), &size, sizeof(size));
  int n = static_cast<int>(Send(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(room.data())));
  n = std::min(n, maxLength);
  std::memcpy(buffer, room.data(), n);
  return n;
}

CPoint CEdit::PosFromChar(UINT index) const {
  LRESULT r = Send(EM_POSFROMCHAR, index);
  return CPoint(GET_X_LPARAM(r), GET_Y_LPARAM(r));
}
