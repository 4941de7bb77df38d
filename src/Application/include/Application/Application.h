// Entry points of the application library: the program makes its one application object from
// its configuration file with CreateApplication and ends it with DestroyApplication;
// OpenFormEx opens a file of the form folder as a run-time form; LoadDataManager reads the menu and
// the other lists of the data manager, for programs that open screens without the browser. All
// are bound by name.
#pragma once

#include "api/Application.h"

extern "C" {
// Never null for a readable configuration: missing values fall back to their defaults.
IApplication* CreateApplication(const char* configFile);
// Closes the channel manager (unless the designer is installed beside it), gives back what the
// object loaded and deletes it. Forms still open are not closed.
void DestroyApplication(IApplication* application);
// `file` is relative to the form folder; the form gets the TR code of the menu item that names
// the file. Null when the form does not open.
IFormCtrl* OpenFormEx(IApplication* application, HWND parent, const char* file);
// The menu, user menu, tool bar, form links and hot keys from the files the configuration names
// (as the browser reads them); non-zero when the menu was read, a log line when not.
int LoadDataManager(IApplication* application);
}

using PFN_CreateApplication = IApplication* (*)(const char* configFile);
using PFN_DestroyApplication = void (*)(IApplication* application);
using PFN_OpenFormEx = IFormCtrl* (*)(IApplication* application, HWND parent, const char* file);
