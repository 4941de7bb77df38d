// CMenuTreePage: the options dialog's pages that take screens from the system menu, shown in the
// left tree, into a tree of the user's on the right (favourites, hot keys). The page fills the
// left tree, selects the screen named by its caller, finds by text, and lets a screen be
// dragged from the left tree onto the right one, which scrolls and opens folders under the
// pointer while the drag goes on. Enter and Escape belong to the dialog around the page.
#pragma once

#include "DragDrop.h"
#include "ThessalDialog/MenuTrees.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/imagelist.h"
#include "platform/treeview.h"

class IApplication;
class IMenuItemData;
class IMenuManager;

class CMenuTreePage : public CComDialogBase, public IDragSupport {
 public:
  enum {
    IDC_MENU_TREE = 21225,
    IDC_USER_TREE = 21224,
    IDC_ADD = 21265,
    IDC_DELETE = 21208,
    IDC_SEARCH = 21226,
    IDC_FIND = 21213,
  };
  // Pixels from a tree's edge within which a drag scrolls it.
  static constexpr int kScrollMargin = 10;

  CMenuTreePage(UINT templateId, CWnd* parent, const char* i18nName);

  int SetValuePtr(const char* name, void* value) override;
  int SetValueString(const char* name, const char* value) override;
  // thessal::kUnsaved: non-zero when the page's file could not be written as the page closed.
  int GetValueString(const char* name, CString& value) override;

  CTreeCtrl& GetMenuTree() { return m_menuTree; }
  CTreeCtrl& GetUserTree() { return m_userTree; }

  DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
  void OnDragLeave(CWnd* window) override;
  BOOL OnDrop(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override { thessal::PassEscapeOn(this); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  virtual void FillUserTree() = 0;
  // A button of the page other than Find.
  virtual void OnButton(UINT id) = 0;
  // A screen of the menu dropped on an item of the right-hand tree.
  virtual void OnDropItem(IMenuItemData* source, HTREEITEM target) = 0;

  // The message through I18N, in a box.
  void Say(const char* text);
  bool m_bUnsaved = false;  // the page's file could not be written as it closed
  IMenuItemData* SelectedMenuItem() const;

  IApplication* m_pApplication = nullptr;
  IMenuManager* m_pMenuManager = nullptr;
  CString m_strName;
  CTreeCtrl m_menuTree;
  CTreeCtrl m_userTree;

 private:
  void OnFind();
  void BeginDrag(const NMTREEVIEW* info);

  const char* m_i18nName;
  CImageList m_images;
  CDropTarget m_dropTarget;
};
