// CStdShapeCtrl ("Standard.ShapeCtrl.1"): a windowless rectangle, ellipse, triangle or diamond
// on a form, painted by its container like the label and printed in report forms.
#pragma once

#include <string>

#include "ColorRes.h"
#include "CtrlBase.h"

// Shape values.
enum : int { SHAPE_RECTANGLE = 0, SHAPE_ELLIPSE = 1, SHAPE_TRIANGLE = 2, SHAPE_POLYGON = 3 };

class CStdShapeCtrl : public CCtrlBase {
 public:
  CStdShapeCtrl();
  ~CStdShapeCtrl() override;

  // Added after those of the control base, in their slot order.
  virtual int getShape(std::u16string& out);
  virtual int setShape(const std::u16string& text);
  virtual int getBorderWeight(std::u16string& out);
  virtual int setBorderWeight(const std::u16string& text);
  virtual int getBorderColor(std::u16string& out);
  virtual int setBorderColor(const std::u16string& text);
  virtual int getTransparent(std::u16string& out);
  virtual int setTransparent(const std::u16string& text);

  void InitTypeLibrary() override;
  int getBackColor(std::u16string& out) override;
  int setBackColor(const std::u16string& text) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnDrawProc(CDC* dc, RECT* clip, CColorRes& backColor) override;
  int IsReportCtrl() override;
  int ReportGetMaxPage(int pageHeight) override;
  void ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int pageIndex, int printAll) override;

 private:
  void Paint(CDC* dc, const CRect& r);
  void Repaint();

  int m_nShape = SHAPE_RECTANGLE;
  int m_nBorderWeight = 1;  // pixels
  CColorRes m_BorderColor;
  int m_bTransparent = 1;
};
