// The texts of a dialog in the installation's language. The I18N folder's "<dialogName>.xml"
// lists, by control id in hex (0 the dialog's caption), a text and how it is set. The dialogs
// of the dialog libraries and of the programs (channel manager, updater) take them alike.
#pragma once

#include "platform/types.h"

namespace orvex {

// Applies the I18N folder's "<dialogName>.xml" to `dialog` and its controls; false when there
// is no such file.
bool LoadDialogTexts(HWND dialog, const char* dialogName);

}  // namespace orvex
