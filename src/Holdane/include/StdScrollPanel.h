// CStdScrollPanel ("Standard.ScrollPanel.1"): a container of the one pane "self" whose content
// can be larger than the panel. ScrollWidth and ScrollHeight give the content's size; the panel
// shows scroll bars and moves its child windows while it is smaller than that. It paints its
// background through the painter and its windowless children itself. The scroll size is in form
// units, as the children's positions are: on a zoomed form both are shown at the zoom.
#pragma once

#include <string>

#include "CtrlContainerBase.h"
#include "ScrollWnd.h"

class CStdScrollPanel : public CScrollWnd, public CCtrlContainerBase {
 public:
  CStdScrollPanel();
  ~CStdScrollPanel() override;

  // Added on the window side, in their slot order.
  virtual int getScrollWidth(std::u16string& out);
  virtual int setScrollWidth(const std::u16string& text);
  virtual int getScrollHeight(std::u16string& out);
  virtual int setScrollHeight(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void OnParentZoom(double factor) override;
  // Both the window's and the container's: mouse input for the windowless children.
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void ApplyScrollSize();
  // The scroll size at the form's zoom, as the bars take it.
  void SetShownScrollSizes();

  int m_nScrollWidth = 0;
  int m_nScrollHeight = 0;
};
