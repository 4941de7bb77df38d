// CRptContainerControl ("Report.Container.1"): lays out a printed report on a form as a column
// of four bands, "Title", "Head", "Body" and "Tail", each a pane of controls in a scrolling
// window one paper page wide; the body scrolls over PageCount pages. Printed, it asks the body's
// report controls how many pages they need and prints the four bands one below the other on each
// page, every control its own part of the page.
#pragma once

#include <string>

#include "CtrlContainerBase.h"
#include "SplitterCtrl.h"

class CRptContainerControl : public SplitterCtrl, public CCtrlContainerBase {
 public:
  CRptContainerControl();
  ~CRptContainerControl() override;

  // One-pixel bars that the mouse cannot move, and no border of the splitter's own.
  int GetSplitterWidth(ISplitterCtrlRecalc* base) override;
  int GetSplitterHeight(ISplitterCtrlRecalc* base) override;
  int GetBorderWidth(ISplitterCtrlRecalc* base) override;

  // Added, in their slot order.
  virtual int getTitleHeight(std::u16string& out);
  virtual int setTitleHeight(const std::u16string& text);
  virtual int getHeadHeight(std::u16string& out);
  virtual int setHeadHeight(const std::u16string& text);
  virtual int getTailHeight(std::u16string& out);
  virtual int setTailHeight(const std::u16string& text);
  virtual int getPageCount(std::u16string& out);
  // 0, and no change, for a count of 0 or below.
  virtual int setPageCount(const std::u16string& text);
  virtual int getPaperOrientation(std::u16string& out);
  virtual int setPaperOrientation(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  int ReDraw() override;
  int CanHasDesignFocus() override;
  // The print job's page count: the most any body control needs, at least 1.
  void BeginPrinting(CDC* dc, CPrintInfo* info) override;
  // The current page: the four bands from the top of the drawing rectangle.
  void Print(CDC* dc, CPrintInfo* info) override;
  // Null for a name that is not one of the four bands.
  CWnd* CreatePaneWindow(const char* name) override;
  void DestroyPaneWindow(CWnd* window) override;
  // The point is in the form window's client coordinates.
  CString GetPaneNameFromPoint(POINT* point) override;
  BOOL PreTranslateMessage(MSG* message) override;
  using CCtrlContainerBase::Update;

  // The page size from the screen's resolution and the orientation, and the bands' scroll sizes.
  void RecalcPageSize();
  int GetPageWidth() const { return m_nPageWidth; }
  int GetPageHeight() const { return m_nPageHeight; }
  // The body's height on one page: the page less the title, head and tail.
  int GetBodyPageHeight() const { return m_nPageHeight - m_nTailHeight - m_nHeadHeight - m_nTitleHeight; }

 private:
  enum Band { BAND_TITLE = 0, BAND_HEAD = 1, BAND_BODY = 2, BAND_TAIL = 3, BAND_COUNT = 4 };
  static int BandOf(const char* name);
  CSize BandScrollSize(int band) const;
  void UpdateBandScrollSizes();
  int CurrentRowHeight(int row, int stored);
  // Row 2 takes the control's height less the other bands, the three bars and the border.
  void SetBodyRowHeight();
  // A band height changed: the rows and scroll sizes follow when the form is not loading.
  void ApplyBandHeights();

  int m_nTitleHeight = 50;
  int m_nHeadHeight = 50;
  int m_nTailHeight = 50;
  int m_nPaperOrientation = 0;
  int m_nPageCount = 1;
  int m_nPageWidth = 0;
  int m_nPageHeight = 0;
};
