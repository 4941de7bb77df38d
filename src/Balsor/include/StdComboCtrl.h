// CStdComboCtrl ("Standard.ComboCtrl.1"): the drop-down list of a form. Every item is a key
// and a shown text; items come from scripts, from a .cmb or .ini data file of the INI folder, or
// from two bound fields ("Texts", "Values"). The chosen item's key goes to the bound field
// "Selected" and to the script event OnSelchange. Typing the start of an item searches the list;
// typing a whole key commits that item.
#pragma once

#include <string>

#include "ComboCtrlBase.h"
#include "platform/array.h"

class IField;

// ItemType values.
enum : int { COMBO_KEYIN = 0, COMBO_FILE = 1, COMBO_FIELD = 2 };

// Sorts the shown strings ascending (or descending) in code-page byte order and moves the keys
// along. FALSE, with the last error set to invalid-parameter, for fewer than two items.
BOOL SortStringPairs(CStringArray& shown, CStringArray& keys, int count, BOOL ascending);

class CStdComboCtrl : public CComboCtrlBase {
 public:
  CStdComboCtrl();
  ~CStdComboCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getItemType(std::u16string& out);
  virtual int setItemType(const std::u16string& text);
  virtual int getComboStyle(std::u16string& out);
  virtual int setComboStyle(const std::u16string& text);
  virtual int getCurItem(std::u16string& out);
  virtual int setCurItem(const std::u16string& text);
  virtual int getSort(std::u16string& out);
  virtual int setSort(const std::u16string& text);
  virtual int getMaxLen(std::u16string& out);
  virtual int setMaxLen(const std::u16string& text);
  virtual int getAutoHScroll(std::u16string& out);
  virtual int setAutoHScroll(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getItemHeight(std::u16string& out);
  virtual int setItemHeight(const std::u16string& text);
  virtual int getWhenEnterMoveToNext(std::u16string& out);
  virtual int setWhenEnterMoveToNext(const std::u16string& text);
  virtual int getDataFile(std::u16string& out);
  virtual int setDataFile(const std::u16string& text);
  virtual int getShowTextOnly(std::u16string& out);
  virtual int setShowTextOnly(const std::u16string& text);

  // Window side
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Control side
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  void AfterLoad() override;
  int Update() override;
  CString FindBindablesByPoint(CPoint& point) override;

  // Reads for the form's tests.
  const CStringArray& GetDisplayList() const { return m_arrDisplay; }
  const CStringArray& GetKeyList() const { return m_arrKeys; }
  const CString& GetSearchBuffer() const { return m_strSearch; }

 protected:
  // Each takes the file path; TRUE when the file was read.
  BOOL LoadData();
  BOOL LoadCmbFile(const char* path);
  BOOL LoadIniFile(const char* path);

  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSelendok();
  void OnKillfocus();
  void OnCloseup();
  void OnPaint() override;

  int fnAppend(void* args, const char* format, void*& result);
  int fnInsertAt(void* args, const char* format, void*& result);
  int fnRemoveAt(void* args, const char* format, void*& result);
  int fnRemoveAll(void* args, const char* format, void*& result);
  int fnFindKey(void* args, const char* format, void*& result);
  int fnGetKey(void* args, const char* format, void*& result);
  int fnGetValue(void* args, const char* format, void*& result);
  int fnGetCount(void* args, const char* format, void*& result);

 private:
  CString Shown(const CString& key, const CString& text) const;
  void AddItem(const CString& key, const CString& text);
  // Splits a data-file line at "=" and the DEL characters and adds the item.
  void AddDataLine(const CString& line);
  // Runs after every change of the window's selection that the control makes or takes.
  void HandleSelection();
  // Writes the key of CurItem to the "Selected" field.
  void WriteSelectedKey();
  void ClearSearch() { m_strSearch.Empty(); }
  BOOL TypeAhead(char ch);
  BOOL SearchBackspace();

  IField* m_pTextsField = nullptr;
  IField* m_pValuesField = nullptr;
  IField* m_pSelectedField = nullptr;
  CString m_strText;
  int m_nComboStyle = 0;
  int m_nCurItem = -1;
  int m_nMaxLen = -1;
  int m_bAutoHScroll = 1;
  int m_bBorder = 1;
  int m_bSort = 0;
  CString m_strDataFile;
  int m_nItemType = COMBO_FILE;
  int m_bWhenEnterMoveToNext = 1;
  int m_bShowTextOnly = 0;
  CStringArray m_arrDisplay;
  CStringArray m_arrKeys;
  CString m_strSearch;
};
