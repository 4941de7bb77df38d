// The state behind one styled edit: the text with its runs of character formats, the selection,
// the undo steps, and the view (lines, scrolling, measured advances).
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/styledit.h"
#include "textedit_base.h"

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

class StyledEditControl : public TextEditBase {
 public:
  StyledEditControl(HWND hwnd, const CREATESTRUCT* cs);
  ~StyledEditControl() override;
  StyledEditControl(const StyledEditControl&) = delete;
  StyledEditControl& operator=(const StyledEditControl&) = delete;

  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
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


  // Messages (styledit.cpp)
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM);
  LRESULT OnSetFont(WPARAM, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_userFont); }
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  LRESULT OnSetRedraw(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnChar(WPARAM, LPARAM);
  LRESULT OnLButtonDblClk(WPARAM, LPARAM);
  LRESULT OnHScroll(WPARAM, LPARAM);
  LRESULT OnUndo(WPARAM, LPARAM);
  LRESULT OnSetSel(WPARAM, LPARAM);
  LRESULT OnExGetSel(WPARAM, LPARAM);
  LRESULT OnExSetSel(WPARAM, LPARAM);
  LRESULT OnReplaceSel(WPARAM, LPARAM);
  LRESULT OnGetSelText(WPARAM, LPARAM);
  LRESULT OnGetTextRange(WPARAM, LPARAM);
  LRESULT OnFindText(WPARAM, LPARAM);
  LRESULT OnExLineFromChar(WPARAM, LPARAM);
  LRESULT OnCanUndo(WPARAM, LPARAM) { return !m_undo.empty(); }
  LRESULT OnEmptyUndo(WPARAM, LPARAM);
  LRESULT OnCanPaste(WPARAM, LPARAM);
  LRESULT OnLimitText(WPARAM, LPARAM);
  LRESULT OnExLimitText(WPARAM, LPARAM);
  LRESULT OnGetLimitText(WPARAM, LPARAM) { return m_limit; }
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
  void DeleteAside(bool forward, const Request& request);
  bool ReplaceForClipboard(std::string text, UINT message, WPARAM wParam, LPARAM lParam) override;
  void EndTypingRun() override;
  void CompositionChanged() override { Redraw(); }

  // Text model (styledit_model.cpp)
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
  int WordLeft(int offset) const override;
  int WordRight(int offset) const override;
  void WordAt(int offset, int* from, int* to) const;
  void SyncWindowText();
  void Changed(bool scrollToCaret = true);
  void FormatChanged();
  void SelectionChanged() override;
  void NotifyCommand(UINT code, DWORD mask);

  // View (styledit_view.cpp)
  HFONT FontFor(const StyleFormat& format) const;
  void MakeFonts();
  void DropFonts();
  const std::vector<int>& Advances(int line) const;
  int TabStop(int x) const;
  RECT TextRect() const;
  int GutterWidth() const;
  int VisibleLines() const override;
  int CaretHeight() const override { return m_lineHeight; }
  int LineTop(int line) const { return TextRect().top + (line - m_topLine) * m_lineHeight; }
  POINT PosOf(int offset) const override;
  int HitTest(POINT pt) const override;
  int OffsetAtX(int line, int x) const override;
  void ScrollCaretIntoView() override;
  void ScrollTo(int topLine, int xOffset);
  void ScrollLinesTo(int topLine, bool) override { ScrollTo(topLine, m_xOffset); }
  void UpdateScrollBars();
  void UpdateCaret() override;
  void Redraw() const override;
  void Paint(HDC dc) override;
  void PaintLine(HDC dc, int line, const RECT& area);
  void PaintGutter(HDC dc, const RECT& client);

  StyleRuns m_runs;
  StyleFormat m_default;
  std::optional<StyleFormat> m_pending;  // set for an empty selection, taken by the next typing
  int m_limit = 32767;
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
  mutable std::vector<std::vector<int>> m_advances;  // per line, x of each byte offset; empty: not measured
  bool m_hideSelection = false;
  bool m_redraw = true;
};

}  // namespace orvex::controls
