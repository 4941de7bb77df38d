// CStdFormContainer ("Standard.FormContainer.1"): the form. The window that shows one form file
// with its panes and controls; it reads and writes the file, owns the form's script engine and
// its script surface, keeps the tab order, the tooltips, the zoom and the printing frame, builds
// the context menu of linked screens, and is the IFormCtrl its controls reach it through.
// CreateMainForm makes one; DestroyMainForm destroys its window and then the object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CtrlContainerBase.h"
#include "api/FormCtrl.h"
#include "platform/mfc.h"
#include "platform/tooltip.h"

class CContextMenu;

class CStdFormContainer : public CWnd, public CCtrlContainerBase, public IFormCtrl {
 public:
  CStdFormContainer();
  ~CStdFormContainer() override;

  // ---- IFormCtrl, in its slot order ----
  int Open(HWND parent, const char* path) override;
  int OpenFromXML(HWND parent, orvex::XmlNode root) override;
  int SavePlainText(CFile& file) override;
  int SaveEncodedText(CFile& file) override;
  CCtrlBase* FindControl(const char* name) override;
  IScript* GetScript() override;
  CString GetScriptText() override;
  void SetScriptText(const char* text) override;
  CString GetScriptLanguage() override;
  IBrushwright* GetBrushwright() override;
  COLORREF GetBackColor() override;
  HWND GetFormHwnd() override;
  int IsLoading() override;
  int PasteControls(orvex::XmlNode node) override;
  int IsPasting() override;
  int IsCut() override;
  void SetApplication(IApplication* application) override;
  IApplication* GetApplication() override;
  void SetFormDlg(IComDialog* dialog) override;
  IComDialog* GetFormDlg() override;
  void AddLogMessage(const char* text) override;
  IControlGrapperWnd* GetControlGrapperWnd() override;
  void GoNextTab() override;
  void GoFirstTab() override;
  void GoLastTab() override;
  void AddToTabOrder(CCtrlBase* control) override;
  void RemoveFromTabOrder(CCtrlBase* control) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void SetTrCode(const char* trCode) override;
  CString GetTrCode() override;
  void SetArgument(const char* argument) override;
  void GetFeedwell(CArray<IFeedwell*, IFeedwell*>& sources) override;
  using CCtrlBindableBase::GetFeedwell;
  void CallOnLoad() override;
  void AddTooltip(HWND window, const char* text) override;
  void SetMenuItem(IMenuItemData* item) override;
  IMenuItemData* GetMenuItem() override;
  int GetZoom() override;
  void SetZoom(int zoom) override;
  void AdjustZoom(int& value) override;
  void AdjustZoom(CSize& size) override;
  void AdjustZoom(CRealRect& rect) override;
  void AdjustZoom(CRect& rect) override;
  int IsZooming() override;
  void ThemeChanged() override;
  void QueryNotify(int begin) override;
  CString GetOpenError() override { return m_strOpenError; }

  // ---- added on the window side, in their slot order ----
  // Takes an engine for the current language from the application.
  virtual void InitScript();
  // Gives the engine back to the application; the controls are not told.
  virtual void ClearScript();
  // Non-zero when the key moved the focus (or otherwise was used).
  virtual int ProcessKeyDown(MSG* message);
  virtual int DoNextTab();
  virtual int DoPrevTab();
  virtual int fnLoad(void* args, const char* format, void*& result);
  virtual int fnClose(void* args, const char* format, void*& result);
  virtual int fnGetTrCode(void* args, const char* format, void*& result);
  virtual int fnSendToParent(void* args, const char* format, void*& result);
  virtual int fnAddLogMessage(void* args, const char* format, void*& result);
  virtual int fnGetParentModule(void* args, const char* format, void*& result);
  virtual int fnPrint(void* args, const char* format, void*& result);
  virtual int fnGetCursorPos(void* args, const char* format, void*& result);
  virtual int fnRunDialog(void* args, const char* format, void*& result);
  virtual int getScriptLanguage(std::u16string& out);
  virtual int setScriptLanguage(const std::u16string& text);
  virtual int getPrintControl(std::u16string& out);
  virtual int setPrintControl(const std::u16string& text);
  virtual int getTitle(std::u16string& out);
  virtual int setTitle(const std::u16string& text);
  virtual int getPrintOrientation(std::u16string& out);
  virtual int setPrintOrientation(const std::u16string& text);
  virtual int getApproveImage(std::u16string& out);
  virtual int setApproveImage(const std::u16string& text);
  virtual int getCustomHeadTail(std::u16string& out);
  virtual int setCustomHeadTail(const std::u16string& text);
  // Context-menu handlers (entry id, entry text, screen point).
  virtual int fnCFLinkedForm(int id, const char* text, CPoint& point);
  virtual int fnCFAddToFavorite(int id, const char* text, CPoint& point);
  virtual int fnCFUserLinkedFormCfg(int id, const char* text, CPoint& point);
  virtual int fnCFsystemLinkedFormCfg(int id, const char* text, CPoint& point);

  // ---- overrides of the window ----
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* message) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- overrides of the control base and the container ----
  void InitTypeLibrary() override;
  int SaveXMLChild(CFile& file, int indent) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;

  // A control already taken out of its pane is destroyed once the message being handled is
  // done (or with the form).
  void DestroyAfterMessage(CCtrlBase* control);

  // Forms larger than the largest window the display makes are refused, zoomed or not.
  static constexpr int kMaxFormExtent = 16384;
  static constexpr int kMaxZoom = 1000;
  // A form file, and the text of an encoded one, may not exceed this (no form comes near it).
  static constexpr ULONGLONG kMaxFormFileBytes = 16u << 20;

  // ---- reads for hosts and tests ----
  const CCtrlBaseArray& GetTabOrderList() const { return m_arrTabOrder; }
  const CStringArray& GetSystemLinkedForms() const { return m_arrSystemLinked; }
  const CStringArray& GetUserLinkedForms() const { return m_arrUserLinked; }
  HWND GetLastFocusWnd() const { return m_hLastFocus; }
  CToolTipCtrl& GetToolTip() { return m_ToolTip; }

  static constexpr UINT kGlobalMessage = WM_USER + 6;
  static constexpr UINT kLogMessage = WM_USER + 2;
  static constexpr UINT kFavoritesChanged = WM_USER + 4;
  static constexpr UINT kPrintCommand = 57607;
  static constexpr UINT kPrintPreviewCommand = 57609;
  // Posted to the form itself; destroys the controls waiting for it.
  static constexpr UINT kDestroyDeferred = WM_APP + 0x0D;

 protected:
  // The loading flag IsLoading reads; the design form sets it while it pastes.
  void SetLoading(int loading) { m_nLoading = loading; }
  int SetFocusNextEnable(int position);
  int SetFocusPrevEnable(int position);

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnDestroy() override;

 private:
  LRESULT OnGlobalMessage(WPARAM wParam, LPARAM lParam);
  void ShowContextMenu(const MSG* message);
  void AddHostCommands(CContextMenu* menu);
  void RebuildUserLinkedForms();
  // The window of the frame that shows the form: the nearest frame window around it, else its
  // top-level ancestor (a dialog); null for a form that is a window of its own.
  HWND GetParentFrameWindow() const;
  BOOL IsUsable(HWND window) const;
  HWND FirstInVisualOrder();
  int FocusEntry(INT_PTR index, int notify);
  CCtrlBase* FindControlOfWindow(HWND window, HWND stop);
  CCtrlBase* GetPrintCtrl();
  void ApplyMargin(CDC* dc, CPrintInfo* info);
  void PrintHeadAndFoot(CDC* dc, CPrintInfo* info, CCtrlBase* printCtrl);
  CString GetPrintInfoText(const char* side, int page);
  void ForEachControl(CCtrlContainerBase* container, const std::function<void(CCtrlBase*)>& visit);
  void DestroyDeferred();
  // Open and OpenFromXML fail through here: the reason is logged and kept for GetOpenError.
  int OpenFailed(const char* path, const CString& reason);
  // OpenFromXML for a document read from the file (named in its failures).
  int OpenFromFile(HWND parent, const char* path, orvex::XmlNode root);
  // Why the form's own size cannot be shown, or "".
  CString CheckFormSize(int zoom) const;

  CString m_strScript;
  CString m_strScriptLanguage = "Python";
  int m_nScriptLanguage = 0;
  int m_nLoading = 1;
  IApplication* m_pApplication = nullptr;
  IComDialog* m_pFormDlg = nullptr;
  CCtrlBaseArray m_arrTabOrder;
  CString m_strPrintControl;
  CString m_strTitle;
  int m_nPrintOrientation = 0;
  CString m_strApproveImage;
  CStringArray m_arrSystemLinked;
  CStringArray m_arrUserLinked;
  CString m_strTrCode;
  CString m_strArgument;
  int m_bCustomHeadTail = 0;
  CToolTipCtrl m_ToolTip;
  int m_nQueryCount = 0;
  int m_nZoom = 100;
  int m_bZooming = 0;
  HWND m_hLastFocus = nullptr;
  IMenuItemData* m_pMenuItem = nullptr;
  CString m_strOpenError;
  CString m_strSource;  // the file being opened, for the reason of a failure
  std::vector<CCtrlBase*> m_arrDestroyLater;
};
