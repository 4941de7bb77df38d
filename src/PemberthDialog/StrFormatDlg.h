// CStrFormatDlg ("Pemberth.StrFormat.1"): builds a field's display format ("COMMA(3),TRIM(LEFT)")
// from the fifteen known steps: the left grid lists them, the right grid holds the chosen steps
// in order with their parameters, and ">" tries the result on a sample text. Value "fmt".
#pragma once

#include "MirrowCtrl.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/array.h"

class CStrFormatDlg;

// The dialog's two step grids: a double click adds (left grid) or removes (right grid) a step.
class CFormatItemGrid : public CMirrowCtrl {
 public:
  CFormatItemGrid(CStrFormatDlg* dialog, UINT id) : m_pDialog(dialog), m_nID(id) {}
  void OnDClicked(int col, long row, RECT* rect, POINT* point, int processed) override;
  UINT GetID() const { return m_nID; }

 private:
  CStrFormatDlg* m_pDialog;
  UINT m_nID;
};

class CStrFormatDlg : public CComDialogBase {
 public:
  // Format texts longer than this (in code-page bytes) cannot be used by the field library.
  static constexpr int kMaxFormatBytes = 63;

  explicit CStrFormatDlg(CWnd* parent);
  ~CStrFormatDlg() override;

  int SetValueString(const char* name, const char* value) override;
  int GetValueString(const char* name, CString& value) override;

  // The grids' double clicks.
  void OnAdd();
  void OnRemove();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;

 private:
  void SetUpGrid(CFormatItemGrid& grid, const RECT& rect);
  void AppendStep(CFormatItemGrid& grid, const CString& stepTemplate);
  void LoadFormat();
  CString BuildFormat();
  void OnTry();
  void OnRemoveAll();
  void OnMove(int delta);

  CFormatItemGrid m_leftGrid;
  CFormatItemGrid m_rightGrid;
  CStringArray m_templates;
  CString m_strFormat;
};
