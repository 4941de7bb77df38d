// IFormCtrl: the form as its controls, containers, the application object and the programs see
// it. Every control keeps the IFormCtrl of its form and reaches the form through it only; the
// run-time form and the design-mode form implement it, and the forms libraries hand it out from
// CreateMainForm and CreateDesignForm (and take it back through their Destroy entry points).
#pragma once

#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

class CCtrlBase;
class CDC;
class CFile;
class CPrintInfo;
class CRealRect;
class IApplication;
class IBrushwright;
class IComDialog;
class IControlGrapperWnd;
class IFeedwell;
class IMenuItemData;
class IScript;

// The operations in their fixed slot order; keep it.
class IFormCtrl {
 public:
  // The form file is read and loaded into a window under the parent; 1 on success.
  virtual int Open(HWND parent, const char* path) = 0;
  virtual int OpenFromXML(HWND parent, orvex::XmlNode root) = 0;
  // With byte-order mark and XML declaration.
  virtual int SavePlainText(CFile& file) = 0;
  virtual int SaveEncodedText(CFile& file) = 0;
  // Null name: the form's own control object. A name: the form itself when it is the form's
  // own name, else the first control of that name, depth first; null when there is none.
  virtual CCtrlBase* FindControl(const char* name) = 0;
  virtual IScript* GetScript() = 0;
  virtual CString GetScriptText() = 0;
  virtual void SetScriptText(const char* text) = 0;
  // "Python", "VBScript" or "JScript".
  virtual CString GetScriptLanguage() = 0;
  virtual IBrushwright* GetBrushwright() = 0;
  virtual COLORREF GetBackColor() = 0;
  virtual HWND GetFormHwnd() = 0;
  // Non-zero while the form loads or pastes controls: controls hold back events then.
  virtual int IsLoading() = 0;
  virtual int PasteControls(orvex::XmlNode node) = 0;
  virtual int IsPasting() = 0;
  virtual int IsCut() = 0;
  virtual void SetApplication(IApplication* application) = 0;
  virtual IApplication* GetApplication() = 0;
  virtual void SetFormDlg(IComDialog* dialog) = 0;
  virtual IComDialog* GetFormDlg() = 0;
  virtual void AddLogMessage(const char* text) = 0;
  // The design-mode selection window; null on a run-time form.
  virtual IControlGrapperWnd* GetControlGrapperWnd() = 0;
  virtual void GoNextTab() = 0;
  virtual void GoFirstTab() = 0;
  virtual void GoLastTab() = 0;
  virtual void AddToTabOrder(CCtrlBase* control) = 0;
  virtual void RemoveFromTabOrder(CCtrlBase* control) = 0;
  virtual void OnPrint(CDC* dc, CPrintInfo* info) = 0;
  virtual void OnPreparePrinting(CPrintInfo* info) = 0;
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) = 0;
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) = 0;
  virtual void SetTrCode(const char* trCode) = 0;
  virtual CString GetTrCode() = 0;
  // The argument the form was opened with; it reaches "OnLoad".
  virtual void SetArgument(const char* argument) = 0;
  // Fills the array with every data source on the form.
  virtual void GetFeedwell(CArray<IFeedwell*, IFeedwell*>& sources) = 0;
  virtual void CallOnLoad() = 0;
  // Run time only; an empty text removes the window's tooltip.
  virtual void AddTooltip(HWND window, const char* text) = 0;
  virtual void SetMenuItem(IMenuItemData* item) = 0;
  virtual IMenuItemData* GetMenuItem() = 0;
  // Percent; 100 when not zoomed.
  virtual int GetZoom() = 0;
  virtual void SetZoom(int zoom) = 0;
  // The value scaled by the zoom.
  virtual void AdjustZoom(int& value) = 0;
  virtual void AdjustZoom(CSize& size) = 0;
  virtual void AdjustZoom(CRealRect& rect) = 0;
  virtual void AdjustZoom(CRect& rect) = 0;
  virtual int IsZooming() = 0;
  virtual void ThemeChanged() = 0;
  // Non-zero begins, zero ends a query; nested calls are counted.
  virtual void QueryNotify(int begin) = 0;
  // Why the last Open or OpenFromXML gave 0 ("" after a success); also in the log.
  virtual CString GetOpenError() { return CString(); }

 protected:
  // Forms are destroyed by the library that made them (DestroyMainForm, DestroyDesignForm).
  ~IFormCtrl() = default;
};
