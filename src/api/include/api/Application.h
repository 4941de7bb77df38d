// IApplication: the application object through which forms, controls, data sources and dialogs
// reach forms, dialog libraries, script engines, menus, ciphers and the compressor. The program
// makes it with CreateApplication and ends it with DestroyApplication; everything it hands out
// stays owned by it unless an operation says otherwise.
#pragma once

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

class CCompressImpl;
class CCtrlBase;
class CWnd;
class ICrypt;
class IComDialog;
class IFormCtrl;
class IFormLinks;
class IHotKeys;
class IMenuManager;
class IScript;
class IToolBar;
class ITypeImpl;
class IUserMenu;

// The operations in their fixed slot order; keep it. "reserved" arguments are not used.
class IApplication {
 public:
  // Sends message 1025 (WM_USER + 1) with the two values to the window; 0. Sent to the main
  // window it opens the screen of a TR code (wParam) or asks for help (wParam "HELP").
  virtual int SendCommand(HWND window, WPARAM wParam, LPARAM lParam) = 0;
  // runTime non-zero: a run-time form, zero: a design-mode form. argument, trCode and
  // parentControl may be null. Null when the form cannot be opened.
  virtual IFormCtrl* OpenForm(HWND parent, const char* path, int runTime, const char* argument, const char* trCode,
                              CCtrlBase* parentControl) = 0;
  virtual IFormCtrl* OpenFormFromXML(HWND parent, orvex::XmlNode root, int runTime) = 0;
  virtual void CloseForm(IFormCtrl* form) = 0;
  // id: three dot-separated parts ("Pemberth.ListBoxSelDlg.1"); null when no library serves it.
  virtual IComDialog* CreateComDialog(const char* id, int reserved, CWnd* parent) = 0;
  virtual void DestroyComDialog(const char* id, IComDialog* dialog, int reserved) = 0;
  // 1 signed in, 0 cancelled.
  virtual int Login(HWND owner) = 0;
  // A new engine of the language ("Python", "VBScript", "JScript") with the global objects
  // "Application" and "memory"; null when the language is not configured. Give it back with
  // ReleaseScript.
  virtual IScript* GetScript(const char* language) = 0;
  virtual int ReleaseScript(IScript* engine, const char* language) = 0;
  virtual IMenuManager* GetMenuManager() = 0;
  virtual IUserMenu* GetUserMenu() = 0;
  virtual IToolBar* GetToolBar() = 0;
  virtual IFormLinks* GetFormLinks() = 0;
  virtual ICrypt* GetCrypt(int kind) = 0;
  // 1 and the form when an open form has the TR code, else 0.
  virtual int FindForm(CString trCode, IFormCtrl*& form) = 0;
  // The application's own "Application" or "Memory" object in that language; null otherwise.
  virtual ITypeImpl* GetScriptObject(const char* name, const char* language) = 0;
  virtual IComDialog* RunFormDialog(IFormCtrl* form) = 0;
  // The form dialog for the file, made but not run.
  virtual IComDialog* RunFormDialogFile(const char* path, CWnd* parent) = 0;
  // The number of open forms.
  virtual int RedrawForms() = 0;
  // The open forms in opening order.
  virtual CArray<IFormCtrl*, IFormCtrl*>* GetForms() = 0;
  virtual IHotKeys* GetHotKeys() = 0;
  virtual CCompressImpl* GetCompress() = 0;
  virtual int GetTick() = 0;
  virtual void SetTick(int tick) = 0;
  virtual ~IApplication() = default;
};
