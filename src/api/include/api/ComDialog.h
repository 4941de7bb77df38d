// IComDialog: a dialog made by a dialog library (CreateComDialog with an ID such as
// "Thessal.FormDialog.1"). Callers hand named values in, run it, and read named results out;
// the dialog goes back to its library through IApplication::DestroyComDialog.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CDialog;
class CWnd;

// The operations in their fixed slot order; keep it.
class IComDialog {
 public:
  virtual int Create(CWnd* parent) = 0;
  virtual void Destroy() = 0;
  virtual int Init(void* data) = 0;
  // Stores the text and the pointer as the dialog's result; code 1 ends it as confirmed, any
  // other code as cancelled with that code. Returns 1.
  virtual int Exit(int code, const char* text, void* data) = 0;
  // The dialog result: 1 when the user confirmed.
  virtual int DoModalDlg() = 0;
  virtual int DoModalessDlg(CWnd* parent) = 0;
  // The named-value operations answer non-zero when the dialog handled the name.
  virtual int GetValueLong(const char* name, long& value) = 0;
  virtual int SetValueLong(const char* name, long value) = 0;
  virtual int GetValueString(const char* name, CString& value) = 0;
  virtual int SetValueString(const char* name, const char* value) = 0;
  virtual int GetValuePtr(const char* name, void*& value) = 0;
  virtual int SetValuePtr(const char* name, void* value) = 0;
  virtual HWND GetHwnd() = 0;
  virtual CDialog* AsCDialog() = 0;

 protected:
  // The dialog's library deletes it (DestroyComDialog).
  ~IComDialog() = default;
};

// Entry points of a dialog library, bound by name.
using PFN_CreateComDialog = IComDialog* (*)(const char* id, CWnd* parent);
using PFN_DestroyComDialog = void (*)(const char* id, IComDialog* dialog);
