// The formatted edit controls of the grid library, which also serve as in-cell editors.
// CUTEdit: free input between a fixed left and right text taken from a mask ("Tel: #" puts the
//   input after "Tel: "; "##" stands for a literal "#"), with its own colours, read-only colours,
//   tool tip and insert or overwrite mode.
// CUTNumericEdit: the input stays a well-formed decimal number with digit grouping, limited
//   integer and fraction digits and positive and negative display formats ("-1.1", "(1.1)", ...)
//   in which "1.1" stands for the number; separators and formats follow the user's locale.
// CUTCurrencyEdit: a number with the currency formats, in which "$" stands for the currency name.
// Positions are byte offsets into the window text, as the edit control counts them.
#pragma once

#include <string>

#include "UGEditBase.h"
#include "platform/tooltip.h"

class CUTEdit : public CUGEditBase {
  DECLARE_DYNAMIC(CUTEdit)

 public:
  CUTEdit();
  ~CUTEdit() override;

  // 1 when accepted; 0 for an empty mask, one without a single "#" (the previous mask then
  // stays in force) and nothing changes but the input, which is emptied.
  int SetMask(const char* mask);
  CString GetMask() const { return m_mask; }
  CString GetLeftLiterals() const { return CString(m_left.c_str()); }
  CString GetRightLiterals() const { return CString(m_right.c_str()); }
  CString GetFormattedText() const { return CString((m_left + m_input + m_right).c_str()); }

  virtual CString GetInputData() const { return CString(m_input.c_str()); }
  // Places the text from input index `position` on (inserting or overwriting); 0 when the index
  // lies outside the input.
  virtual int SetInputData(const char* text, int position = 0);
  // 1 empties the input only, 0 the literals too.
  virtual void EmptyData(int inputOnly = 1);
  virtual void ValidationError();
  virtual int GetLocaleSettings() { return 1; }
  virtual int InitControl();
  // Reshapes the input after a change: the change in its length, by which the caret moves.
  virtual int ValidateInput() { return 0; }
  virtual void DeleteContents();
  virtual int IsInputData(int position) const;
  virtual int IsInputPosition(int position) const;
  // Removes the input in [start, end) (a CR LF pair goes whole): the number of bytes removed.
  virtual int DeleteRange(int& start, int& end, int flag = 0);
  // Both answer where the caret goes after the character, or -1 when it was refused.
  virtual int InsertAt(int position, const std::string& ch);
  virtual int SetAt(int position, const std::string& ch);
  virtual int GetNextInputLocation(int position) const;
  virtual int GetPreviousInputLocation(int position) const;
  virtual void UpdateMask() {}

  void Update(int caret);
  void UpdateInsertionPointForward(int position);
  void UpdateInsertionPointBackward(int position);
  int Validate();
  int RPtoLP(int position) const { return IsInputPosition(position) ? position - Left() : -1; }
  int LPtoRP(int index) const { return index + Left(); }

  void SetTextColor(COLORREF color, BOOL redraw = TRUE);
  void SetBkColor(COLORREF color, BOOL redraw = TRUE);
  COLORREF GetTextColor() const { return m_textColor; }
  COLORREF GetBkColor() const { return m_bkColor; }
  void SetReadOnlyFontColor(COLORREF color) { m_roTextColor = color; }
  void SetReadOnlyBkColor(COLORREF color) { m_roBkColor = color; }
  COLORREF GetReadOnlyFontColor() const { return m_roTextColor; }
  COLORREF GetReadOnlyBkColor() const { return m_roBkColor; }
  void SetHighlightOnSetFocus(int on) { m_highlightOnFocus = on ? 1 : 0; }
  int GetHighlightOnSetFocus() const { return m_highlightOnFocus; }
  int GetInsertMode() const { return m_insertMode; }
  void SetInsertMode(int on) { m_insertMode = on ? 1 : 0; }
  int SetToolTipText(const char* text);
  CString GetToolTipText() const { return m_toolTipText; }
  CToolTipCtrl* GetToolTip() { return &m_toolTip; }
  int IsInitialized() const { return m_initialized; }
  int NotifyParent(UINT code);

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PreSubclassWindow() override;
  // The text colour while the control is enabled and editable.
  virtual COLORREF ShownTextColor() const { return m_textColor; }
  void SaveFont();
  int Left() const { return static_cast<int>(m_left.size()); }
  int End() const { return Left() + static_cast<int>(m_input.size()); }
  void Selection(int* start, int* end) const;
  void SetCaret(int position);

  std::string m_left, m_right, m_input;
  // The mask's own texts before and after its marker.
  std::string m_maskLeft, m_maskRight;
  CString m_mask;
  int m_insertMode = 1;
  int m_initialized = 0;

 private:
  bool ReadMask(const char* mask);
  void DeleteKey();
  void Backspace();
  void Type(const std::string& ch);
  void Paste();

  COLORREF m_textColor, m_bkColor, m_roTextColor, m_roBkColor;
  CFont m_font;
  int m_highlightOnFocus = 0;
  bool m_creating = false;
  CToolTipCtrl m_toolTip;
  CString m_toolTipText;
  // The input as last accepted, for an input that outgrows the text limit; kept per control.
  std::string m_lastAccepted;
  CBrush m_brush;
};

class CUTNumericEdit : public CUTEdit {
  DECLARE_DYNAMIC(CUTNumericEdit)

 public:
  CUTNumericEdit();

  double GetValue() const { return m_value; }
  void SetValue(double value);
  int IsNegativeValue() const { return m_negative; }
  int SetDecimalDigitCount(int count);
  int GetDecimalDigitCount() const { return m_decimalDigits; }
  int SetFractionalDigitCount(int count);
  int GetFractionalDigitCount() const { return m_fractionDigits; }
  int SetGroupLength(int length);
  int GetGroupLength() const { return m_groupLength; }
  int SetGroupSeparator(char separator);
  char GetGroupSeparator() const { return m_groupSeparator; }
  int SetDecimalSeparator(char separator);
  char GetDecimalSeparator() const { return m_decimalSeparator; }
  int SetShowLeadingZero(int on);
  int GetShowLeadingZero() const { return m_leadingZero; }
  virtual int SetNegativeFormat(const char* format);
  virtual int SetPositiveFormat(const char* format);
  CString GetNegativeFormat() const { return m_negativeFormat; }
  CString GetPositiveFormat() const { return m_positiveFormat; }
  void SetNegativeTextColor(COLORREF color, BOOL redraw = TRUE);
  COLORREF GetNegativeTextColor() const { return m_negativeColor; }
  int GetForceToUsePeriod() const { return m_forcePeriod; }

  // Shows the number with the negative (or positive) format: the caret shift it made.
  virtual int ChangeSign(int negative);
  // A typed character: the caret after it, or -1 when refused.
  virtual int TranslateSymbol(int position, const std::string& ch, bool inserting);

  int GetLocaleSettings() override;
  int ValidateInput() override;
  int InsertAt(int position, const std::string& ch) override { return TranslateSymbol(position, ch, true); }
  int SetAt(int position, const std::string& ch) override { return TranslateSymbol(position, ch, false); }

 protected:
  COLORREF ShownTextColor() const override;
  // Sets the input again so that it is reshaped under changed settings.
  void Reenter();
  virtual bool FormatFits(const char* format) const;

  int m_negative = 0;
  double m_value = 0;
  COLORREF m_negativeColor;
  int m_forcePeriod = 1;
  int m_decimalDigits = -1;
  int m_fractionDigits = 2;
  char m_groupSeparator = ',';
  int m_groupLength = 3;
  char m_decimalSeparator = '.';
  int m_leadingZero = 1;
  CString m_negativeFormat = "-1.1";
  CString m_positiveFormat = "1.1";
  // The locale's values as last read: a setting still equal to them follows the locale.
  struct Settings {
    char groupSeparator = ',';
    int groupLength = 3;
    char decimalSeparator = '.';
    int leadingZero = 1;
    int fractionDigits = 2;
    CString negativeFormat = "-1.1";
    CString positiveFormat = "1.1";
    CString currency = "$";
  } m_locale;
};

class CUTCurrencyEdit : public CUTNumericEdit {
  DECLARE_DYNAMIC(CUTCurrencyEdit)

 public:
  CUTCurrencyEdit();

  int SetCurrencyName(const char* name);
  CString GetCurrencyName() const { return m_currency; }

  int GetLocaleSettings() override;
  void UpdateMask() override;

 protected:
  bool FormatFits(const char* format) const override;

  CString m_currency = "$";
};
