// What a combo box and its list say to each other: the list runs the dropped-down mouse and
// reports to the combo with these private messages, sent to the combo's window.
#pragma once

#include "platform/win.h"

namespace orvex::controls {

// Combo -> list: wParam TRUE when the list drops down (it takes the mouse), FALSE when it closes.
constexpr UINT kListDropMode = WM_USER + 0x7F0;
// List -> combo: wParam one of ListEvent.
constexpr UINT kListEvent = WM_USER + 0x7F1;
enum ListEvent : WPARAM {
  kListSelChange = 1,  // the user moved the selection by mouse or keys (not by hovering)
  kListCommit = 2,     // the user chose the selected item
  kListCancel = 3,     // the user dismissed the list
  kListDoubleClick = 4,
  kListToggle = 5,     // a press on the combo itself while dropped: close it
};

}  // namespace orvex::controls
