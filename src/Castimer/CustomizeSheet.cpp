/*
 * Reads the menu bar once, when the dialog opens, into a list of categories, and afterwards
 * answers clicks from that list alone. A position in the category list box is used directly as an
 * index into m_categoryList, so the two must be filled in the same order and the box must not
 * sort. Both pages' controls are children of one dialog; changing page only shows one set and
 * hides the other. The tips option keeps no copy of its state but reads and writes the tool bars'
 * own styles.
 */
#include "CustomizeSheet.h"

#include <algorithm>

#include "platform/menu.h"
#include "platform/toolbar.h"
#include "platform/tooltip.h"

IMPLEMENT_DYNAMIC(CCustomizeSheet, CDialog)

namespace {

// Each id here must exist in the dialog, since ShowPage uses the window it finds without a test.
constexpr UINT kCommandsPageControls[] = {1010, CCustomizeSheet::IDC_CATEGORIES, 1011, CCustomizeSheet::IDC_COMMANDS};
constexpr UINT kOptionsPageControls[] = {CCustomizeSheet::IDC_SCREENTIPS};

// A menu text as a list shows it: no mnemonic marks, no shortcut after the tab.
CString PlainText(CString text) {
  if (const int tab = text.Find('\t'); tab >= 0) text = text.Left(tab);
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    // Skipping the mark and keeping what follows turns "&Open" into "Open" and "Save && Exit" into
    // "Save & Exit"; a lone mark at the very end stays.
    if (text[i] == '&' && i + 1 < text.GetLength()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace

CCustomizeSheet::CCustomizeSheet(CWnd* parent, HMENU menuBar, std::vector<CToolBar*> bars)
    : CDialog(IDD, parent), m_menuBar(menuBar), m_bars(std::move(bars)) {}

void CCustomizeSheet::CollectCommands(HMENU popup, std::vector<CString>& out) const {
  for (int i = 0, n = ::GetMenuItemCount(popup); i < n; ++i) {
    // Submenus are taken before the separator test: for them GetMenuState gives the item count in
    // the high byte, where 8 items would read as MF_SEPARATOR (0x800). Their own titles are not
    // listed, only the commands inside.
    if (HMENU sub = ::GetSubMenu(popup, i)) {
      CollectCommands(sub, out);
      continue;
    }
    if (::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    CString text;
    CMenu::FromHandle(popup)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    if (!text.IsEmpty()) out.push_back(PlainText(text));
  }
}

BOOL CCustomizeSheet::OnInitDialog() {
  CDialog::OnInitDialog();
  // The members must be attached to their controls before the calls below that fill them.
  m_pages.SubclassDlgItem(IDC_PAGES, this);
  m_categories.SubclassDlgItem(IDC_CATEGORIES, this);
  m_commands.SubclassDlgItem(IDC_COMMANDS, this);
  m_screenTips.SubclassDlgItem(IDC_SCREENTIPS, this);
  m_pages.InsertItem(kCommandsPage, "Commands");
  m_pages.InsertItem(kOptionsPage, "Options");
  // Below the pages' controls, which would otherwise lose the pointer to it.
  ::SetWindowPos(m_pages.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  Category all{kAllCommands, {}};
  // Without a menu bar the loop does not run, and the two fixed categories are still added.
  for (int i = 0, n = m_menuBar ? ::GetMenuItemCount(m_menuBar) : 0; i < n; ++i) {
    HMENU popup = ::GetSubMenu(m_menuBar, i);
    if (!popup) continue;
    CString name;
    CMenu::FromHandle(m_menuBar)->GetMenuString(static_cast<UINT>(i), name, MF_BYPOSITION);
    Category category{PlainText(name), {}};
    CollectCommands(popup, category.commands);
    // Copied before the category is moved into the list, which leaves it without its commands.
    all.commands.insert(all.commands.end(), category.commands.begin(), category.commands.end());
    m_categoryList.push_back(std::move(category));
  }
  // Sorted first because unique drops only neighbouring duplicates; the popups' own categories
  // keep menu order and repeats.
  std::sort(all.commands.begin(), all.commands.end());
  all.commands.erase(std::unique(all.commands.begin(), all.commands.end()), all.commands.end());
  m_categoryList.push_back(std::move(all));
  m_categoryList.push_back({kNewMenu, {kNewMenu}});
  for (const Category& category : m_categoryList) m_categories.AddString(category.name);

  m_screenTips.SetCheck(ScreenTipsShown() ? BST_CHECKED : BST_UNCHECKED);
  ShowCategory(0);
  ShowPage(kCommandsPage);
  return TRUE;
}

void CCustomizeSheet::ShowPage(Page page) {
  // Setting the selection from code sends no TCN_SELCHANGE, so the call from OnNotify does not
  // come back here.
  m_pages.SetCurSel(page);
  for (UINT id : kCommandsPageControls) GetDlgItem(static_cast<int>(id))->ShowWindow(page == kCommandsPage ? SW_SHOW : SW_HIDE);
  for (UINT id : kOptionsPageControls) GetDlgItem(static_cast<int>(id))->ShowWindow(page == kOptionsPage ? SW_SHOW : SW_HIDE);
}

void CCustomizeSheet::ShowCategory(int index) {
  // GetCurSel gives -1 when nothing is selected; the commands shown then stay.
  if (index < 0 || index >= static_cast<int>(m_categoryList.size())) return;
  m_categories.SetCurSel(index);
  m_commands.ResetContent();
  for (const CString& command : m_categoryList[static_cast<size_t>(index)].commands) m_commands.AddString(command);
}

// The tips are on while any tool bar shows them.
bool CCustomizeSheet::ScreenTipsShown() const {
  return std::any_of(m_bars.begin(), m_bars.end(), [](CToolBar* bar) { return (bar->GetBarStyle() & CBRS_TOOLTIPS) != 0; });
}

void CCustomizeSheet::ShowScreenTips(bool show) {
  for (CToolBar* bar : m_bars) {
    // ScreenTipsShown reads this style bit back, while Activate acts on a tip window that already
    // exists.
    bar->SetBarStyle(show ? bar->GetBarStyle() | CBRS_TOOLTIPS : bar->GetBarStyle() & ~CBRS_TOOLTIPS);
    if (CToolTipCtrl* tips = bar->GetToolBarCtrl().GetToolTips()) tips->Activate(show);
  }
}

BOOL CCustomizeSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_CATEGORIES && code == LBN_SELCHANGE) {
    ShowCategory(m_categories.GetCurSel());
    return TRUE;
  }
  if (id == IDC_SCREENTIPS && code == BN_CLICKED) {
    ShowScreenTips(m_screenTips.GetCheck() == BST_CHECKED);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CCustomizeSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == IDC_PAGES && header->code == TCN_SELCHANGE) {
    ShowPage(m_pages.GetCurSel() == kOptionsPage ? kOptionsPage : kCommandsPage);
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, result);
}
