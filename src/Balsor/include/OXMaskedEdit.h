// COXMaskedEdit: an edit window whose text follows a mask, a row of positions that are either
// literals the user cannot change or input positions taking one character of a kind (digit,
// letter, ...). Every position is always shown: literals as themselves, empty input positions as
// the prompt character. Typing, deleting, pasting and caret moves work on the input positions;
// characters after the edit point shift along them as in a text, skipping the literals. Without
// a mask the window is a plain edit. The mask edit control and the date-time control's date edit
// derive from it; it knows nothing of forms or scripts.
#pragma once

#include <string>
#include <vector>

#include "platform/edit.h"

// The kinds of a mask position, numbered as the mask characters of the table below.
enum : int {
  MASK_DECIMAL = 0,    // "." the locale's decimal separator
  MASK_THOUSANDS = 1,  // "," the locale's thousands separator
  MASK_TIME = 2,       // ":" the locale's time separator
  MASK_DATE = 3,       // "/" the locale's date separator
  MASK_DIGIT = 4,      // "#" 0 to 9
  MASK_ALPHANUM = 5,   // "A" ASCII letters and digits
  MASK_ALPHA = 6,      // "?" ASCII letters
  MASK_UPPER = 7,      // ">" ASCII letters, made upper case
  MASK_LOWER = 8,      // "<" ASCII letters, made lower case
  MASK_ANY = 9,        // "&" any printable character, Korean and other non-ASCII ones included
  MASK_ESCAPED = 10,   // "\" and the character after it
  MASK_LITERAL = 11,   // any other character
};

// One position of the mask. A position holds one character (a code point): Hangul syllables
// and other non-ASCII characters take one position each.
struct CMaskData {
  int m_nType = MASK_LITERAL;
  char32_t m_chValue = U' ';  // the literal, or the input (the prompt character while empty)

  BOOL IsInput() const { return m_nType >= MASK_DIGIT && m_nType <= MASK_ANY; }
  // Whether an input position of this kind takes the character (the prompt aside).
  BOOL Accepts(char32_t ch) const;
  // The character as stored (upper or lower case for those kinds).
  char32_t Convert(char32_t ch) const;
};

class COXMaskedEdit : public CEdit {
  DECLARE_DYNAMIC(COXMaskedEdit)

 public:
  explicit COXMaskedEdit(const char* mask = "");
  ~COXMaskedEdit() override;

  // Called when a typed character is refused: the warning beep.
  virtual void OnInvalidInput();

  // Replaces the positions by those of the mask text and shows them, the caret at the first
  // input position. A lone backslash at the end of the mask stands for itself.
  void ApplyMask(const char* mask);
  // The mask rebuilt from the positions.
  CString MaskText() const;
  // The input positions' characters in order, the prompt for each empty one (without a mask:
  // the window text).
  CString InputText() const;
  // What the window shows: every position's character.
  CString DisplayText() const;
  // Sets the input characters from the text, starting after the first `start` input
  // characters; prompts in the text are dropped unless keepPrompts is set. FALSE when a
  // character of the text was refused. Shows the result, the caret at the first input position.
  BOOL FillInput(const char* text, int start, BOOL keepPrompts);
  // FillInput from the first input position, keeping prompts, of a text whose literals standing
  // at their places in the mask are left out first: the display text fills the input back as
  // it was, blanks of the mask's own included.
  BOOL FillText(const char* text);

  BOOL HasMask() const { return !m_positions.empty(); }
  int GetPositionCount() const { return static_cast<int>(m_positions.size()); }
  const CMaskData& GetPosition(int index) const { return m_positions[static_cast<std::size_t>(index)]; }
  BOOL GetInsertMode() const { return m_bInsertMode; }
  void SetInsertMode(BOOL insert) { m_bInsertMode = insert; }
  char32_t GetPromptChar() const { return m_chPrompt; }

  using CEdit::Create;
  using CEdit::CreateEx;
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr) override;

  // The separators the mask characters "." "," ":" "/" stand for: those of the user's locale.
  struct LocaleSymbols {
    char32_t decimal = U'.';
    char32_t thousands = U',';
    char32_t time = U':';
    char32_t date = U'-';
  };
  static LocaleSymbols UserLocale();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnLButtonDown(UINT flags, CPoint pt) override;
  void OnCut() override;
  void OnClear() override;
  void OnPaste() override;

  // Shows DisplayText; a caret position >= 0 is then placed (moved on to an input position).
  void Refresh(int caret);
  void PlaceCaret(int position);
  // The selection in mask positions.
  void GetPositionSel(int& start, int& end) const;
  // Positions for the caret: the first input position at or after `position` (the count when
  // none); one past the nearest input position before it (itself when it is one); the first
  // empty input position at or after it.
  int NextInput(int position) const;
  int AfterPreviousInput(int position) const;
  int FirstEmptyInput(int position) const;
  // Removes the input characters in [start, end), moving later ones left; how many input
  // positions the range held. Nothing is shown.
  int DeleteRange(int start, int end);
  // Deletes the first range at [start, end), moved by `step` while it holds no input position;
  // the resulting start, or -1 when the range left the mask first.
  int DeleteMoving(int start, int end, int step);
  // The character put into the input position at or after `position`, later ones shifted right;
  // the position that took it, or -1 when the shift was refused (nothing changes).
  int InsertAt(int position, char32_t ch);
  // The character stored at `position`; -1 when refused; literals and negative positions change
  // nothing and give the position back.
  int OverwriteAt(int position, char32_t ch);
  // Fills the input positions as FillInput does, without showing.
  BOOL Refill(const std::u32string& text, int start, BOOL keepPrompts);
  // The text without the literal runs of the mask it holds at their places.
  std::u32string RemoveLiterals(const std::u32string& text) const;
  BOOL IsEditable() const;

  // > 0 while the engine itself sets the window text.
  int m_nInternalUpdate = 0;
  BOOL m_bChangeNotify = TRUE;
  BOOL m_bPendingNotify = FALSE;

 private:
  std::vector<CMaskData> m_positions;
  BOOL m_bInsertMode = TRUE;
  char32_t m_chPrompt = U' ';
  LocaleSymbols m_locale;

  std::u32string InputChars() const;
  // Byte offsets of the display text and positions, both ways.
  int ByteOfPosition(int position) const;
  int PositionOfByte(int byte) const;
  void NotifyParent(WORD code);
};
