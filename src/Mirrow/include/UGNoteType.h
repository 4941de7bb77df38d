// CUGNoteType: a text cell whose label is a note: a red mark at the top-right corner says it has
// one, and while the pointer rests on the cell the note shows in a small yellow window beside it.
// CUGNoteTypeEWnd is that window; it sizes itself to its text.
#pragma once

#include <memory>

#include "CellType.h"
#include "platform/mfc.h"

class CUGNoteTypeEWnd : public CWnd {
 public:
  CUGNoteTypeEWnd();

  BOOL CreateNote(CWnd* parent, UINT id);
  // Shows `text`, sized to it; the pointer leaving `screenRect` (checked each 200 ms) hides it.
  void ShowNote(const CString& text, const RECT& at, const RECT& screenRect);
  void HideNote();
  bool TimerRunning() const { return m_timerRunning; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void FitToText();

  CBrush m_brush;
  CFont m_font;
  RECT m_watched{};
  bool m_timerRunning = false;
};

class CUGNoteType : public CUGCellType {
 public:
  CUGNoteType();
  ~CUGNoteType() override;

  const char* GetName() override { return "Note"; }
  const UGID* GetUGID() override;
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int OnMouseMove(int col, long row, POINT* point, UINT flags) override;
  void OnKillFocus(int col, long row, CUGCell* cell) override;
  void OnScrolled(int col, long row, CUGCell* cell) override;

  // Both must be positive: 1 refuses.
  int SetNoteSize(int width, int height);
  CUGNoteTypeEWnd* GetNoteWindow() const { return m_note.get(); }

 private:
  std::unique_ptr<CUGNoteTypeEWnd> m_note;
  int m_noteWidth = 150;
  int m_noteHeight = 130;
};
