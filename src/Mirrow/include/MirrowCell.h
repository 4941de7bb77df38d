// CCellType ("Mirrow.Cell.1"): the script object of one cell of a form grid, or of one column's
// default cell, made by the grid's GetCell method. It reads the cell afresh on every access and
// stores it back, so it holds no copy; it must not outlive its grid. Drop-list cells take their
// items from a comma list ("1=Buy,2=Sell") or a combo data file of the user's "ini" folder.
#pragma once

#include <string>

#include "TypeImpl.h"
#include "platform/cstring.h"

class CMirrowCtrl;
class CUGCell;
class IScript;

class CCellType : public CTypeImpl {
 public:
  static constexpr const char* kProgId = "Mirrow.Cell.1";
  static constexpr const char* kClassId = "{D78410FB-9205-480e-8C43-2FF42690994A}";

  CCellType(CMirrowCtrl* grid, int col, int row, int colDefault, IScript* script);
  ~CCellType() override;

  void InitTypeLibrary() override;
  virtual int getBackColor(std::u16string& out);
  virtual int setBackColor(const std::u16string& text);
  virtual int getForeColor(std::u16string& out);
  virtual int setForeColor(const std::u16string& text);
  virtual int setSignMark(const std::u16string& text);
  virtual int setAlign(const std::u16string& text);
  virtual int getFieldName(std::u16string& out);
  virtual int getCurIndex(std::u16string& out);

  int fnSetComboFile(void* args, const char* format, void*& result);
  int fnSetComboData(void* args, const char* format, void*& result);

  // The addressed cell in and out: 1 when done, 0 without a grid.
  int GetCell(CUGCell* cell);
  int SetCell(CUGCell* cell);

  // Keys ("code=text,") and labels ("text,") of a combo data file's bytes, in the file's code
  // page; lines with a negative leading number are left out.
  static void ParseComboFile(const std::string& bytes, CString& keys, CString& labels);
  // Labels ("text,") of a comma list of code=text items.
  static CString ComboLabels(const CString& data);

 private:
  // The cell when it is a drop list; logs "cell type mismatch" otherwise.
  bool ReadDropList(CUGCell* cell);

  CMirrowCtrl* m_pGrid;
  int m_nCol;
  int m_nRow;
  int m_bColDefault;
};
