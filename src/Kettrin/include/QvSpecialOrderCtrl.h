// CQvSpecialOrderCtrl ("QvControl.SpecialOrder.1"): a fixed order book of ten offer levels over
// ten bid levels, with price, volume and difference from six bound fields under a two-row
// heading of "Sell" and "Buy" sides with their empty order and cancel columns.
#pragma once

#include "CtrlBindableBase.h"
#include "platform/wnd.h"

class IField;

class CQvSpecialOrderCtrl : public CWnd, public CCtrlBindableBase {
 public:
  static constexpr int kLevels = 10;
  static constexpr int kColumnWidth = 50;
  static constexpr int kRowHeight = 16;

  CQvSpecialOrderCtrl();
  ~CQvSpecialOrderCtrl() override;

  // Control side
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int NeedUpDownKey() override { return 1; }

  // The cell spanning columns c1..c2 and rows r1..r2; inner cells share their neighbours' lines.
  static CRect CellRect(int c1, int r1, int c2, int r2);

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return FALSE; }

 private:
  enum Column { kBidPrice, kBidVol, kBidDiff, kOfferPrice, kOfferVol, kOfferDiff, kColumns };
  void DrawColumn(CDC& dc, Column column, int gridColumn) const;

  IField* m_fields[kColumns] = {};
};
