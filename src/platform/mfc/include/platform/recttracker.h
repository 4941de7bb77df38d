// CRectTracker: a rectangle the user moves or sizes with the mouse. It draws its frame and its
// eight handles, tells which handle lies under a point, sets the sizing cursors, and runs the
// modal loops that drag a handle (Track) or stretch a new rectangle from a point
// (TrackRubberBand); the frame follows the pointer as an inverted outline until the button is
// released, and Escape or the right button cancels. Derived trackers adjust or draw the tracked
// rectangle through the virtual operations.
#pragma once

#include <functional>

#include "platform/geometry.h"
#include "platform/types.h"

class CDC;
class CWnd;

class CRectTracker {
 public:
  enum StyleFlags : UINT {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32,
  };
  enum TrackerHit : int {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8,
  };

  CRectTracker() = default;
  CRectTracker(const RECT* rect, UINT style);

  virtual void DrawTrackerRect(const RECT* rect, CWnd* clipTo, CDC* dc, CWnd* wnd);
  // Called with each rectangle the pointer asks for, before it is drawn.
  virtual void AdjustRect(int handle, RECT* rect);
  virtual void OnChangedRect(const CRect& oldRect);
  // Bit n set: handle n is shown and can be hit.
  virtual UINT GetHandleMask() const;
  virtual ~CRectTracker() = default;
  virtual int GetHandleSize(const RECT* rect = nullptr) const;

  // The frame, the handles when a resize style is set, and the hatching styles.
  void Draw(CDC* dc) const;
  // The rectangle with the handles and the border drawn outside it.
  void GetTrueRect(RECT* trueRect) const;
  // Sets the cursor of the handle under the mouse in `wnd`; FALSE when the mouse is not over the
  // tracker or hitTest is not the client area.
  BOOL SetCursor(CWnd* wnd, UINT hitTest) const;
  // Drags the handle under `point` (client coordinates of `wnd`); TRUE when the rectangle changed.
  BOOL Track(CWnd* wnd, CPoint point, BOOL allowInvert = FALSE, CWnd* clipTo = nullptr);
  // Stretches a new rectangle from `point`; TRUE when the user drew one (m_rect, normalized).
  BOOL TrackRubberBand(CWnd* wnd, CPoint point, BOOL allowInvert = TRUE);
  int HitTest(CPoint point) const;
  // The handle as it acts on an inverted rectangle.
  int NormalizeHit(int handle) const;

  // Called by a tracking loop that has no input waiting: a program playing recorded input gives
  // the loop the next of it (through the display's input, as a user's) and answers whether it
  // gave any. Without a player, or when it has nothing more, a loop that no person can feed (a
  // headless display) ends as if cancelled instead of waiting for ever.
  using InputFeed = std::function<bool()>;
  static void SetInputFeed(InputFeed feed);

  CRect m_rect;
  CSize m_sizeMin{1, 1};
  int m_nHandleSize = 6;
  UINT m_nStyle = 0;

 protected:
  BOOL IsRubberBand() const { return m_bRubberBand; }
  // Where the handle lies for the current rectangle.
  void GetHandleRect(int handle, CRect* rect) const;

  BOOL m_bAllowInvert = FALSE;
  BOOL m_bErase = FALSE;
  BOOL m_bFinalErase = FALSE;
  CRect m_rectLast;
  CSize m_sizeLast;

 private:
  BOOL TrackHandle(int handle, CWnd* wnd, CPoint point, CWnd* clipTo);
  // The rectangle the pointer asks for when the handle was grabbed at `grab` and is now at `at`.
  CRect Dragged(int handle, const CRect& start, CPoint grab, CPoint at) const;

  BOOL m_bRubberBand = FALSE;
};

// Inverts the frame of `rect` (`size` thick), first inverting the frame last drawn, so that an
// outline dragged over a window leaves it as it was.
void DrawDragFrame(CDC* dc, const RECT* rect, SIZE size, const RECT* lastRect, SIZE lastSize);
