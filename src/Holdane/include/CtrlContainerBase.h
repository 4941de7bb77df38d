// CCtrlContainerBase: the bindable control that holds other controls, the base of the form, the
// panel and every layout container. Children live in named panes (CContainerPane), are made from
// form-file elements through the control factory and handed back to it, get the life-cycle calls,
// zoom, theme and script engine of their container, and are hit-tested for the context menu and
// the designer. Windowless children are painted and fed mouse input by their container.
#pragma once

#include <string>
#include <unordered_map>

#include "CtrlBindableBase.h"
#include "platform/array.h"
#include "platform/cstring.h"
#include "platform/xmlnode.h"

class CDC;
class CWnd;
struct MSG;

using CCtrlBaseArray = CArray<CCtrlBase*, CCtrlBase*>;

// One named pane of a container. Windowless children are painted from the last to the first
// and take the mouse from the first to the last, so a lower index is in front.
class CContainerPane {
 public:
  CString m_strName;
  CCtrlBaseArray m_arrCtrl;
  std::unordered_map<CString, CCtrlBase*> m_mapCtrl;  // the children by Name
  CWnd* m_pWnd = nullptr;                              // hosts the pane's child windows

  HWND GetHwnd() const;
  INT_PTR IndexOf(CCtrlBase* control) const;
};

class CCtrlContainerBase : public CCtrlBindableBase {
 public:
  CCtrlContainerBase();
  // Destroys every child through the library that made it.
  ~CCtrlContainerBase() override;

  // Added after those of CCtrlBindableBase, in their slot order (the spellings are kept).
  virtual CContainerPane* GetCurrentPane();
  virtual int SetCurrentPane(int index);
  virtual CWnd* CreatePaneWindow(const char* paneName);
  virtual void DestroyPaneWindow(CWnd* window);
  // The pane element's attributes are read from the element itself.
  virtual void ProcessPaneArrtibute(CContainerPane* pane, orvex::XmlNode paneElement);
  // The attribute text written into the pane's start tag (escaped by the container).
  virtual CString GetPaneArrtibute(CContainerPane* pane);
  // The point is in this container's client coordinates; the hits are appended innermost first.
  virtual void GetControlsPtInRect(CPoint point, CCtrlBaseArray& hits);
  virtual void GetControlsInRect(CRect rect, CCtrlBaseArray& hits);
  virtual CCtrlContainerBase* GetContainer(CPoint point);
  virtual int GetPaneCount();
  virtual CString GetPaneNameFromPoint(POINT* point);
  virtual void GetPaneList(CStringArray& names);
  virtual int AddControl(CContainerPane* pane, CCtrlBase* control);
  virtual int AddControl(const char* paneName, CCtrlBase* control);
  virtual int RemoveControl(CContainerPane* pane, CCtrlBase* control);
  virtual int RemoveControl(CCtrlBase* control);
  virtual void ReArange(CContainerPane* pane);
  virtual void RedrawWindowLessChild(CDC* dc, RECT* clip);
  virtual int MouseProcWindowLessChild(MSG* message);
  // Mouse messages for a pane window go to the windowless children; non-zero when one took it.
  virtual BOOL PreTranslateMessage(MSG* message);
  virtual void OnZoomChange(double factor);
  virtual int fnCreateControlByXML(void* args, const char* format, void*& result);
  virtual int fnDestoryControl(void* args, const char* format, void*& result);

  // Overrides of the control base.
  void SetScript(IScript* script) override;
  void InitTypeLibrary() override;
  int LoadXMLChild(orvex::XmlNode node) override;
  int SaveXMLChild(CFile& file, int indent) override;
  CCtrlBase* GetControl(HWND window) override;
  CCtrlBase* GetControl(const char* name) override;
  void GetControlList(CStringArray& tags, CStringArray& names) override;
  void FindBindables() override;
  void AfterLoad() override;
  void AfterCallOnLoad() override;
  int ReDraw() override;
  void OnParentZoom(double factor) override;
  void ClearOutput() override;
  int RenameChildControl(CCtrlBase* child, const char* oldName) override;
  void OnThemeChanged() override;

  // Panes (names compared byte for byte; the first match wins).
  int InsertPane(int index, const char* name);
  CContainerPane* AddPane(const char* name);
  // The pane's controls are neither destroyed nor taken out of the tab order.
  int DeletePane(const char* name);
  CContainerPane* GetPane(const char* name);
  void RemoveAllPanes();
  int IsExistControl(CContainerPane* pane, CCtrlBase* control);
  CContainerPane* GetControlPane(CCtrlBase* control);
  // To the front (first place) and to the back (last place) of the control's pane.
  int MoveUp(CCtrlBase* control);
  int MoveDown(CCtrlBase* control);
  // 1 when the control's entry moved to its new name, 0 when the pane does not hold it under the
  // old name, -1 when the new name is empty or the pane holds another control under it.
  int RenameChildControl(CContainerPane* pane, CCtrlBase* control, const char* oldName);
  // Makes the child of a control element: factory, painter, form, properties, window, own
  // children, then joins the pane. Null when nothing was made.
  CCtrlBase* CreateChildControl(CContainerPane* pane, orvex::XmlNode element, UINT id);
  // The container's real rectangle takes the new size; children follow by their anchors.
  void ResizeChildren(UINT type, int cx, int cy);

  INT_PTR GetPaneIndexCount() const { return m_arrPane.GetSize(); }
  CContainerPane* GetPaneAt(INT_PTR index) const { return m_arrPane[index]; }

 protected:
  // Hands the control back to the library that made it.
  static void DestroyChild(CCtrlBase* control);
  // The same for a control already taken out of its pane, once the message being handled is done.
  void DestroyLater(CCtrlBase* control);
  // A control without a name, or with the name of another control of the pane, could be neither
  // found by name nor told apart in the pane's index, and a save would lose it: it takes the
  // first free name made of its tag and a number (logged).
  void GiveFreeName(CContainerPane* pane, CCtrlBase* control);
  // A control pasted under a name the form already has takes the first free name of its tag and
  // a number, and on the form itself lies 10 pixels right of and below the original.
  void RenamePasted(CCtrlBase* control);
  CContainerPane* NewPane(const char* name);
  // The child's hit-test rectangle in this container's client coordinates.
  CRect ChildRectInClient(CContainerPane* pane, CCtrlBase* child, BOOL forHitTest);
  // The hit tests over one pane's children (the panes' loops of the three hit tests).
  void GetControlsPtInPane(CContainerPane* pane, CPoint point, CCtrlBaseArray& hits);
  void GetControlsInPaneRect(CContainerPane* pane, CRect rect, CCtrlBaseArray& hits);
  CCtrlContainerBase* GetContainerInPane(CContainerPane* pane, CPoint point);
  BOOL IsFormWindow() const;

  CArray<CContainerPane*, CContainerPane*> m_arrPane;
  // The same panes by name: a container with many panes (a tab control's tabs) finds each at once.
  std::unordered_map<CString, CContainerPane*> m_mapPane;
};
