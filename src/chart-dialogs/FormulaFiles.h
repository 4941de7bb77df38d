// What the system-trading dialog and the user indicator editor share: the syntax check of a
// Python formula (compiled only, never run: a strategy is code), the formula text as the check
// sees it, and the files of a folder of definitions as their tree lists them.
#pragma once

#include <vector>

#include "platform/cstring.h"

class CImageList;

namespace chartdlg {

// The formula trimmed, with "\r\n" as "\n" and "__nArg1" ... "__nArg5" replaced by `args`.
CString PrepareFormula(CString text, const CString (&args)[5]);

// TRUE when the interpreter compiles the text as a module; the compiler's message goes to
// `error` (and to the log). FALSE, with a message, when the interpreter is not running.
BOOL CompileFormula(const CString& name, const CString& text, CString* error = nullptr);

// The titles (names without ".xml") of the XML files of `folder`, sorted; the folder is made
// first when it is missing.
std::vector<CString> ListXmlTitles(const CString& folder);

// A title as a tree item shows it: at most 60 bytes, never cutting a character in half.
CString TreeTitle(const CString& title);

// The four tree images (group, open group, file, chosen file) of the picture `path`, or of the
// theme's tree list when that picture is missing.
void LoadTreeImages(CImageList& images, const CString& path);

// TRUE when a name typed by the user can be a file of its folder (one bare file name).
BOOL IsFileName(const CString& name);

}  // namespace chartdlg
