// CWBControl ("ZozUdira.WeightBalance.1"): a drawing surface filled by the form script. The
// script empties it with BeginPaint and adds boxes with text, texts and lines in form pixels;
// the control paints them on white and prints them scaled to the page.
#pragma once

#include <memory>
#include <vector>

#include "CtrlBase.h"
#include "platform/wnd.h"

struct CWBShape {
  enum Kind { kNone = -1, kBoxText = 0, kText = 1, kLine = 2 };
  virtual ~CWBShape() = default;
  int left = 0, top = 0, right = 0, bottom = 0;
  int kind = kNone;
  CString text;
  int size = 0;  // font height of texts, pen width of lines
  COLORREF colour = 0;
  int alignment = 0;  // 0 left, 1 centre, 2 right
  CString fontFace;   // empty: the control's font
  int bold = 0;
  int vertical = 0;
};

class CWBControl : public CWnd, public CCtrlBase {
 public:
  CWBControl();
  ~CWBControl() override;

  // Script methods, in their slot order.
  virtual int fnBeginPaint(void* args, const char* format, void*& result);
  virtual int fnTextBox(void* args, const char* format, void*& result);
  virtual int fnText(void* args, const char* format, void*& result);
  virtual int fnLine(void* args, const char* format, void*& result);

  // Control side
  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void Print(CDC* dc, CPrintInfo* info) override;

  const std::vector<std::unique_ptr<CWBShape>>& GetShapes() const { return m_shapes; }

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint pt) override;

 private:
  int AddTextShape(int kind, void* args, const char* format);
  // Draws every shape scaled by `scale` and moved by the offset.
  void DrawShapes(CDC& dc, double scale, CPoint offset) const;
  BOOL ParseFailed();

  std::vector<std::unique_ptr<CWBShape>> m_shapes;
};
