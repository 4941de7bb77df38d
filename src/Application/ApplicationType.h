// CApplicationType: the script object "Application" ("Global.Application.1") of every engine the
// application hands out: scripts open forms and form dialogs, message forms, use the clipboard,
// files, message boxes, the status bar and the menu. One object per language, shared by every
// engine of that language; its conversions go through the application script's engine.
#pragma once

#include "TypeImpl.h"

class IApplication;
class IComDialog;
class IMenuItemData;

class CApplicationType : public CTypeImpl {
 public:
  explicit CApplicationType(IApplication* application);
  ~CApplicationType() override;

  void InitTypeLibrary() override;

  int fnOpenForm(void* args, const char* format, void*& result);
  int fnRunDialog(void* args, const char* format, void*& result);
  int fnRunDialogModalLess(void* args, const char* format, void*& result);
  int fnGetForms(void* args, const char* format, void*& result);
  int fnSendMessage(void* args, const char* format, void*& result);
  int fnRaiseForm(void* args, const char* format, void*& result);
  int fnShowFileDalog(void* args, const char* format, void*& result);
  int fnGetClientIP(void* args, const char* format, void*& result);
  int fnShellExecute(void* args, const char* format, void*& result);
  int fnMsgBox(void* args, const char* format, void*& result);
  int fnTrace(void* args, const char* format, void*& result);
  int fnGetClipboard(void* args, const char* format, void*& result);
  int fnSetClipboard(void* args, const char* format, void*& result);
  int fnPlayWave(void* args, const char* format, void*& result);
  int fnSetStatusBarText(void* args, const char* format, void*& result);
  int fnEnableMenu(void* args, const char* format, void*& result);
  int fnRefreshMainMenu(void* args, const char* format, void*& result);

 private:
  struct DialogArgs;
  // RunDialog and RunDialogModalLess share their arguments and the making of the dialog.
  bool ParseDialogArgs(void* args, const char* format, DialogArgs& dialog);
  IComDialog* MakeFormDialog(const DialogArgs& dialog, bool modal);
  int Result(const CString& text, void*& result);

  IApplication* m_pApplication;
};
