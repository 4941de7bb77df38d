/*
 * Builds an end-of-label-edit notification in the list's name and sends it to the list's parent,
 * doing nothing when editor, list or parent is missing.
 */
#include "InPlaceNotify.h"

#include <cstring>

#include "platform/listview.h"

void pemberth::SendEndLabelEdit(CWnd* editor, int row, int column, const char* text, LPARAM data) {
  CWnd* list = editor ? editor->GetParent() : nullptr;
  CWnd* owner = list ? list->GetParent() : nullptr;
  if (!owner) return;
  NMLVDISPINFO info{};
  info.hdr.hwndFrom = list->m_hWnd;
  info.hdr.idFrom = static_cast<UINT_PTR>(editor->GetDlgCtrlID());
  info.hdr.code = LVN_ENDLABELEDIT;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = column;
  // The cast just fits the structure's type; null stays null and marks a cancelled edit.
  info.item.pszText = const_cast<LPSTR>(text);
  info.item.cchTextMax = text ? static_cast<int>(std::strlen(text)) : 0;
  info.item.lParam = data;
  owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}
