// FakeFormCtrl: a stand-in form for control tests. It owns a top-level window of the given
// client size (the form window, also the pane window its controls live in), takes the script
// engine the test gives it, finds the controls the test adds by name, shows a control's context
// menu after a right click on it, and records what the controls asked of it (tooltips, tab
// order, log messages).
#pragma once

#include <vector>

#include "CtrlBase.h"
#include "api/FormCtrl.h"
#include "platform/cstring.h"

class FakeFormCtrl : public IFormCtrl {
 public:
  struct TabCall {
    bool add;
    CCtrlBase* control;
    int order;  // the control's TabOrder at the call
  };

  FakeFormCtrl(int width = 400, int height = 300);
  virtual ~FakeFormCtrl();
  FakeFormCtrl(const FakeFormCtrl&) = delete;
  FakeFormCtrl& operator=(const FakeFormCtrl&) = delete;

  // ---- what the test sets ----
  HWND GetWindow() const { return m_hWnd; }
  void SetScriptEngine(IScript* script) { m_pScript = script; }
  void SetLoading(int loading) { m_nLoading = loading; }
  // Known to FindControl (by name) and GetFeedwell; not owned.
  void AddControl(CCtrlBase* control) { m_controls.push_back(control); }
  void RemoveControl(CCtrlBase* control);
  // What FindControl(null) gives: the form's own control object.
  void SetOwnControl(CCtrlBase* control) { m_pOwn = control; }
  void SetFormName(const char* name) { m_strName = name; }
  void SetGrapperWnd(IControlGrapperWnd* grapper) { m_pGrapper = grapper; }
  void SetZoomValue(int zoom) { m_nZoom = zoom; }
  // The usual container sequence for a control on this form: parent window, form, Create.
  BOOL Place(CCtrlBase* control, UINT id = 1000);
  // The context menu of the control whose window (or a window inside it) asked, as a form shows
  // it after a right click; false when no control of the form owns the window.
  bool ShowContextMenu(HWND window, CPoint screen);

  // ---- what the controls did ----
  std::vector<std::pair<HWND, CString>> m_tooltips;
  std::vector<TabCall> m_tabCalls;
  std::vector<CString> m_logMessages;

  // ---- IFormCtrl ----
  int Open(HWND parent, const char* path) override;
  int OpenFromXML(HWND parent, orvex::XmlNode root) override;
  int SavePlainText(CFile& file) override;
  int SaveEncodedText(CFile& file) override;
  CCtrlBase* FindControl(const char* name) override;
  IScript* GetScript() override { return m_pScript; }
  CString GetScriptText() override { return m_strScript; }
  void SetScriptText(const char* text) override { m_strScript = text; }
  CString GetScriptLanguage() override { return "Python"; }
  IBrushwright* GetBrushwright() override { return nullptr; }
  COLORREF GetBackColor() override { return RGB(255, 255, 255); }
  HWND GetFormHwnd() override { return m_hWnd; }
  int IsLoading() override { return m_nLoading; }
  int PasteControls(orvex::XmlNode) override { return 0; }
  int IsPasting() override { return 0; }
  int IsCut() override { return 0; }
  void SetApplication(IApplication* application) override { m_pApplication = application; }
  IApplication* GetApplication() override { return m_pApplication; }
  void SetFormDlg(IComDialog* dialog) override { m_pDialog = dialog; }
  IComDialog* GetFormDlg() override { return m_pDialog; }
  void AddLogMessage(const char* text) override { m_logMessages.emplace_back(text); }
  IControlGrapperWnd* GetControlGrapperWnd() override { return m_pGrapper; }
  void GoNextTab() override {}
  void GoFirstTab() override {}
  void GoLastTab() override {}
  void AddToTabOrder(CCtrlBase* control) override;
  void RemoveFromTabOrder(CCtrlBase* control) override;
  void OnPrint(CDC*, CPrintInfo*) override {}
  void OnPreparePrinting(CPrintInfo*) override {}
  void OnBeginPrinting(CDC*, CPrintInfo*) override {}
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  void SetTrCode(const char* trCode) override { m_strTrCode = trCode; }
  CString GetTrCode() override { return m_strTrCode; }
  void SetArgument(const char* argument) override { m_strArgument = argument; }
  void GetFeedwell(CArray<IFeedwell*, IFeedwell*>& sources) override;
  void CallOnLoad() override {}
  void AddTooltip(HWND window, const char* text) override { m_tooltips.emplace_back(window, text); }
  void SetMenuItem(IMenuItemData* item) override { m_pMenuItem = item; }
  IMenuItemData* GetMenuItem() override { return m_pMenuItem; }
  int GetZoom() override { return m_nZoom; }
  void SetZoom(int zoom) override { m_nZoom = zoom; }
  void AdjustZoom(int& value) override;
  void AdjustZoom(CSize& size) override;
  void AdjustZoom(CRealRect& rect) override;
  void AdjustZoom(CRect& rect) override;
  int IsZooming() override { return 0; }
  void ThemeChanged() override {}
  void QueryNotify(int) override {}

 private:
  HWND m_hWnd = nullptr;
  IScript* m_pScript = nullptr;
  IApplication* m_pApplication = nullptr;
  IComDialog* m_pDialog = nullptr;
  IControlGrapperWnd* m_pGrapper = nullptr;
  IMenuItemData* m_pMenuItem = nullptr;
  CCtrlBase* m_pOwn = nullptr;
  std::vector<CCtrlBase*> m_controls;
  CString m_strName;
  CString m_strScript;
  CString m_strTrCode;
  CString m_strArgument;
  int m_nLoading = 0;
  int m_nZoom = 100;
};
