// The modal loop shared by message boxes and the common dialogs.
#pragma once

#include <functional>

#include "platform/mfc.h"

namespace orvex::modal {

// The window a modal box belongs to: the top-level window of `owner`, or the active window.
HWND OwnerFor(HWND owner);
// Shows `window` over its disabled owner and pumps messages through the dialog manager until
// `done` answers true. Queued test actions drive the window when the loop is idle; on a headless
// display with nothing queued, `cancel` runs so that the loop ends instead of waiting forever.
void Run(HWND window, HWND owner, const ModalQuestion& question, const std::function<bool()>& done,
         const std::function<void()>& cancel);
// The font of boxes and common dialogs.
HFONT UiFont();

}  // namespace orvex::modal
