// CQvCodeComboCtrl ("QvControl.CodeComboCtrl.1"): picks a stock code out of a code file. The
// list shows each code with its name; typing narrows it by prefix and commits a code as soon as
// it is unambiguous; the search button opens the code search form; the last code chosen per code
// file comes back at the next start. The chosen code goes to the field bound to "Code" and to
// the script event OnSelchange.
#pragma once

#include <string>
#include <vector>

#include "ComboCtrlBase.h"
#include "platform/edit.h"

class IField;
class CQvCodeComboCtrl;

// The combo's own edit field, drawn by the control.
class CQvCodeEdit : public CEdit {
 public:
  explicit CQvCodeEdit(CQvCodeComboCtrl& combo) : m_combo(combo) {}

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;

 private:
  CQvCodeComboCtrl& m_combo;
};

class CQvCodeComboCtrl : public CComboCtrlBase {
 public:
  CQvCodeComboCtrl();
  ~CQvCodeComboCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getCodeFile(std::u16string& out);
  virtual int setCodeFile(const std::u16string& text);
  virtual int getCodeSize(std::u16string& out);
  virtual int setCodeSize(const std::u16string& text);
  virtual int getCurItem(std::u16string& out);
  virtual int setCurItem(const std::u16string& text);
  virtual int getLoadLastCode(std::u16string& out);
  virtual int setLoadLastCode(const std::u16string& text);
  virtual int getShowCodeName(std::u16string& out);
  virtual int setShowCodeName(const std::u16string& text);
  virtual int getMaxLen(std::u16string& out);
  virtual int setMaxLen(const std::u16string& text);

  // Window side
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Control side
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  void AfterLoad() override;
  void AfterCallOnLoad() override;
  int Update() override;
  int CallDragDrop(const char* text, CPoint& point) override;
  void ReposWindow(const CRealRect& rect) override;

  // Reads for the edit child and the tests.
  int GetCurItemIndex() const { return m_nCurItem; }
  const std::vector<CString>& GetCodes() const { return m_codes; }
  const std::vector<CString>& GetNames() const { return m_names; }
  const CRect& GetSearchButtonRect() const { return m_rcSearch; }
  const CRect& GetEditArea() const { return m_rcEdit; }
  const CRect& GetNameArea() const { return m_rcName; }
  COLORREF EditTextColor() const;
  COLORREF EditBackColor() const;

 protected:
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnLButtonUp(UINT flags, CPoint pt) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;

  int fnFindKey(void* args, const char* format, void*& result);
  int fnGetKey(void* args, const char* format, void*& result);
  int fnGetValue(void* args, const char* format, void*& result);
  int fnGetCount(void* args, const char* format, void*& result);

 private:
  void LoadList();
  void Layout();
  // The combo's selection becomes the committed item: the field, the remembered last code and
  // OnSelchange. `always`: also when it equals the committed item.
  void Commit(bool always = false);
  void SelectAndCommit(int index);
  void EnterUnlisted(const CString& text);
  void Search();
  // Index of the first code equal to (or starting with) the text, letter case ignored; -1.
  int FindCode(const CString& text) const;
  int FindPrefix(const CString& text) const;
  // Keyboard handling of the list; TRUE when the message is consumed.
  BOOL OnKey(UINT key, bool character);
  BOOL TypeCharacter(char ch, const CString& text, int selStart, int selEnd);
  // Selects the first code starting with the text and shows the text again in the field.
  void PrefixSearch(const CString& text, int caret, bool openList);

  IField* m_pCodeField = nullptr;
  int m_nCurItem = -1;
  int m_nMaxLen = 6;
  int m_nCodeSize = 80;
  CString m_strCodeFile;
  int m_nButtonState = 0;
  int m_bCaptured = 0;
  int m_bLoadLastCode = 1;
  // Made on a running form: only such a combo has chosen codes to keep when it goes.
  bool m_bRunTime = false;
  int m_bShowCodeName = 0;
  CRect m_rcEdit, m_rcName, m_rcSearch;
  std::vector<CString> m_codes;
  std::vector<CString> m_names;
  CQvCodeEdit m_edit{*this};
};
