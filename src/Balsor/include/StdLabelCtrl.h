// CStdLabelCtrl ("Standard.LabelCtrl.1"): the static text of a form. It has no window: its
// container paints it (OnDrawProc) and routes the mouse to it (OnMouseProc). Alignment,
// transparency, a border of seven kinds, three mouse events, and printing in report forms.
#pragma once

#include <string>

#include "ColorRes.h"
#include "CtrlBindableBase.h"

class CFont;

// BorderType values.
enum : int {
  LABEL_BORDER_FLAT = 0,
  LABEL_BORDER_RAISED = 1,
  LABEL_BORDER_SUNKEN = 2,
  LABEL_BORDER_EDGERAISE = 3,
  LABEL_BORDER_EDGESUNKEN = 4,
  LABEL_BORDER_ETCHED = 5,
  LABEL_BORDER_BUMP = 6,
};

class CStdLabelCtrl : public CCtrlBindableBase {
 public:
  CStdLabelCtrl();
  ~CStdLabelCtrl() override;

  // Added after those of the bindable base, in their slot order.
  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);
  virtual int getAlign(std::u16string& out);
  virtual int setAlign(const std::u16string& text);
  virtual int getTransparent(std::u16string& out);
  virtual int setTransparent(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getBorderColor(std::u16string& out);
  virtual int setBorderColor(const std::u16string& text);
  virtual int getBorderType(std::u16string& out);
  virtual int setBorderType(const std::u16string& text);

  void InitTypeLibrary() override;
  void SetRect(RECT* rect) override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnDrawProc(CDC* dc, RECT* clip, CColorRes& backColor) override;
  int OnMouseProc(MSG* message) override;
  int ReDraw() override;
  int IsReportCtrl() override;
  int ReportGetMaxPage(int pageHeight) override;
  void ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int pageIndex, int printAll) override;

  // Report printing of windowless controls (the shape prints the same way). A control prints on
  // the page that holds its bottom edge; FALSE when that is not the page being printed (and
  // printAll is off). `out`: the control's rectangle on that page, in the print area.
  static BOOL ReportPlace(const CRealRect& rect, CPrintInfo* info, int pageHeight, double scale, int printAll,
                          CRect& out);
  // The number of pages a control needs: up to the page that holds its bottom edge.
  static int ReportPages(const CRealRect& rect, int pageHeight);

 private:
  // Background, border and text into r with the given font.
  void Paint(CDC* dc, CRect r, CFont* font);
  void DrawBorder(CDC* dc, const CRect& r);
  void Repaint();

  CString m_strText = "Label";
  int m_bTransparent = 1;
  int m_bBorder = 0;
  int m_nAlign = 1;  // 0 left, 1 centre, 2 right
  CColorRes m_BorderColor;
  int m_nBorderType = LABEL_BORDER_FLAT;
};
