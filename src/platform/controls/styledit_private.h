// The state behind one styled edit: the text with its runs of character formats, the selection,
// the undo steps, and the view (lines, scrolling, measured advances).
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/styledit.h"
#include "stdctl_support.h"

namespace orvex::controls {

// The format of one character.
struct StyleFormat {
  COLORREF color = 0;
  bool autoColor = true;
  bool bold = false, italic = false, underline = false, strikeout = false;
  bool protect = false;
  bool operator==(const StyleFormat&) const = default;
};

// Runs of formats covering the text: each byte of the text belongs to exactly one run.
class StyleRuns {
 public:
  struct Run {
    int length;
    StyleFormat format;
  };
  void Reset(int length, const StyleFormat& format);
  struct Span {
    int start, end;
    StyleFormat format;
  };
  // The format of the byte at `pos` (the last byte's for the end), and the run around it.
  StyleFormat At(int pos) const { return SpanAt(pos).format; }
  Span SpanAt(int pos) const;
  void Insert(int pos, int length, const StyleFormat& format);
  void Erase(int from, int to);
  // Applies the fields of `mask` (CFM_*) to [from, to); true when a format changed.
  bool Apply(int from, int to, DWORD mask, const StyleFormat& format);
  // Which of CFM_COLOR, CFM_BOLD ... are the same over [from, to), and the first byte's format.
  DWORD Common(int from, int to, StyleFormat* first) const;
  bool AnyProtected(int from, int to) const;
  const std::vector<Run>& Runs() const { return m_runs; }
  int Length() const;

 private:
  // Splits so that a run starts at `pos`; the index of that run.
  size_t SplitAt(int pos);
  void Merge();
  void Index();
  std::vector<Run> m_runs;
  std::vector<int> m_starts;  // where each run starts, for finding runs by position
};

class StyledEditControl : public ControlBase {
 public:
  StyledEditControl(HWND hwnd, const CREATESTRUCT* cs);
  ~StyledEditControl() override;
  StyledEditControl(const StyledEditControl&) = delete;
  StyledEditControl& operator=(const StyledEditControl&) = delete;

  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  struct Line {
    int start = 0;
    int length = 0;  // without the line break
    int next = 0;
  };
  struct Snapshot {
    std::string text;
    StyleRuns runs;
    int anchor = 0, caret = 0;
  };
  enum class Group { None, Typing, Deleting };
  // The message that asks for a change, for EN_PROTECTED.
  struct Request {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };

  using Handler = LRESULT (StyledEditControl::*)(WPARAM, LPARAM);
  static const std::pair<UINT, Handler>* Handlers(size_t* count);

  // Messages (styledit.cpp)
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  LRESULT OnGetText(WPARAM, LPARAM);
  LRESULT OnGetTextLength(WPARAM, LPARAM) { return Length(); }
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_userFont); }
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnEnable(WPARAM, LPARAM);
  LRESULT OnSetRedraw(WPARAM, LPARAM);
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
  LRESULT OnImeStart(WPARAM, LPARAM);
  LRESULT OnImeComposition(WPARAM, LPARAM);
  LRESULT OnImeEnd(WPARAM, LPARAM);
  LRESULT OnGetSel(WPARAM, LPARAM);
  LRESULT OnSetSel(WPARAM, LPARAM);
  LRESULT OnExGetSel(WPARAM, LPARAM);
  LRESULT OnExSetSel(WPARAM, LPARAM);
  LRESULT OnReplaceSel(WPARAM, LPARAM);
  LRESULT OnGetSelText(WPARAM, LPARAM);
  LRESULT OnGetTextRange(WPARAM, LPARAM);
  LRESULT OnFindText(WPARAM, LPARAM);
  LRESULT OnScrollCaret(WPARAM, LPARAM);
  LRESULT OnSetReadOnly(WPARAM, LPARAM);
  LRESULT OnGetLineCount(WPARAM, LPARAM) { return static_cast<LRESULT>(m_lines.size()); }
  LRESULT OnLineIndex(WPARAM, LPARAM);
  LRESULT OnLineLength(WPARAM, LPARAM);
  LRESULT OnGetLine(WPARAM, LPARAM);
  LRESULT OnLineFromChar(WPARAM, LPARAM);
  LRESULT OnExLineFromChar(WPARAM, LPARAM);
  LRESULT OnGetModify(WPARAM, LPARAM) { return m_modified; }
  LRESULT OnSetModify(WPARAM wParam, LPARAM) { m_modified = wParam != 0; return 0; }
  LRESULT OnCanUndo(WPARAM, LPARAM) { return !m_undo.empty(); }
  LRESULT OnEmptyUndo(WPARAM, LPARAM);
  LRESULT OnCanPaste(WPARAM, LPARAM);
  LRESULT OnLimitText(WPARAM, LPARAM);
  LRESULT OnExLimitText(WPARAM, LPARAM);
  LRESULT OnGetLimitText(WPARAM, LPARAM) { return m_limit; }
  LRESULT OnPosFromChar(WPARAM, LPARAM);
  LRESULT OnCharFromPos(WPARAM, LPARAM);
  LRESULT OnFirstVisibleLine(WPARAM, LPARAM) { return m_topLine; }
  LRESULT OnLineScroll(WPARAM, LPARAM);
  LRESULT OnGetCharFormat(WPARAM, LPARAM);
  LRESULT OnSetCharFormat(WPARAM, LPARAM);
  LRESULT OnGetEventMask(WPARAM, LPARAM) { return m_eventMask; }
  LRESULT OnSetEventMask(WPARAM, LPARAM);
  LRESULT OnGetParaFormat(WPARAM, LPARAM);
  LRESULT OnSetParaFormat(WPARAM, LPARAM);
  LRESULT OnSetTabStops(WPARAM, LPARAM);
  LRESULT OnHideSelection(WPARAM, LPARAM);
  LRESULT OnSetBkgndColor(WPARAM, LPARAM);
  LRESULT OnShowLineNumbers(WPARAM, LPARAM);

  // Keys (styledit.cpp)
  void MoveCaret(int to, bool extend, bool keepGoal = false);
  int LineMove(int lines);
  void DeleteAside(bool forward, const Request& request);

  // Text model (styledit_model.cpp)
  bool ReadOnly() const { return (StyleOf(m_hwnd) & ES_READONLY) != 0; }
  int Length() const { return static_cast<int>(m_text.size()); }
  int SelMin() const { return std::min(m_anchor, m_caret); }
  int SelMax() const { return std::max(m_anchor, m_caret); }
  std::string Prepare(std::string text) const;
  // The format typed text gets at the caret.
  StyleFormat InsertionFormat() const;
  // Asks the parent about a change of [from, to) when it touches protected text; false: refused.
  bool MayChange(int from, int to, const Request& request);
  // Replaces the selection as the user or EM_REPLACESEL does; false when nothing changed.
  bool Replace(std::string insert, Group group, const Request& request, bool canUndo = true);
  void SetText(std::string text);
  void Remember(Group group);
  bool DoUndo();
  void Relayout();
  int LineOf(int offset) const;
  int Snap(int offset) const { return CharStart(m_text, std::clamp(offset, 0, Length())); }
  int StepLeft(int offset) const;
  int StepRight(int offset) const;
  int WordLeft(int offset) const;
  int WordRight(int offset) const;
  void WordAt(int offset, int* from, int* to) const;
  void SyncWindowText();
  void Changed(bool scrollToCaret = true);
  void FormatChanged();
  void SelectionChanged();
  void NotifyCommand(UINT code, DWORD mask);

  // View (styledit_view.cpp)
  HFONT FontFor(const StyleFormat& format) const;
  void MakeFonts();
  void DropFonts();
  const std::vector<int>& Advances(int line) const;
  int TabStop(int x) const;
  RECT TextRect() const;
  int GutterWidth() const;
  int VisibleLines() const;
  int LineTop(int line) const { return TextRect().top + (line - m_topLine) * m_lineHeight; }
  POINT PosOf(int offset) const;
  int HitTest(POINT pt) const;
  int OffsetAtX(int line, int x) const;
  void ScrollCaretIntoView();
  void ScrollTo(int topLine, int xOffset);
  void UpdateScrollBars();
  void UpdateCaret();
  void Redraw() const;
  void Paint(HDC dc);
  void PaintLine(HDC dc, int line, const RECT& area);
  void PaintGutter(HDC dc, const RECT& client);

  HWND m_hwnd;
  std::string m_text;
  StyleRuns m_runs;
  StyleFormat m_default;
  std::optional<StyleFormat> m_pending;  // set for an empty selection, taken by the next typing
  int m_anchor = 0, m_caret = 0;
  int m_limit = 32767;
  bool m_modified = false;
  DWORD m_eventMask = 0;
  std::vector<Snapshot> m_undo;
  Group m_group = Group::None;
  // Fonts: one face and size, four weights and slants.
  HFONT m_userFont = nullptr;
  std::string m_face = "Courier New";
  int m_pixelHeight = 13;
  BYTE m_charSet = DEFAULT_CHARSET;
  mutable HFONT m_fonts[8] = {};
  HDC m_measure = nullptr;
  int m_lineHeight = 16;
  int m_charWidth = 8;
  std::vector<int> m_tabs;  // pixels; empty: every m_defaultTab
  int m_defaultTab = 48;
  COLORREF m_background = 0;
  bool m_systemBackground = true;
  bool m_lineNumbers = false;
  // View state
  std::vector<Line> m_lines;
  mutable std::vector<std::vector<int>> m_advances;  // per line, x of each byte offset; empty: not measured
  int m_topLine = 0;
  int m_xOffset = 0;
  int m_goalX = -1;
  bool m_focused = false;
  bool m_tracking = false;
  bool m_hideSelection = false;
  bool m_redraw = true;
  std::string m_composition;
};

}  // namespace orvex::controls
