// CStdCurEditCtrl ("Standard.CurEditCtrl.1"): the edit for signed decimal numbers. It takes
// digits, one leading minus and (with Decimal above 0) one point with at most Decimal digits
// behind it, and shows the integer part grouped by thousands while the user types. The stored
// text, the bound field and the events always carry the number without separators.
#pragma once

#include <string>

#include "StdEditCtrl.h"

class CStdCurEditCtrl : public CStdEditCtrl {
 public:
  // A text reduced to what a number may hold, with the selection moved along.
  struct Cleaned {
    CString text;
    int selStart = 0;
    int selEnd = 0;
    int point = -1;          // the first "." in text, -1 when none
    int fractionDigits = 0;  // digits behind that "."
  };
  // Keeps digits, a "-" in the first place and every "."; the selection moves left over every
  // dropped byte before it and shrinks by those inside it.
  static Cleaned Clean(const CString& text, int selStart, int selEnd);
  // The cleaned text grouped by thousands; caret moves right over the separators put in front
  // of it. nullToZero shows an empty text as "0".
  static CString Group(const CString& cleaned, int& caret, BOOL nullToZero);

  CStdCurEditCtrl();
  ~CStdCurEditCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getComma(std::u16string& out);
  virtual int setComma(const std::u16string& text);
  virtual int getDecimal(std::u16string& out);
  virtual int setDecimal(const std::u16string& text);
  virtual int getNullToZero(std::u16string& out);
  virtual int setNullToZero(const std::u16string& text);

  int getText(std::u16string& out) override;
  int setText(const std::u16string& text) override;
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;

 protected:
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnPaste() override;
  // Changes the window makes itself (cut, paste, undo) are cleaned and regrouped at once.
  void OnChange() override;
  // Separators do not count against MaxLen.
  int LimitLength() override;

  // Shows the stored text (grouped when Comma is on) and returns the caret moved along.
  int Show(int caret);
  void ApplyNullToZero();
  // Stores the text, shows it, writes the field and reports the change.
  void Commit(const CString& text, int caret, BOOL nullFirst);
  void PlaceCaret(int caret);

  int m_bComma = 1;
  int m_nDecimal = 0;
  int m_bNullToZero = 0;

 private:
  void MoveCaret(UINT key, BOOL shift);
  void DeleteForward();
};
