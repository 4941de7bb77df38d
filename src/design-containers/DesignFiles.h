// The files the designer writes from the design-mode form: the save dialog that names them and
// the start every one of them shares (byte-order mark and declaration line).
#pragma once

#include "platform/cstring.h"

class CSaveFile;
class CWnd;

namespace design_files {

// The save dialog in `folder` (made when missing); FALSE when cancelled or no name was given.
BOOL AskSavePath(const CString& folder, CWnd* parent, CString& path);
// Starts the file beside `path` (an old one stays until Finish) and writes the byte-order mark and
// the declaration line; FALSE, told to the user with the reason, when it cannot be made.
BOOL Begin(CSaveFile& file, const CString& path);
// Puts the whole new file in place of the old one; FALSE, told to the user with the reason and the
// old file kept, when a write or the replacing failed.
BOOL Finish(CSaveFile& file);
// Message 1028 to the application's main window: a template or guide-line file was saved.
void NotifySaved();

}  // namespace design_files
