// The state and behaviour behind one "Edit" window: the text and its lines, the selection, undo,
// the formatting rectangle and scrolling, painting and the caret. Offsets are byte offsets into
// the UTF-8 text and always fall on the start of a character.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/edit.h"
#include "stdctl_support.h"

namespace orvex::controls {

class EditControl : public ControlBase {
 public:
  EditControl(HWND hwnd, const CREATESTRUCT* cs);
  ~EditControl() override;
  EditControl(const EditControl&) = delete;
  EditControl& operator=(const EditControl&) = delete;

  // Answers one message; false leaves it to DefWindowProc.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  std::vector<EditMenuEntry> MenuEntries() const;

 private:
  struct Line {
    int start = 0;   // first byte
    int length = 0;  // bytes shown on the line (a wrapped line keeps its trailing spaces)
    int next = 0;    // start of the following line, past the line break
  };
  // One line as it is drawn: password characters and the composition put in.
  struct Shown {
    std::string text;
    std::vector<int> map;  // line offset -> offset in text (size length + 1)
    std::vector<int> dx;   // GetTextExtentExPoint advances per byte of text
    int width = 0;
    int compFrom = -1, compTo = -1;
    int XOf(int shownOffset) const { return shownOffset <= 0 ? 0 : dx[shownOffset - 1]; }
    std::pair<int, int> VisibleBytes(int left, int right) const;
  };
  enum class Change { Typing, Deleting, Paste, Program };
  struct Undo {
    bool can = false;
    std::string text;
    int anchor = 0, caret = 0;
  };

  // Messages (edit.cpp)
  using Handler = LRESULT (EditControl::*)(WPARAM, LPARAM);
  static const std::vector<std::pair<UINT, Handler>>& Handlers();
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  LRESULT OnGetText(WPARAM, LPARAM);
  LRESULT OnGetTextLength(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM);
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnEnable(WPARAM, LPARAM);
  LRESULT OnStyleChanged(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnMouseWheel(WPARAM, LPARAM);
  LRESULT OnVScroll(WPARAM, LPARAM);
  LRESULT OnHScroll(WPARAM, LPARAM);
  LRESULT OnCopy(WPARAM, LPARAM);
  LRESULT OnCut(WPARAM, LPARAM);
  LRESULT OnPaste(WPARAM, LPARAM);
  LRESULT OnClear(WPARAM, LPARAM);
  LRESULT OnUndo(WPARAM, LPARAM);
  LRESULT OnContextMenu(WPARAM, LPARAM);
  LRESULT OnImeStart(WPARAM, LPARAM);
  LRESULT OnImeComposition(WPARAM, LPARAM);
  LRESULT OnImeEnd(WPARAM, LPARAM);
  LRESULT OnGetSel(WPARAM, LPARAM);
  LRESULT OnSetSel(WPARAM, LPARAM);
  LRESULT OnReplaceSel(WPARAM, LPARAM);
  LRESULT OnScrollCaret(WPARAM, LPARAM);
  LRESULT OnGetRect(WPARAM, LPARAM);
  LRESULT OnSetRect(WPARAM, LPARAM);
  LRESULT OnSetRectNP(WPARAM, LPARAM);
  LRESULT OnSetReadOnly(WPARAM, LPARAM);
  LRESULT OnGetLineCount(WPARAM, LPARAM);
  LRESULT OnLineIndex(WPARAM, LPARAM);
  LRESULT OnLineLength(WPARAM, LPARAM);
  LRESULT OnGetLine(WPARAM, LPARAM);
  LRESULT OnLineFromChar(WPARAM, LPARAM);
  LRESULT OnSetPasswordChar(WPARAM, LPARAM);
  LRESULT OnGetPasswordChar(WPARAM, LPARAM);
  LRESULT OnGetModify(WPARAM, LPARAM);
  LRESULT OnSetModify(WPARAM, LPARAM);
  LRESULT OnCanUndo(WPARAM, LPARAM);
  LRESULT OnEmptyUndo(WPARAM, LPARAM);
  LRESULT OnLimitText(WPARAM, LPARAM);
  LRESULT OnGetLimitText(WPARAM, LPARAM);
  LRESULT OnSetMargins(WPARAM, LPARAM);
  LRESULT OnGetMargins(WPARAM, LPARAM);
  LRESULT OnPosFromChar(WPARAM, LPARAM);
  LRESULT OnCharFromPos(WPARAM, LPARAM);
  LRESULT OnFirstVisibleLine(WPARAM, LPARAM);
  LRESULT OnLineScroll(WPARAM, LPARAM);
  LRESULT OnScroll(WPARAM, LPARAM);

  // Keys (edit.cpp)
  void MoveCaret(int to, bool extend, bool keepGoal = false);
  int LineMove(int lines);
  void DeleteAside(bool forward);
  void Beep() const;

  // Text model (edit_model.cpp)
  DWORD Style() const { return StyleOf(m_hwnd); }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  bool Password() const { return m_passwordChar != 0; }
  void SyncInputMethod();
  bool Wraps() const;
  int SelMin() const { return std::min(m_anchor, m_caret); }
  int SelMax() const { return std::max(m_anchor, m_caret); }
  int Length() const { return static_cast<int>(m_text.size()); }
  std::string Prepare(std::string text, bool typed) const;
  bool Replace(std::string insert, Change kind, bool canUndo = true);
  bool SetText(std::string text, bool limited = false);
  bool DoUndo();
  void RememberUndo(Change kind);
  std::vector<Line> LayoutOf(const std::string& text) const;
  void WrapInto(std::vector<Line>& lines, const std::string& text, int from, int to, int next) const;
  bool Fits(const std::string& text) const;
  bool HasRoomFor(const std::string& typed) const;
  std::string LongestFitting(int from, int to, const std::string& insert) const;
  int LineOf(int offset) const;
  int Snap(int offset) const;
  int StepLeft(int offset) const;
  int StepRight(int offset) const;
  int WordLeft(int offset) const;
  int WordRight(int offset) const;
  void SyncWindowText();

  // View (edit_view.cpp)
  Shown ShownLine(int line) const;
  Shown ShownOf(const std::string& text, int start, int length) const;
  RECT DefaultFormatRect() const;
  int FormatWidth() const { return m_format.right - m_format.left; }
  int VisibleLines() const;
  int LastTopLine() const { return std::max(0, static_cast<int>(m_lines.size()) - VisibleLines()); }
  int LineLeft(const Shown& shown) const;
  int LineTop(int line) const { return m_format.top + (line - m_topLine) * LineHeight(); }
  // The font's line height, measured when first needed: an edit is made with the default font
  // and given its own at once, and a single-line edit needs no height until it paints.
  int LineHeight() const;
  POINT PosOf(int offset) const;
  int HitTest(POINT pt) const;
  int OffsetAtX(int line, int x) const;
  void Relayout();
  void TextChanged(bool notify);
  void ScrollCaretIntoView();
  void ScrollTo(int topLine, int xOffset, bool notifyVert, bool notifyHorz);
  void UpdateScrollBars();
  void UpdateCaret();
  void Redraw() const { ::InvalidateRect(m_hwnd, nullptr, FALSE); }
  void Paint(HDC dc);
  void PaintLine(HDC dc, int line, const RECT& clip, COLORREF textColor, bool showSelection);
  void SetFont(HFONT font);

  HWND m_hwnd;
  bool m_multiline;
  char32_t m_passwordChar = 0;
  std::string m_text;
  int m_anchor = 0, m_caret = 0;
  long long m_limit = 30000;
  bool m_modified = false;
  HFONT m_font = nullptr;
  HDC m_measure = nullptr;
  mutable int m_lineHeight = 0;  // 0: not measured for this font yet
  RECT m_format{};
  bool m_formatSet = false;
  int m_marginLeft = 2, m_marginRight = 2;
  int m_topLine = 0;
  int m_xOffset = 0;
  int m_widest = 0;  // widest line, for horizontal scrolling
  std::vector<Line> m_lines;
  Undo m_undo;
  Change m_group = Change::Program;  // typing and deleting runs undo as one step
  bool m_focused = false;
  bool m_tracking = false;
  int m_goalX = -1;
  std::string m_composition;
};


}  // namespace orvex::controls
