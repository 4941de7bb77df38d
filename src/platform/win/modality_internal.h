// What input routing asks of the running modal box (platform/modality.h).
#pragma once

#include "core.h"

namespace orvex::win::modality {

// True while a modal box runs and the top-level `top` is neither the box, nor one of the windows
// it owns, nor a popup without a caption (a menu, a drop-down list, a tip).
bool Refuses(HWND top);
// Puts the box above every window and gives it the keyboard; counts one refusal.
void BringBoxForward();

}  // namespace orvex::win::modality
