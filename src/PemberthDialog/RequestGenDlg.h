// CRequestGenDlg ("Pemberth.RequestGenDlg.1"): edits request definitions. In file mode it lists
// the request files under the configured request folder, opens one into the record layout grid
// and saves it back (UTF-16 with the stylesheet line); with a data source handed in ("Feedwell")
// it edits that source's definition in place and Close puts back the definition it had when the
// dialog opened. Tab-separated lines pasted into a record become fields, and "Java Bean Src"
// puts a class skeleton with one member per field on the clipboard.
#pragma once

#include <memory>

#include "ListGrid.h"
#include "ThessalDialog/ComDialogBase.h"
#include "platform/memfile.h"
#include "platform/imagelist.h"
#include "platform/treeview.h"

class CFeedwellImpl;
class IApplication;
class IFeedwell;

class CRequestGenDlg : public CComDialogBase {
 public:
  explicit CRequestGenDlg(CWnd* parent);
  ~CRequestGenDlg() override;

  int SetValuePtr(const char* name, void* value) override;
  int SetValueString(const char* name, const char* value) override;

  // The class skeleton of a definition: one text member per input and output field.
  static CString MakeBeanSource(IFeedwell* source);
  // Adds a field per line of exactly three tab-separated parts (name, unused, type name cut to
  // six characters) to the grid's record row; the number of fields added.
  static int PasteFields(CListGrid& grid, int row, const CString& text);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Close: in live mode, after the user agrees, the data source gets its first definition back.
  void OnCancel() override;

 private:
  IFeedwell* Shown() const;
  void ShowDefinition(IFeedwell* source);
  void FillFileTree();
  void AddFolder(HTREEITEM parent, const CString& folder, int depth);
  void OpenSelected();
  void OpenCurrentFile();
  void OnAdd();
  void OnDelete();
  void OnInsert();
  void OnSave();
  void OnSaveAs();
  void OnBeanSource();
  // Writes the definition holder as a request file; false, with a message naming `shownName`,
  // when the file cannot be written.
  bool WriteRequestFile(const CString& path, const CString& shownName);
  // False, with the reason shown, when the holder's definition may not be saved.
  bool CheckDefinition();
  // The live data source's definition as a snapshot is written: header lines, then <root>.
  void WriteSnapshot(CFile& file);
  // Puts the snapshot back into the live data source.
  void RestoreSnapshot();

  CListGrid m_grid;
  CTreeCtrl m_fileTree;
  CImageList m_treeImages;
  std::unique_ptr<CFeedwellImpl> m_pHolder;
  IApplication* m_pApplication = nullptr;
  IFeedwell* m_pLiveSource = nullptr;
  CFeedwellImpl* m_pLiveImpl = nullptr;
  CMemFile m_snapshot{1024};
  CString m_strCurrentFile;
  CString m_strRequestDir;
  // The file Save As wrote: a later Save writes it again, wherever it lies.
  CString m_strSavedPath;
  int m_bNewDefinition = 0;
};
