// CFormDialog ("Thessal.FormDialog.1"): one form shown as a dialog sized to it. The form is
// opened in the dialog from a file, or an open form is moved into it; the form ends the
// dialog through Exit with a result text, which GetValueString gives back. A dialog that holds
// one of the browser's screens shows the screen's message line under the form, as its frame did.
#pragma once

#include "MessageLineCombo.h"
#include "ResourceFactory.h"
#include "ThessalDialog/ComDialogBase.h"

class IApplication;
class IFormCtrl;

class CFormDialog : public CComDialogBase, public IThemeListener {
 public:
  enum { IDD = 5000 };
  // The system-menu command that hands the form over to the main window.
  enum { ID_ATTACH_TO_MAIN = 21403 };
  // Sent to the main window: WPARAM the form, LPARAM the dialog's caption.
  enum { WM_BROWSER_ATTACHFORM = WM_USER + 7 };
  // From the form (or the browser) to the dialog: WPARAM a line for the message line.
  enum { WM_FORM_MESSAGE = WM_USER + 2 };
  // Its id is known to the browser, which hands the lines over when a screen moves.
  enum { ID_MESSAGE_LINE = 101 };

  explicit CFormDialog(CWnd* parent);
  ~CFormDialog() override;

  int SetValuePtr(const char* name, void* value) override;
  int SetValueString(const char* name, const char* value) override;
  int SetValueLong(const char* name, long value) override;
  int GetValueString(const char* name, CString& value) override;
  void OnThemeChanged() override;
  // Null unless the caller asked for the message line ("MessageLine" 1).
  CMessageLineCombo* GetMessageLine() { return m_wndMessage.m_hWnd ? &m_wndMessage : nullptr; }

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  BOOL TakeForm();
  void FitToForm();
  void LayOut(int cx, int cy);
  void SetCaptionFromForm();
  void PlaceDialog();
  BOOL HasCaption() const { return (m_dwStyle & WS_CAPTION) == WS_CAPTION; }
  int StripHeight() const { return m_wndMessage.m_hWnd ? CMessageLineCombo::kStripHeight : 0; }

  IApplication* m_pApplication = nullptr;
  IFormCtrl* m_pForm = nullptr;
  CString m_strFormPath;
  DWORD m_dwStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
  DWORD m_dwExStyle = 0;
  CString m_strArgs;
  CString m_strTitle;
  CString m_strTrCode;
  long m_nLeft = -1;
  long m_nTop = -1;
  BOOL m_bSized = FALSE;
  BOOL m_bMessageLine = FALSE;
  CMessageLineCombo m_wndMessage;
};
