// The files the designer writes from the design-mode form: the save dialog that names them and
// the start every one of them shares (byte-order mark and declaration line).
#pragma once

#include "platform/cstring.h"

class CFile;
class CWnd;

namespace design_files {

// The save dialog in `folder`; FALSE when cancelled or no name was given.
BOOL AskSavePath(const CString& folder, CWnd* parent, CString& path);
// Creates the file (truncating an old one) and writes the byte-order mark and the declaration
// line; FALSE when it cannot be created.
BOOL Begin(CFile& file, const CString& path);
// Message 1028 to the application's main window: a template or guide-line file was saved.
void NotifySaved();

}  // namespace design_files
