// CDialog: modal dialogs (DoModal runs their own loop, EndDialog ends it) and modeless ones
// (Create). The window comes from a dialog template through the loader the controls layer
// installs; without a loader, or for a template it does not know, the dialog is an empty frame
// that code fills with controls in OnInitDialog.
#pragma once

#include "platform/wnd.h"

class CDialog;

// Data exchange between a dialog's controls and its members (DoDataExchange).
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  void Fail() { m_bFailed = TRUE; }
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  BOOL m_bFailed = FALSE;
};

// The dialog window class and its default procedure.
#define WC_DIALOG "#32770"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
  explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

  virtual INT_PTR DoModal();
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL saveAndValidate = TRUE) override;
  virtual void DoDataExchange(CDataExchange* dx) {}

  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void SetDefID(UINT id);
  DWORD GetDefID() const;

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  // Makes the dialog's window from its template: returns the created window or NULL for a
  // template it does not know (the dialog then gets an empty frame). Installed by the controls layer.
  using TemplateLoader = HWND (*)(CDialog* dialog, LPCSTR templateName, UINT templateId, HWND owner);
  static void SetTemplateLoader(TemplateLoader loader);
  // The dialog manager's key handling (Tab, arrows, Enter, Escape, mnemonics) for a message bound
  // for the dialog or one of its controls; TRUE when it took the message. Installed by the
  // controls layer; without one the dialog handles Tab, Enter and Escape itself.
  using MessageFilter = BOOL (*)(HWND dialog, MSG* msg);
  static void SetMessageFilter(MessageFilter filter);

  UINT m_nIDTemplate = 0;
  LPCSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;
  UINT m_nIDHelp = 0;

 protected:
  BOOL CreateDialogWindow(HWND owner);
  // Focus to the first tab stop, as the dialog manager does after WM_INITDIALOG answers TRUE.
  void FocusFirstControl();

 private:
  UINT m_nDefID = IDOK;
  bool m_bModal = false;
  bool m_bPlacedAtStart = false;  // OnInitDialog moved the window itself
};

// The procedure of WC_DIALOG windows: Escape and the close box become IDCANCEL, Enter the default id.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
