// The two menu trees in their panes: a double click opens a screen (or, in the user menu's
// "User Layout" folder, a saved layout), and screens the user may not open are drawn grey.
#include <vector>

#include "BrowserMessages.h"
#include "FormLayoutMgr.h"
#include "MainFrm.h"
#include "Memory/MemoryImpl.h"
#include "api/Application.h"
#include "api/MenuManager.h"
#include "platform/filefind.h"

namespace {

// The user menu's extra folders: one entry a line, a tab a level deeper, "//" a remark, and
// "FILE|pattern" the files of the layout folder that match.
constexpr char kLayoutOutline[] = "// the layouts saved by the user\nUser Layout\n\tFILE|*.xml\n";
constexpr int kLongestLayoutName = 60;

IMenuManager* MenuManager() {
  IApplication* application = GetApplication();
  return application ? application->GetMenuManager() : nullptr;
}

// The menu item a tree item stands for, in either tree.
IMenuItemData* MenuItemOf(CTreeCtrl& tree, UINT id, HTREEITEM item) {
  if (!item) return nullptr;
  const DWORD_PTR data = tree.GetItemData(item);
  if (!data) return nullptr;
  if (id == ID_MENUTREE) return reinterpret_cast<IMenuItemData*>(data);
  return reinterpret_cast<IUserMenuItem*>(data)->GetMenuItem();
}

}  // namespace

void CMainFrame::RefreshUserMenuTree() {
  if (!m_wndUserMenuTree.m_hWnd) return;
  IApplication* application = GetApplication();
  m_wndUserMenuTree.DeleteAllItems();
  if (IUserMenu* user = application ? application->GetUserMenu() : nullptr) user->FillTree(&m_wndUserMenuTree);
  AddUserLayoutFolder();
}

void CMainFrame::AddUserLayoutFolder() {
  std::vector<HTREEITEM> levels;
  const CString folder = castimer::LayoutFolder();
  CString outline(kLayoutOutline);
  for (int start = 0, end; start < outline.GetLength(); start = end + 1) {
    end = outline.Find('\n', start);
    if (end < 0) end = outline.GetLength();
    CString line = outline.Mid(start, end - start);
    int level = 0;
    while (level < line.GetLength() && line[level] == '\t') ++level;
    line = line.Mid(level);
    if (line.IsEmpty() || line.Left(2) == "//") continue;
    levels.resize(static_cast<size_t>(level));
    HTREEITEM parent = level > 0 && levels[level - 1] ? levels[level - 1] : TVI_ROOT;
    if (line.Left(5) != "FILE|") {
      levels.push_back(m_wndUserMenuTree.InsertItem(line, MENU_IMAGE_FOLDER, MENU_IMAGE_FOLDER, parent));
      continue;
    }
    CFileFind find;
    for (BOOL more = !folder.IsEmpty() && find.FindFile(folder + "/" + line.Mid(5)); more;) {
      more = find.FindNextFile();
      if (find.IsDirectory()) continue;
      m_wndUserMenuTree.InsertItem(find.GetFileTitle().Left(kLongestLayoutName), MENU_IMAGE_SCREEN,
                                   MENU_IMAGE_SCREEN, parent);
    }
    if (parent != TVI_ROOT) m_wndUserMenuTree.Expand(parent, TVE_EXPAND);
  }
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  const UINT id = header ? static_cast<UINT>(header->idFrom) : 0;
  if (id == ID_MENUTREE || id == ID_USERMENUTREE) {
    if (header->code == NM_DBLCLK) {
      OnTreeDoubleClick(id);
      *result = 0;
      return TRUE;
    }
    if (header->code == NM_CUSTOMDRAW) {
      *result = OnTreeCustomDraw(id, reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
      return TRUE;
    }
  }
  return CMDIFrameWnd::OnNotify(wParam, lParam, result);
}

void CMainFrame::OnTreeDoubleClick(UINT id) {
  CTreeCtrl& tree = id == ID_MENUTREE ? m_wndMenuTree : m_wndUserMenuTree;
  HTREEITEM item = tree.GetSelectedItem();
  if (!item || tree.ItemHasChildren(item)) return;
  IMenuManager* menu = MenuManager();
  IMenuItemData* menuItem = MenuItemOf(tree, id, item);
  if (menuItem) {
    if (id == ID_USERMENUTREE && (!menu || !menu->CheckItem(menuItem, 1))) return;
    const CString code = menuItem->GetTrCode();
    if (!code.IsEmpty()) SendMessage(WM_BROWSER_OPENITEM, reinterpret_cast<WPARAM>(code.GetString()), 0);
    return;
  }
  // The user layouts are the items without an entry that sit in a folder.
  if (id == ID_USERMENUTREE && !tree.GetItemData(item) && tree.GetParentItem(item))
    LoadUserLayout(tree.GetItemText(item));
}

LRESULT CMainFrame::OnTreeCustomDraw(UINT id, NMTVCUSTOMDRAW* draw) {
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  CTreeCtrl& tree = id == ID_MENUTREE ? m_wndMenuTree : m_wndUserMenuTree;
  IMenuItemData* item = MenuItemOf(tree, id, reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
  IMenuManager* menu = MenuManager();
  if (item && !item->GetTrCode().IsEmpty() && menu && !menu->CheckItem(item, 1))
    draw->clrText = ::GetSysColor(COLOR_GRAYTEXT);
  return CDRF_DODEFAULT;
}
