// CShToolBar (element TOOLBAR): the row of bitmap buttons at the lower right of the chart window
// with which the user picks the drawing tool, the line thickness and the colour. A button changes
// nothing itself: it sends one of the chart window's private messages (ChartMessages.h), and the
// toolbar tells the chart when its selected tool button changes. The thickness, colour and
// trend-lines buttons open a popup while the pointer is over them.
#pragma once

#include "BitmapRes.h"
#include "ShObject.h"
#include "platform/array.h"

class CShChart;
class CShToolBar;

// One bitmap button of a toolbar.
class CShToolBtn {
 public:
  CShToolBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, UINT message, LPARAM param);
  virtual ~CShToolBtn();

  virtual void Recalc();
  virtual int HitTest(int x, int y);
  virtual void Draw(CDC* dc);
  // The picture inverted: the selected tool.
  virtual void DrawSelected(CDC* dc);
  // On the button: sends the message; 1.
  virtual int OnLButtonDown(UINT flags, const CPoint& pt);
  virtual int OnLButtonUp(UINT flags, const CPoint& pt);
  // 1 when the hover state changed or the pointer is on the button.
  virtual int OnMouseMove(UINT flags, const CPoint& pt);
  virtual void OnCaptureChanged();

  void SendClick();
  void InvalidateChart(const CRect& r);

  CShToolBar* m_pOwner;
  CRect m_rcRect;
  CShChart* m_pChart;
  UINT m_nMessage;
  LPARAM m_nParam;
  CString m_strLabel;
  int m_bSelectable = 1;
  int m_bHover = 0;
  CBitmapRes m_Bitmap;
  int m_bLoaded = 0;

 protected:
  void DrawPicture(CDC* dc, const CBitmapRes& picture, bool inverted);
  void DrawCorners(CDC* dc, bool atCorners);
};

class CShToolBar : public CShObject {
 public:
  explicit CShToolBar(int type = SHOBJ_TOOLBAR);
  ~CShToolBar() override;

  void CalcRect() override;
  void Draw(CDC* dc) override;
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnLButtonUp(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  void OnCaptureChanged(CWnd* wnd) override;
  int ExecuteRMenu(int command, CPoint& pt) override;

  void AddButton(CShToolBtn* button);
  void InsertButton(int index, CShToolBtn* button);
  // Takes the button out without deleting it.
  void RemoveButton(CShToolBtn* button);
  int GetButtonCnt() const { return static_cast<int>(m_arrBtn.GetSize()); }
  CShToolBtn* GetButton(int i) const { return m_arrBtn[i]; }
  int FindButton(CShToolBtn* button) const;
  int GetSelected() const { return m_nSelected; }
  int GetButtonWidth() const { return m_nBtnWidth; }
  int GetButtonHeight() const { return m_nBtnHeight; }
  void SetBorder(int on) { m_bBorder = on; }
  // Makes the button current and tells the chart window the tool changed (WM_CHART_TOOLCHANGED).
  void Select(int index);
  // No button current (the chart returned to the selection tool by itself).
  void ClearSelection() { m_nSelected = -1; }
  // The popup form: selecting changes the selection without telling the chart.
  void SetSelectedQuiet(int index) { m_nSelected = index; }

 private:
  CArray<CShToolBtn*, CShToolBtn*> m_arrBtn;
  int m_nBtnWidth = 19;
  int m_nBtnHeight = 19;
  int m_nSelected = -1;
  int m_bBorder = 1;
};

// A button with a popup that opens while the pointer is over the button or the popup.
class CShDropBtn : public CShToolBtn {
 public:
  using CShToolBtn::CShToolBtn;
  int HitTest(int x, int y) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  CRect GetPopupRect() const { return m_rcPopup; }
  int IsOpen() const { return m_bHover; }

 protected:
  void Close();
  CRect m_rcPopup;
};

// The line-thickness button: a column of six thicknesses above it, 2 points at start.
class CShThickBtn : public CShDropBtn {
 public:
  CShThickBtn(CShToolBar* owner, CShChart* chart);
  void Recalc() override;
  void Draw(CDC* dc) override;
  void DrawSelected(CDC* dc) override { Draw(dc); }
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  void SelectItem(int index);
  CShToolBar& GetPopup() { return m_Popup; }

 private:
  CShToolBar m_Popup{SHOBJ_THICKPOPUP};
};

// The colour button: the palette opens above the toolbar's right end; red at start.
class CShColorBtn : public CShDropBtn {
 public:
  CShColorBtn(CShToolBar* owner, CShChart* chart, const char* bitmap, const char* palette);
  void Recalc() override;
  void Draw(CDC* dc) override;
  void DrawSelected(CDC* dc) override { Draw(dc); }
  int OnLButtonDown(UINT flags, const CPoint& pt) override;

  COLORREF m_clrCurrent = RGB(255, 0, 0);
  CBitmapRes m_Palette;
};

// The trend-lines button: a grid of thirty drawing tools opens above the toolbar's right end.
class CShTrendLineBtn : public CShDropBtn {
 public:
  static constexpr int kCells = 30;

  CShTrendLineBtn(CShToolBar* owner, CShChart* chart);
  void Recalc() override;
  void Draw(CDC* dc) override;
  void DrawSelected(CDC* dc) override { Draw(dc); }
  int OnLButtonDown(UINT flags, const CPoint& pt) override;
  int OnMouseMove(UINT flags, const CPoint& pt) override;
  void SelectCell(int index);
  int GetSelectedCell() const { return m_nSelectedCell; }
  CRect GetCellRect(int index) const { return index >= 0 && index < kCells ? m_rcCell[index] : CRect(); }
  static const char* CellName(int index);
  static int CellType(int index);

 private:
  int CellAt(const CPoint& pt) const;
  CRect CellSource(int index) const;

  CRect m_rcCell[kCells];
  int m_nSelectedCell = 0;
  int m_nHoverCell = -1;
};
