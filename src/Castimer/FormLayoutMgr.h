// FormLayoutMgr: the open screens saved to a layout file and opened again from one, each on its
// virtual screen, at its place and zoom (LastFormLayout.xml at every close, and the user's named
// layouts in the Layout folder of the user-data folder). The main frame's own position and the
// start screen the options dialog chose are small files beside them.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CMainFrame;
class IApplication;

// FALSE when the file cannot be written (logged; `reason` gets why): the old file stays as it was.
BOOL SaveFormLayout(const char* path, IApplication* application, CString* reason = nullptr);
// FALSE, leaving the open screens as they are, when the file holds no layout. Otherwise the
// screens with a TR code close and the file's open; entries that cannot be used are logged.
BOOL LoadFormLayout(CMainFrame* frame, const char* path, IApplication* application);

namespace castimer {

// "<user-data folder>/<name>".
CString UserDataFile(const char* name);
// The folder of the named layouts, made when missing; empty when it cannot be made.
CString LayoutFolder();
// The file of the layout the user named; empty when the name would lead out of the folder.
CString UserLayoutFile(const char* name);

}  // namespace castimer
