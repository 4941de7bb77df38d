// The state and behaviour behind one "Edit" window: the text and its lines, the selection, undo,
// the formatting rectangle and scrolling, painting and the caret. Offsets are byte offsets into
// the UTF-8 text and always fall on the start of a character.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/edit.h"
#include "textedit_base.h"

namespace orvex::controls {

class EditControl : public TextEditBase {
 public:
  EditControl(HWND hwnd, const CREATESTRUCT* cs);
  ~EditControl() override;
  EditControl(const EditControl&) = delete;
  EditControl& operator=(const EditControl&) = delete;

  // Answers one message; false leaves it to DefWindowProc.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  std::vector<EditMenuEntry> MenuEntries() const;

 private:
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
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM);
  LRESULT OnStyleChanged(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnHScroll(WPARAM, LPARAM);
  LRESULT OnUndo(WPARAM, LPARAM);
  LRESULT OnContextMenu(WPARAM, LPARAM);
  LRESULT OnSetSel(WPARAM, LPARAM);
  LRESULT OnReplaceSel(WPARAM, LPARAM);
  LRESULT OnGetRect(WPARAM, LPARAM);
  LRESULT OnSetRect(WPARAM, LPARAM);
  LRESULT OnSetRectNP(WPARAM, LPARAM);
  LRESULT OnSetPasswordChar(WPARAM, LPARAM);
  LRESULT OnGetPasswordChar(WPARAM, LPARAM);
  LRESULT OnCanUndo(WPARAM, LPARAM);
  LRESULT OnEmptyUndo(WPARAM, LPARAM);
  LRESULT OnLimitText(WPARAM, LPARAM);
  LRESULT OnGetLimitText(WPARAM, LPARAM);
  LRESULT OnSetMargins(WPARAM, LPARAM);
  LRESULT OnGetMargins(WPARAM, LPARAM);
  LRESULT OnFirstVisibleLine(WPARAM, LPARAM);
  LRESULT OnLineScroll(WPARAM, LPARAM);
  LRESULT OnScroll(WPARAM, LPARAM);

  // Keys (edit.cpp)
  void DeleteAside(bool forward);
  void Beep() const;
  bool Multiline() const override { return m_multiline; }
  bool Secret() const override { return Password(); }
  bool ReplaceForClipboard(std::string text, UINT message, WPARAM wParam, LPARAM lParam) override;
  void EndTypingRun() override { m_group = Change::Program; }
  void CompositionChanged() override;

  // Text model (edit_model.cpp)
  bool Password() const { return m_passwordChar != 0; }
  void SyncInputMethod();
  bool Wraps() const;
  std::string Prepare(std::string text, bool typed) const;
  bool Replace(std::string insert, Change kind, bool canUndo = true);
  bool SetText(std::string text, bool limited = false);
  bool DoUndo();
  void RememberUndo(Change kind);
  std::vector<Line> LayoutOf(const std::string& text) const;
  void WrapInto(std::vector<Line>& lines, const std::string& text, int from, int to, int next) const;
  bool Fits(const std::string& text) const;
  bool HasRoomFor(const std::string& typed) const override;
  std::string LongestFitting(int from, int to, const std::string& insert) const;
  int WordLeft(int offset) const override;
  int WordRight(int offset) const override;
  void SyncWindowText();

  // View (edit_view.cpp)
  Shown ShownLine(int line) const;
  Shown ShownOf(const std::string& text, int start, int length) const;
  RECT DefaultFormatRect() const;
  int FormatWidth() const { return m_format.right - m_format.left; }
  int VisibleLines() const override;
  int LastTopLine() const { return std::max(0, static_cast<int>(m_lines.size()) - VisibleLines()); }
  int LineLeft(const Shown& shown) const;
  int LineTop(int line) const { return m_format.top + (line - m_topLine) * LineHeight(); }
  // The font's line height, measured when first needed: an edit is made with the default font
  // and given its own at once, and a single-line edit needs no height until it paints.
  int LineHeight() const;
  int CaretHeight() const override { return LineHeight(); }
  POINT PosOf(int offset) const override;
  int HitTest(POINT pt) const override;
  int OffsetAtX(int line, int x) const override;
  void Relayout();
  void TextChanged(bool notify);
  void ScrollCaretIntoView() override;
  void ScrollTo(int topLine, int xOffset, bool notifyVert, bool notifyHorz);
  void ScrollLinesTo(int topLine, bool byUser) override { ScrollTo(topLine, m_xOffset, byUser, false); }
  void UpdateScrollBars();
  void UpdateCaret() override;
  void Redraw() const override { ::InvalidateRect(m_hwnd, nullptr, FALSE); }
  void Paint(HDC dc) override;
  void PaintLine(HDC dc, int line, const RECT& clip, COLORREF textColor, bool showSelection);
  void SetFont(HFONT font);

  bool m_multiline;
  char32_t m_passwordChar = 0;
  long long m_limit = 30000;
  HFONT m_font = nullptr;
  HDC m_measure = nullptr;
  mutable int m_lineHeight = 0;  // 0: not measured for this font yet
  RECT m_format{};
  bool m_formatSet = false;
  int m_marginLeft = 2, m_marginRight = 2;
  int m_widest = 0;  // widest line, for horizontal scrolling
  Undo m_undo;
  Change m_group = Change::Program;  // typing and deleting runs undo as one step
};


}  // namespace orvex::controls
