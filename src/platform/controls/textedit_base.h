// What the plain and the styled edit do alike: the text with its lines, the caret and the
// selection moved by keys and mouse, the clipboard, the vertical scroll messages and the EM_
// queries about lines and positions. Each edit supplies its own layout, painting and change rules
// through the hooks below.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/edit.h"
#include "stdctl_support.h"

namespace orvex::controls {

class TextEditBase : public ControlBase {
 protected:
  using SharedHandler = LRESULT (TextEditBase::*)(WPARAM, LPARAM);

  explicit TextEditBase(HWND hwnd) : m_hwnd(hwnd) {}

  // The messages both edits answer alike, with a class's own handlers put over them.
  template <class T>
  static std::unordered_map<UINT, LRESULT (T::*)(WPARAM, LPARAM)> HandlerMap(
      std::initializer_list<std::pair<UINT, LRESULT (T::*)(WPARAM, LPARAM)>> own) {
    std::unordered_map<UINT, LRESULT (T::*)(WPARAM, LPARAM)> map;
    for (const auto& [message, handler] : SharedHandlers())
      map.emplace(message, static_cast<LRESULT (T::*)(WPARAM, LPARAM)>(handler));
    for (const auto& [message, handler] : own) map[message] = handler;
    return map;
  }

  struct Line {
    int start = 0;   // first byte
    int length = 0;  // bytes shown, without the line break (a wrapped line keeps its trailing spaces)
    int next = 0;    // start of the following line, past the line break
  };

  // Hooks: how each edit lays out, shows and changes its text.
  virtual bool Multiline() const { return true; }
  // Text that must never leave the edit (a password).
  virtual bool Secret() const { return false; }
  virtual int CaretHeight() const = 0;
  virtual int VisibleLines() const = 0;
  virtual POINT PosOf(int offset) const = 0;
  virtual int OffsetAtX(int line, int x) const = 0;
  virtual int HitTest(POINT pt) const = 0;
  virtual int WordLeft(int offset) const = 0;
  virtual int WordRight(int offset) const = 0;
  virtual void ScrollCaretIntoView() = 0;
  // Scrolls to `topLine`; `byUser` when a scroll bar or the wheel asked.
  virtual void ScrollLinesTo(int topLine, bool byUser) = 0;
  virtual void UpdateCaret() = 0;
  virtual void Redraw() const = 0;
  virtual void Paint(HDC dc) = 0;
  // Replaces the selection for the clipboard message `message`; false when nothing changed.
  virtual bool ReplaceForClipboard(std::string text, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The caret moved on its own: a run of typing ends there.
  virtual void EndTypingRun() = 0;
  virtual void SelectionChanged() {}
  // Whether the first character of `typed` would be kept in place of the selection.
  virtual bool HasRoomFor(const std::string& typed) const { return true; }
  virtual void CompositionChanged() = 0;

  DWORD Style() const { return StyleOf(m_hwnd); }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  int Length() const { return static_cast<int>(m_text.size()); }
  int SelMin() const { return std::min(m_anchor, m_caret); }
  int SelMax() const { return std::max(m_anchor, m_caret); }
  int Snap(int offset) const { return CharStart(m_text, offset); }
  int LineOf(int offset) const;
  // One step left or right; a CR LF pair counts as one step.
  int StepLeft(int offset) const;
  int StepRight(int offset) const;
  // The offset `lines` lines above or below the caret, at the column the caret keeps.
  int LineMove(int lines);
  void MoveCaret(int to, bool extend, bool keepGoal = false);
  // The caret keys and the clipboard strokes of Insert and Shift+Delete; false for any other key.
  bool CommonKey(WPARAM vk);
  // Ctrl+A, C, V, X and Z; false for any other character.
  bool CommandChar(char32_t ch);
  // Characters that are typed into the text (not control characters, not surrogates).
  static bool Typable(char32_t ch);
  // A new caret for a new font or the focus.
  void ShowNewCaret();
  static bool KeyIsDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }
  static int ClampedInt(WPARAM value) { return static_cast<int>(static_cast<LONG_PTR>(value)); }

  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnGetText(WPARAM, LPARAM);
  LRESULT OnGetTextLength(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnEnable(WPARAM, LPARAM);
  LRESULT OnGetDlgCode(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  LRESULT OnMouseWheel(WPARAM, LPARAM);
  LRESULT OnVScroll(WPARAM, LPARAM);
  LRESULT OnCopy(WPARAM, LPARAM);
  LRESULT OnCut(WPARAM, LPARAM);
  LRESULT OnPaste(WPARAM, LPARAM);
  LRESULT OnClear(WPARAM, LPARAM);
  LRESULT OnImeStart(WPARAM, LPARAM);
  LRESULT OnImeComposition(WPARAM, LPARAM);
  LRESULT OnImeEnd(WPARAM, LPARAM);
  LRESULT OnGetSel(WPARAM, LPARAM);
  LRESULT OnScrollCaret(WPARAM, LPARAM);
  LRESULT OnSetReadOnly(WPARAM, LPARAM);
  LRESULT OnGetLineCount(WPARAM, LPARAM);
  LRESULT OnLineIndex(WPARAM, LPARAM);
  LRESULT OnLineLength(WPARAM, LPARAM);
  LRESULT OnGetLine(WPARAM, LPARAM);
  LRESULT OnLineFromChar(WPARAM, LPARAM);
  LRESULT OnGetModify(WPARAM, LPARAM);
  LRESULT OnSetModify(WPARAM, LPARAM);
  LRESULT OnPosFromChar(WPARAM, LPARAM);
  LRESULT OnCharFromPos(WPARAM, LPARAM);

  HWND m_hwnd;
  std::string m_text;
  int m_anchor = 0, m_caret = 0;
  bool m_modified = false;
  std::vector<Line> m_lines;
  int m_topLine = 0;
  int m_xOffset = 0;
  int m_goalX = -1;
  bool m_focused = false;
  bool m_tracking = false;
  std::string m_composition;

 private:
  static const std::vector<std::pair<UINT, SharedHandler>>& SharedHandlers();
};

}  // namespace orvex::controls
