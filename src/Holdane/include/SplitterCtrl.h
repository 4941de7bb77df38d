// SplitterCtrl: the splitter with the look used throughout the system. It is its own size
// provider and draw manager: 4-pixel bars in the window colour between two groove lines in the
// button-shadow colour, a one-pixel border, and an inverted halftone tracking bar. The boxes and
// the report container are splitters of this kind.
#pragma once

#include "SplitterCtrlBase.h"

class SplitterCtrl : public SplitterCtrlBase, public ISplitterCtrlRecalc, public SplitterCtrlDraw {
  DECLARE_DYNCREATE(SplitterCtrl)

 public:
  SplitterCtrl();
  ~SplitterCtrl() override;

  // ISplitterCtrlRecalc: the default's bars plus 2, its border as it is.
  int GetSplitterWidth(ISplitterCtrlRecalc* base) override;
  int GetSplitterHeight(ISplitterCtrlRecalc* base) override;
  int GetBorderWidth(ISplitterCtrlRecalc* base) override;
  using SplitterCtrlBase::GetBorderWidth;
  using SplitterCtrlBase::GetSplitterHeight;
  using SplitterCtrlBase::GetSplitterWidth;

  // Added, in their slot order.
  virtual COLORREF GetSplitterColor();
  virtual COLORREF GetInnerBorderColor();
  virtual COLORREF GetOuterBorderColor();

  // SplitterCtrlDraw
  void DrawSplitter(CDC* dc, bool rowBar, int index, const CRect* bar) override;
  void DrawDragRect(CDC* dc, bool rowBar, bool first, const CRect* last, const CRect* now) override;
  void DrawBorder(CDC* dc, const CRect* window) override;
  // The groove lines along every cell edge that faces a bar.
  void DrawEnd(CDC* dc) override;
};
