// CEnvOptionDlg ("Thessal.DlgEnvOption.1"): the user's own settings in three pages chosen from a
// list: the favourites, the hot keys and the start screen. Each page keeps its changes when the
// dialog closes, by OK or by Escape alike. The string value names a screen to select in the menu
// trees (the forms' "Add to My Favorities..."); the pointer value is the application.
#pragma once

#include <memory>

#include "ThessalDialog/ComDialogBase.h"
#include "platform/listbox.h"

class IApplication;

class CEnvOptionDlg : public CComDialogBase {
 public:
  enum { IDD = 4003, IDC_PAGES = 4006, IDC_OK = 4005, IDC_FRAME = 4008, kPageCount = 3 };

  explicit CEnvOptionDlg(CWnd* parent);
  ~CEnvOptionDlg() override;

  int SetValueString(const char* name, const char* value) override;
  int SetValuePtr(const char* name, void* value) override;
  int GetValueString(const char* name, CString& value) override { return 1; }
  int GetValuePtr(const char* name, void*& value) override { return 1; }

  // The page window (0 favourites, 1 hot keys, 2 start screen); null before the dialog runs.
  CComDialogBase* GetPage(int index) const { return index >= 0 && index < kPageCount ? m_pages[index].get() : nullptr; }
  void ShowPage(int index);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  IApplication* m_pApplication = nullptr;
  CString m_strName;
  CListBox m_list;
  std::unique_ptr<CComDialogBase> m_pages[kPageCount];
};
