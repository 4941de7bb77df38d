// CStdImageCtrl ("Standard.ImageCtrl.1"): a picture file of the image folder (BMP, PNG, JPEG or
// GIF) drawn at its own size, stretched to the control or scaled with the form's zoom, with an
// optional frame and transparent magenta; a double click raises OnDoubleClick. It prints itself
// in report forms.
#pragma once

#include <string>

#include "BitmapRes.h"
#include "CtrlBase.h"
#include "platform/wnd.h"

class CStdImageCtrl : public CWnd, public CCtrlBase {
 public:
  CStdImageCtrl();
  ~CStdImageCtrl() override;

  // Added on the window side, in their slot order.
  virtual int getImageFile(std::u16string& out);
  virtual int setImageFile(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  virtual int setBorder(const std::u16string& text);
  virtual int getStretch(std::u16string& out);
  virtual int setStretch(const std::u16string& text);
  virtual int getTransparent(std::u16string& out);
  virtual int setTransparent(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  int Update() override { return 1; }
  int IsReportCtrl() override { return 1; }
  int ReportGetMaxPage(int pageHeight) override;
  void ReportPrint(CDC* dc, CPrintInfo* info, int pageHeight, double scale, int pageIndex, int printAll) override;

  BOOL HasImage() const { return !m_Image.IsEmpty(); }

 protected:
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override;
  void OnLButtonDblClk(UINT flags, CPoint pt) override;

 private:
  void LoadImage();
  // Background, picture and frame into r; `zoomed`: the picture scaled to the control's size.
  void Paint(CDC* dc, CRect r, BOOL zoomed);

  CString m_strImageFile;
  CBitmapRes m_Image;
  int m_bBorder = 1;
  int m_bStretch = 0;
  int m_bTransparent = 0;
};
