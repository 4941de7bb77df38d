// CComDialogBase: the base of every dialog a dialog library hands out through CreateComDialog.
// It is a template dialog (CDialog first) that callers drive only through IComDialog: named
// values in, a modal or modeless run, a result text out. The chart and designer dialog
// libraries derive from it as well, so everything here is exported.
#pragma once

#include "api/ComDialog.h"
#include "FontRes.h"
#include "ThemeHelper.h"
#include "platform/dialog.h"
#include "platform/gdiobject.h"

class CComDialogBase : public CDialog, public IComDialog {
 public:
  CComDialogBase(UINT templateId, CWnd* parent);
  // Template 100.
  explicit CComDialogBase(CWnd* parent);
  ~CComDialogBase() override;

  using CDialog::Create;

  // ---- IComDialog ----
  int Create(CWnd* parent) override { return 0; }
  void Destroy() override {}
  int Init(void* data) override { return 0; }
  // Code 1 closes like OK; any other code like Cancel, and a modal run then returns the code.
  int Exit(int code, const char* text, void* data) override;
  int DoModalDlg() override;
  int DoModalessDlg(CWnd* parent) override;
  int GetValueLong(const char* name, long& value) override { return 0; }
  int SetValueLong(const char* name, long value) override { return 0; }
  int GetValueString(const char* name, CString& value) override { return 0; }
  int SetValueString(const char* name, const char* value) override { return 0; }
  int GetValuePtr(const char* name, void*& value) override { return 0; }
  int SetValuePtr(const char* name, void* value) override { return 0; }
  HWND GetHwnd() override { return m_hWnd; }
  CDialog* AsCDialog() override { return this; }

  virtual CString GetRetString() { return m_strRetString; }
  // Applies the translated texts of the I18N folder's "<dialogName>.xml" to the dialog and its
  // controls; 0 when there is no such file.
  virtual int LoadI18NResource(const char* dialogName);
  void* GetRetData() const { return m_pRetData; }

  BOOL IsModal() const { return m_nModal != 0; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

  CFontRes m_fontRes;
  CThemeHelper m_theme;
  CString m_strRetString;
  void* m_pRetData = nullptr;

 private:
  void SetFontOnDescendants();

  int m_nModal = 0;
  // Set while a shown modeless dialog owns itself: it deletes itself once its window is gone.
  BOOL m_bAutoDelete = FALSE;
  CBrush m_brush;
  HICON m_hSmallIcon = nullptr;  // the main icon on the caption, made at the start
};
