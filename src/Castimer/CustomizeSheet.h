// CCustomizeSheet: the command bars' Customize sheet. The "Commands" page lists the menu bar's
// commands by its popups, then all of them, then the category a new menu would come from; the
// "Options" page switches the tool bars' ScreenTips. Changes take effect at once; "Close" ends it.
#pragma once

#include <vector>

#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/listbox.h"
#include "platform/tabctrl.h"

class CToolBar;

class CCustomizeSheet : public CDialog {
  DECLARE_DYNAMIC(CCustomizeSheet)

 public:
  enum : UINT { IDD = 35001, IDC_PAGES = 1000, IDC_CATEGORIES = 1001, IDC_COMMANDS = 1002, IDC_SCREENTIPS = 1003 };
  enum Page { kCommandsPage, kOptionsPage };
  static constexpr char kAllCommands[] = "All Commands";
  static constexpr char kNewMenu[] = "New Menu";

  // The commands of `menuBar`; the options act on `bars`.
  CCustomizeSheet(CWnd* parent, HMENU menuBar, std::vector<CToolBar*> bars);

  void ShowPage(Page page);
  // The commands of the category at `index` of the category list.
  void ShowCategory(int index);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  CTabCtrl m_pages;
  CListBox m_categories;
  CListBox m_commands;
  CButton m_screenTips;

 private:
  struct Category {
    CString name;
    std::vector<CString> commands;
  };
  void CollectCommands(HMENU popup, std::vector<CString>& out) const;
  bool ScreenTipsShown() const;
  void ShowScreenTips(bool show);

  HMENU m_menuBar;
  std::vector<CToolBar*> m_bars;
  std::vector<Category> m_categoryList;
};
