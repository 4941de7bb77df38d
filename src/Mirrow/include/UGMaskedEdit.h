// CUGMaskedEdit: the in-cell editor for cells with an input mask. Mask characters: "0" digit,
// "9" digit or space, "#" digit, space, + or -, "L" letter, "?" letter or space, "A" letter or
// digit, "a" letter, digit or space, "&" and "C" any printable character; every other
// character, and any character after a backslash, is a literal shown as it is.
#pragma once

#include <string>

#include "UGEditBase.h"

class CUGMaskedEdit : public CUGEditBase {
  DECLARE_DYNAMIC(CUGMaskedEdit)

 public:
  // An absent or empty mask switches masking off; else the text is reformatted at once. 0.
  int SetMask(const char* mask);
  // Reformats the text through the mask: 0, or 1 when no mask is active.
  int MaskString(CString* text) const;
  // 1 when the character may go in at the caret (a literal under the caret is typed first).
  int MaskKeyStrokes(UINT* key);
  // The characters typed, without the mask's literals.
  CString GetInputData() const;
  void ShowInvalidEntryMessage();

  // The editor scrolls its text sideways.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  static bool Fits(char placeholder, unsigned ch);

  int m_internalChange = 0;
  int m_maskActive = 0;
  CString m_mask;
  std::string m_definition;  // per position: the placeholder, or kLiteral
  std::string m_literals;    // per position: the literal, or kPlaceholder
};
