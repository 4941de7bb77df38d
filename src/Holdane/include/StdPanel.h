// CStdPanel ("Standard.Panel.1"): the simplest container control, a window with the one pane
// "self". It draws its background and border through the painter and can show a bitmap of the
// image folder as it is, zoomed with the form, or stretched over the panel.
#pragma once

#include <string>

#include "BitmapRes.h"
#include "CtrlContainerBase.h"
#include "platform/mfc.h"

class CStdPanel : public CWnd, public CCtrlContainerBase {
 public:
  CStdPanel();
  ~CStdPanel() override;

  // Added on the window side, in their slot order.
  virtual int getBorderType(std::u16string& out);
  virtual int setBorderType(const std::u16string& text);
  virtual int getImageFile(std::u16string& out);
  virtual int setImageFile(const std::u16string& text);
  virtual int getStretch(std::u16string& out);
  virtual int setStretch(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnParentSize(int dx, int dy) override;
  // Both the window's and the container's: mouse input for the windowless children.
  BOOL PreTranslateMessage(MSG* message) override;

  BOOL HasImage() const { return !m_Image.IsEmpty(); }

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;

 private:
  void LoadImage();

  int m_nBorderType = 0;
  CString m_strImageFile;
  CBitmapRes m_Image;
  int m_bStretch = 0;
};
