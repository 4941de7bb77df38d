// CCtrlBase: the base of every control of every control library and plug-in. It holds what each
// control on a form has: a rectangle in form units with anchors, docking and zoom, its window (or
// a place in its container's painting for windowless controls), font, colours, visibility, tab
// order and tooltip, its form (IFormCtrl) and script engine, the common script surface, the drop
// entry points, and empty hooks for binding, printing and real-time updates.
#pragma once

#include <string>

#include "ColorRes.h"
#include "DragDrop.h"
#include "FontRes.h"
#include "RealRect.h"
#include "TypeImpl.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/types.h"

class CContextMenu;
class CDC;
class CPrintInfo;
class IBindable;
class IBrushwright;
class IFeedwell;
class IFormCtrl;
struct MSG;

// Docking (the Docking property).
enum : int { DOCK_NONE = 0, DOCK_LEFT = 1, DOCK_TOP = 2, DOCK_RIGHT = 3, DOCK_BOTTOM = 4, DOCK_BODY = 5 };
// Anchors (VAnchor, HAnchor).
enum : int { ANCHOR_NONE = 0, ANCHOR_MOVE = 1, ANCHOR_RESIZE = 2 };

class CCtrlBase : public CTypeImpl, public IDragSupport {
 public:
  CCtrlBase();
  ~CCtrlBase() override;

  // The one painter shared by every control of the process; set by the forms library.
  static IBrushwright* m_pBrushwright;
  // Left, Top, Width and Height take values up to this size (either sign): sums and zoomed
  // values of them stay far inside the int range.
  static constexpr int kMaxCoordinate = 1000000;

  // Script type
  // Stores the engine and publishes the control to it under the control's name.
  void SetScript(IScript* script) override;
  void SetActiveXInfo(int persist, int windowless) override;
  int PaneproperiesPages(HWND parent) override;
  // The form's dirty flag (kept by the form's own control object).
  int IsDirty() override;
  void SetDirty(int dirty) override;
  int AddComTypeInfo(void* dispatch) override;
  // Renames and lets the parent control re-key the child; a name the parent refuses (empty, or
  // another control's of the pane) is not taken.
  int setName(const std::u16string& name) override;
  void InitTypeLibrary() override;

  // Drops (the base takes none)
  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnDragLeave(CWnd* window) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;

  // Script accessors, in their slot order.
  virtual int getRect(std::u16string& out);
  virtual int getLeft(std::u16string& out);
  virtual int setLeft(const std::u16string& text);
  virtual int getTop(std::u16string& out);
  virtual int setTop(const std::u16string& text);
  virtual int getWidth(std::u16string& out);
  virtual int setWidth(const std::u16string& text);
  virtual int getHeight(std::u16string& out);
  virtual int setHeight(const std::u16string& text);
  virtual int getScreenLeft(std::u16string& out);
  virtual int getScreenTop(std::u16string& out);
  virtual int getEnable(std::u16string& out);
  virtual int setEnable(const std::u16string& text);
  virtual int getShow(std::u16string& out);
  virtual int setShow(const std::u16string& text);
  virtual int getTabStop(std::u16string& out);
  virtual int setTabStop(const std::u16string& text);
  virtual int getTabOrder(std::u16string& out);
  virtual int setTabOrder(const std::u16string& text);
  virtual int getTooltip(std::u16string& out);
  virtual int setTooltip(const std::u16string& text);
  virtual int getFont(std::u16string& out);
  virtual int setFont(const std::u16string& text);
  virtual int getForeColor(std::u16string& out);
  virtual int setForeColor(const std::u16string& text);
  virtual int getBackColor(std::u16string& out);
  virtual int setBackColor(const std::u16string& text);
  virtual int getVAnchor(std::u16string& out);
  virtual int setVAnchor(const std::u16string& text);
  virtual int getHAnchor(std::u16string& out);
  virtual int setHAnchor(const std::u16string& text);
  virtual int getDockingType(std::u16string& out);
  virtual int setDockingType(const std::u16string& text);

  // Fires "DragDrop" with the text and the point ("sii").
  virtual int CallDragDrop(const char* text, CPoint& point);
  // Replaces the shared painter; returns the previous one.
  virtual IBrushwright* SetBrushwright(IBrushwright* painter);
  virtual IBindable* GetBindable();
  virtual IFeedwell* AsFeedwell();
  virtual CCtrlBase* GetControl(HWND window);
  virtual CCtrlBase* GetControl(const char* name);
  // Moves the control to the rectangle, without docking.
  virtual void SetRect(RECT* rect);
  // Moves the left and top edges to the point; right and bottom stay.
  virtual void SetLeftTop(int x, int y);
  virtual void SetLeftTop(CPoint point);
  virtual void SetParentControl(CCtrlBase* parent);
  virtual CCtrlBase* GetParentControl();
  // Containers append each child's tag and name.
  virtual void GetControlList(CStringArray& tags, CStringArray& names);
  // A control that already has a window is re-parented to the new one.
  virtual void SetParentWindow(HWND parent);
  virtual HWND GetParentWindow();
  // The rounded rectangle (the integer copy is refreshed).
  virtual void GetRect(RECT* rect);
  virtual void GetRectForHitTest(RECT* rect);
  virtual void ReposWindow(const CRealRect& rect);
  virtual HWND GetHwnd();
  // Every control overrides it; the base makes nothing.
  virtual BOOL Create(HWND parent, IFormCtrl* form, UINT id);
  virtual void FindBindables();
  virtual void AfterLoad();
  virtual void AfterCallOnLoad();
  // Windowless controls paint here into their container's device context.
  virtual void OnDrawProc(CDC* dc, RECT* clip, CColorRes& backColor);
  // Windowless controls take the messages their container routes to them; 1 when handled.
  virtual int OnMouseProc(MSG* message);
  virtual int OnKeyboardProc(MSG* message);
  // TabOrder when TabStop is on, else -1.
  virtual int GetTabOrder();
  virtual int ReDraw();
  virtual int Update();
  virtual void RegisterDnd();
  // dx, dy: the change of the parent's client width and height.
  virtual void OnParentSize(int dx, int dy);
  virtual int CanHasDesignFocus();
  virtual void OnParentZoom(double factor);
  // The control's element, with its rectangle written in form units (100 %) whatever the zoom.
  int SaveXML(CFile& file, int indent) override;
  virtual int NeedUpDownKey();
  virtual int NeedTabKey();
  virtual void OnContextMenu(CContextMenu* menu, CPoint& point);
  // The rectangle in the form window's client coordinates, for the designer's selection.
  virtual void GetGrapRect(RECT* rect);
  virtual void GetGrapRectForHitTest(RECT* rect);
  virtual void SetGrapRect(RECT* rect);
  virtual void AdjustDocking(CRect& rect);
  virtual void GetDefaultSize(CSize& size);
  virtual void Print(CDC* dc, CPrintInfo* info);
  virtual void PreparePrinting(CPrintInfo* info);
  virtual void BeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void EndPrinting(CDC* dc, CPrintInfo* info);
  virtual void ClearOutput();
  // Real-time data for the control arrived.
  virtual int Livetick(int full);
  // Containers re-key the child: 1 done, 0 not their child, -1 refused (name empty or taken).
  virtual int RenameChildControl(CCtrlBase* child, const char* oldName);
  // n: 1 forward, -1 backward (focus just taken), 0 asks whether an inner form may wrap round.
  virtual int SetTabNotify(int n);
  virtual int IsReportCtrl();
  virtual int ReportGetMaxPage(int pageHeight);
  virtual void ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int pageIndex, int printAll);
  // Registers the tooltip (run time; the containers call it).
  virtual void AfterCreate();
  virtual void SetFormCtrl(IFormCtrl* form);
  virtual void OnThemeChanged();

  // Non-virtual reads for the form, containers and tests.
  IFormCtrl* GetFormCtrl() const { return m_pFormCtrl; }
  const CRealRect& GetRealRect() const { return m_rcRect; }
  int GetDocking() const { return m_nDocking; }
  const CFontRes& GetZoomFont() const { return m_ZoomFont; }

 protected:
  // Design mode: the engine exists and its ready flag is 0 (the form designer).
  BOOL IsDesignMode() const;
  // Run time proper: an engine that reports itself ready.
  BOOL IsRunTime() const;
  BOOL IsLoading() const;
  // Create of a control with a window of its own: takes the form and its engine, scales the
  // rectangle by the zoom, makes `window` of the class anew under the parent, gives it the zoomed
  // font and records it as the control's window. FALSE, logged, when it cannot be made.
  BOOL CreateOwnWindow(CWnd& window, HWND parent, IFormCtrl* form, UINT id, const char* className, const char* title,
                       DWORD style);
  // Remakes the zoomed font at the form's zoom (needs the form).
  void MakeZoomFont();
  // Scroll positions of a window (0, 0 without one).
  static CPoint ScrollPos(HWND window);

  int fnUpdate(void* args, const char* format, void*& result);
  int fnRedraw(void* args, const char* format, void*& result);
  int fnSetFocus(void* args, const char* format, void*& result);

  CCtrlBase* m_pParentCtrl = nullptr;
  HWND m_hCtrlWnd = nullptr;  // the control's own window; null for windowless controls
  HWND m_hParentWnd = nullptr;
  IFormCtrl* m_pFormCtrl = nullptr;
  int m_nVAnchor = ANCHOR_NONE;
  int m_nHAnchor = ANCHOR_NONE;
  int m_nDocking = DOCK_NONE;
  CRealRect m_rcRect;
  CFontRes m_Font;
  CFontRes m_ZoomFont;
  CColorRes m_BackColor;
  CColorRes m_ForeColor;
  int m_bEnable = 1;
  int m_nTabOrder = 0;
  int m_bTabStop = 1;
  CString m_strTooltip;  // "^" marks a line break
  int m_bShow = 1;
  int m_bDragDropEvent = 0;
  CSize m_szDefault{50, 22};
  int m_nActiveXPersist = 0;
  int m_nActiveXWindowless = 0;
  CDropTarget m_DropTarget;
};
