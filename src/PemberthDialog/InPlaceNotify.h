// How an in-place editor of a list reports its end: the end-of-label-edit notification sent to
// the list's parent, which hands it back to the list as a reflected notification.
#pragma once

#include "platform/wnd.h"

namespace pemberth {

// `text` null: the edit was cancelled. `data` goes as the item's lParam.
void SendEndLabelEdit(CWnd* editor, int row, int column, const char* text, LPARAM data = 0);

}  // namespace pemberth
