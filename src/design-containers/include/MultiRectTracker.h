// CMultiRectTracker: the rectangle tracker of the design-mode selection window. While one control
// is dragged it draws the frames of every selected control following it and snaps the tracked
// rectangle to the design grid and to the guide lines; it also keeps the grid (spacing, shown)
// and the guide lines (anchored positions, shown, drawn, dragged, saved to and loaded from
// guide-line files).
#pragma once

#include <vector>

#include "CtrlContainerBase.h"
#include "platform/cstring.h"
#include "platform/recttracker.h"

class CFile;

class CMultiRectTracker : public CRectTracker {
 public:
  // The lines the context menu inserts.
  enum GuideLineKind : int {
    kVerticalCenter,
    kVerticalLeft,
    kVerticalRight,
    kHorizontalCenter,
    kHorizontalTop,
    kHorizontalBottom,
  };
  // How close a guide line pulls an edge, and how far past the window a dragged line goes away.
  static constexpr int kSnapDistance = 8;
  static constexpr int kRemoveBeyond = 10;

  // Reads the default guide lines of the data folder.
  CMultiRectTracker();

  void DrawTrackerRect(const RECT* rect, CWnd* clipTo, CDC* dc, CWnd* wnd) override;
  // Keeps a moved rectangle's top-left corner on the form, so that no drop loses a control.
  void AdjustRect(int handle, RECT* rect) override;
  // `rect` moved, size kept, so that its top-left corner lies inside `area` (a form's client
  // rectangle): the rule of drops.
  static CRect KeepCornerIn(CRect rect, const CRect& area);
  virtual int LoadGuideLines(const char* path);
  virtual int SaveGuideLines(CFile& file, int indent);
  virtual int GetGridX();
  virtual int GetGridY();

  // ---- the grid ----
  void SetGridSpacing(int x, int y);
  void ShowGrid(int show) { m_bGridShown = show; }
  int IsGridShown() const { return m_bGridShown; }
  // Changes the rectangle by the hit code (only when both spacings are at least 2).
  void SnapToGrid(CRect& rect) const;

  // ---- the guide lines ----
  void ShowGuideLines(int show) { m_bGuideLinesShown = show; }
  int IsGuideLinesShown() const { return m_bGuideLinesShown; }
  // Empties both lists, then reads the file.
  void Load(const char* path);
  void RemoveAll();
  void Insert(int kind);
  // Changes the rectangle by the hit code (only when the lines are shown).
  void SnapToGuideLines(CRect& rect) const;
  // Sets a sizing cursor when the mouse is over a line of the window; 1 when it did.
  int SetGuideLineCursor(const CRect& client, CWnd* wnd) const;
  // Drags the line under the mouse; 1 when there was one.
  int DragGuideLine(CWnd* wnd);
  // The save dialog and the file; 1 when a file was written.
  int SaveAs();
  // The line's position within the rectangle: positive from the left (top), negative from the
  // right (bottom), 0 the middle.
  static int Resolve(int stored, LONG low, LONG high);

  // Grid dots and guide lines, under the controls.
  void DrawGrid(CDC* dc, const CRect& rect) const;

  const std::vector<int>& GetVerticalLines() const { return m_arrVLines; }
  const std::vector<int>& GetHorizontalLines() const { return m_arrHLines; }

  // Set by the selection window.
  void SetSelection(CCtrlBaseArray* selection) { m_pSelection = selection; }
  void SetHitCode(int code) { m_nHitCode = code; }
  int GetHitCode() const { return m_nHitCode; }
  void SetReferenceWindow(CWnd* wnd) { m_pRefWnd = wnd; }
  void SetStartRect(const CRect& rect) { m_rectStart = rect; }

 private:
  // The resolved position of the line nearest to `coordinate`, or -1 when none is close enough.
  static int NearestLine(int coordinate, const std::vector<int>& lines, LONG low, LONG high);
  // Index of the first line (centre lines excepted) less than 2 pixels from the coordinate.
  static int LineAt(int coordinate, const std::vector<int>& lines, LONG low, LONG high);
  CRect ReferenceClient() const;
  // Both snaps, by the hit code, with a resized edge kept at the least size.
  CRect Snapped(const CRect& rect) const;
  void DrawGuideLineDrag(const RECT* rect, CWnd* clipTo, CDC* dc, CWnd* wnd);
  void DrawSelectionFrames(const CRect& snapped, CSize border, CDC* dc);

  CRect m_rectStart;
  CCtrlBaseArray* m_pSelection = nullptr;
  int m_nHitCode = hitMiddle;
  int m_nGridX = 8;
  int m_nGridY = 8;
  std::vector<int> m_arrVLines;
  std::vector<int> m_arrHLines;
  CWnd* m_pRefWnd = nullptr;
  int m_bGridShown = 0;
  int m_bGuideLinesShown = 1;
  int m_bSnapGrid = 0;
  int m_nDragHLine = -1;
  int m_nDragVLine = -1;
  CString m_strUserData;
  // The snapped rectangle and border drawn last during a drag of the selection.
  CRect m_rectLastSnapped;
  CSize m_sizeLastBorder;
  BOOL m_bDrawn = FALSE;
  CRect m_rectDragClient;
};
