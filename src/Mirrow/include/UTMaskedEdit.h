// CUTMaskedEdit: the form grid's in-cell editor for position masks. Every character of the mask
// is a position (CMaskData) that either holds a fixed literal or takes one kind of input: "#"
// digit, "A" letter or digit, "?" letter, ">" letter made upper case, "<" letter made lower case,
// "&" any printable character, ")" and "(" letter or digit made upper or lower case; ".", ",",
// ":" and "/" show the locale's separators, a backslash makes the next character a literal.
// Literals stay put while input positions shift on insertion and deletion. The grid stores the
// input positions' characters only (GetInputData), prompts of empty positions included.
#pragma once

#include <string>
#include <vector>

#include "UGEditBase.h"

class CMaskData {
 public:
  // Kind from a mask character (a backslash pair is kind 10, made by the caller).
  static int KindOf(const std::string& maskChar);
  bool IsInput() const { return (m_kind >= 4 && m_kind <= 9) || m_kind == 12 || m_kind == 13; }
  bool Accepts(const std::string& ch) const;
  // The character as the position keeps it (upper or lower case for those kinds).
  std::string Converted(const std::string& ch) const;

  int m_kind = 11;
  std::string m_char;  // one UTF-8 character, or empty
};

// Sent to the parent with WM_NOTIFY when the editor loses the focus.
#define UTM_VALIDATE 33078
struct UTMaskValidation {
  HWND hwnd;
  UINT id;
  UINT code;
  BOOL valid;
  BOOL defaultValidation;
  int errorPosition;
};

class CUTMaskedEdit : public CUGEditBase {
  DECLARE_DYNAMIC(CUTMaskedEdit)

 public:
  explicit CUTMaskedEdit(const char* mask = nullptr);

  void SetMask(const char* mask);
  void DeleteContents();
  // The input positions' characters in order (prompts of empty ones included); the window text
  // without a mask.
  CString GetInputData() const;
  CString GetFormattedText() const;
  // Lays the first `keep` input characters followed by `text` into the input positions: 1 when
  // every character found a place. Without `asIs` prompt characters in the text are dropped.
  int SetInputData(const char* text, int keep = 0, int asIs = 0);
  // The text without the runs of literals that stand at their own positions in it.
  CString RemoveLiterals(const char* text) const;
  int HasNoInput() const;
  int GetInsertMode() const { return m_insertMode; }
  void SetInsertMode(int on) { m_insertMode = on ? 1 : 0; }
  void SetAutoTab(int on) { m_autoTab = on ? 1 : 0; }
  char GetPromptChar() const { return m_prompt; }

  // Positions count mask positions (characters), not bytes.
  int IsInputPosition(int position) const;
  int GetNextInputLocation(int position) const;
  int GetPreviousInputLocation(int position) const;
  // Removes the input characters of [start, end); the later ones move left. The count removed.
  int DeleteRange(int start, int end);
  // Where the character went in (the later input moves right, the last falls off), or -1.
  int InsertAt(int position, const std::string& ch);
  // The position, or -1 when its kind refuses the character; no effect on a literal.
  int SetAt(int position, const std::string& ch);
  // The window shows the formatted text; a caret of 0 or more goes to the next input location.
  void Update(int caret);
  void UpdateInsertionPointForward(int position);
  void UpdateInsertionPointBackward(int position);

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

  virtual void ValidationError();
  virtual int IsInputValid() { return 1; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void PreSubclassWindow() override;

 private:
  bool HasMask() const { return !m_mask.empty(); }
  int ByteOf(int position) const;
  int PositionOf(int byte) const;
  // The selection in positions.
  void Selection(int* start, int* end) const;
  void SetCaret(int position);
  bool ValidateOnLeave();
  void DeleteKey();
  void Backspace();
  void Type(const std::string& ch);

  std::vector<CMaskData> m_mask;
  int m_insertMode = 1;
  char m_prompt = ' ';
  std::string m_decimal = ".", m_thousands = ",", m_time = ":", m_date = "/";
  int m_autoTab = 0;
  bool m_creating = false;
};
