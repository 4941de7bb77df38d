// CStdSubForm ("Standard.SubForm.1"): another form shown inside a form. It keeps a list of menu
// codes; each code that the menu knows gets a tab, and the form of the chosen tab is opened as
// the one child form in the area under the tabs. Scripts load any form file into it, reach the
// child's script module and exchange key and argument texts with the child's form. In the
// designer the list is edited through the link-form dialog.
#pragma once

#include <string>
#include <vector>

#include "ColorRes.h"
#include "CtrlBase.h"
#include "platform/tabctrl.h"

class IFormCtrl;

class CStdSubForm : public CTabCtrl, public CCtrlBase {
 public:
  static constexpr UINT kAddFormCommand = 10;

  CStdSubForm();
  ~CStdSubForm() override;

  // Added on the window side, in their slot order.
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  virtual int getCurItem(std::u16string& out);
  // 0, and no change, for a tab position beyond the tabs while they are shown.
  virtual int setCurItem(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getShowTab(std::u16string& out);
  virtual int setShowTab(const std::u16string& text);
  virtual int getGlobalTabStop(std::u16string& out);
  virtual int setGlobalTabStop(const std::u16string& text);

  // Script methods
  int fnLoadForm(void* args, const char* format, void*& result);
  int fnGetModule(void* args, const char* format, void*& result);
  int fnSendToChild(void* args, const char* format, void*& result);
  // The designer's "Add/Delete Form..." entry.
  int fnAddForm(int command, const char* text, CPoint& point);

  // Control base
  void InitTypeLibrary() override;
  int LoadXMLChild(orvex::XmlNode node) override;
  int SaveXMLChild(CFile& file, int indent) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnParentZoom(double factor) override;
  void OnContextMenu(CContextMenu* menu, CPoint& point) override;
  using CTabCtrl::OnContextMenu;
  int SetTabNotify(int n) override;
  void OnThemeChanged() override;

  IFormCtrl* GetChildForm() const { return m_pChild; }
  const std::vector<CString>& GetFormList() const { return m_forms; }
  // The form list position each tab stands for.
  const std::vector<int>& GetTabEntries() const { return m_tabEntries; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  // One tab per code the menu knows; 0 without a window.
  int CreateTabItems();
  // Closes the shown child and opens the form of the current tab.
  void CreateSubForm();
  // The child's window over the area under the tabs.
  void LayoutChild(BOOL checkZooming);
  // Opens a form file (relative to the form folder) as the child; null when it cannot be.
  IFormCtrl* OpenChild(const CString& file, const char* trCode, BOOL asParent);
  void CloseChild();
  // The menu entry the list position names, or null.
  class IMenuItemData* MenuItem(int listIndex) const;

  int m_bBorder = 1;
  int m_bShowTab = 1;
  IFormCtrl* m_pChild = nullptr;  // opened and closed through the application
  std::vector<CString> m_forms;  // menu codes, in tab order
  std::vector<int> m_tabEntries;  // list positions of the codes that have a tab
  int m_nCurItem = 0;  // position among the codes the menu knows (the tab)
  int m_bGlobalTabStop = 1;
  CColorRes m_TabColor;
  CColorRes m_SelLabelColor;
  CColorRes m_FrameColor;
};
