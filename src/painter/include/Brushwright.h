// IBrushwright: the painter every control, container and grid button cell draws its frames,
// faces, marks and text through, so the whole client has one look. The painter holds no state:
// each operation draws with the colours and flags it is given and leaves the device context's
// pen, brush and background mode as it found them. libBrushwright.so makes one with
// CreateBrushwright and frees it with DestroyBrushwright (bound by name at run time).
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

class CDC;

// State flags of the drawing operations. 1 (normal) may be passed and is ignored.
enum BrushwrightState : int {
  BWS_NORMAL = 0x01,
  BWS_HOT = 0x02,      // the mouse is over the control
  BWS_PRESSED = 0x04,
  BWS_FOCUSED = 0x08,
  BWS_CHECKED = 0x20,
};

// Rectangles are in device-context coordinates, right and bottom outside the area. The corner
// colour is the colour behind the control (the form's background), painted into the corner pixels.
// The operations are in their fixed slot order; keep it.
class IBrushwright {
 public:
  virtual void DrawButton(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner, int flags) = 0;
  // flags are not used
  virtual void DrawEdit(CDC* dc, RECT* rect, COLORREF back, COLORREF border, COLORREF corner, int flags) = 0;
  // An arrow pointing up when up is non-zero, down otherwise.
  virtual void DrawSpinButton(CDC* dc, RECT* rect, int up, COLORREF face, COLORREF border, COLORREF corner,
                              int flags) = 0;
  virtual void DrawCombo(CDC* dc, RECT* rect, COLORREF back, COLORREF border, COLORREF corner, int flags) = 0;
  // The box is placed in the DC's own coordinates (x 2..14), not offset by the rectangle.
  virtual void DrawCheck(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF back, int flags) = 0;
  // face and border are not used; ends with no clipping region on the DC.
  virtual void DrawRadio(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF back, int flags) = 0;
  // edge: a DrawEdge kind (EDGE_RAISED, EDGE_SUNKEN, ...); colour is not used.
  virtual void DrawPanel(CDC* dc, RECT* rect, COLORREF face, COLORREF colour, int edge) = 0;
  // Only the first colour is used: a block with rounded upper corners.
  virtual void DrawTab(CDC* dc, RECT* rect, COLORREF colour, COLORREF colour2, COLORREF colour3, int unused) = 0;
  // Text is UTF-8; format is DrawText's. BWS_PRESSED shifts the text 1 pixel right and down.
  virtual void DrawTextTransparent(CDC* dc, RECT* rect, const char* text, int format, int flags) = 0;
  virtual void DrawTextOpaque(CDC* dc, RECT* rect, const char* text, int format, int unused) = 0;
  virtual void DrawRoundHead(CDC* dc, RECT* rect, COLORREF colour, int radius) = 0;
  virtual ~IBrushwright() = default;
  // The parts the composite operations are made of; they call them through this interface, so a
  // derived painter that replaces a part changes every composite that uses it.
  virtual void DrawButtonBody(CDC* dc, RECT* rect, COLORREF face, int pressed) = 0;
  virtual void DrawButtonBorder(CDC* dc, RECT* rect, COLORREF face, COLORREF border, COLORREF corner,
                                int pressed) = 0;
  virtual void DrawButtonEdge(CDC* dc, RECT* rect, COLORREF border, COLORREF corner) = 0;
  virtual void DrawButtonDecoration(CDC* dc, RECT* rect, int flags) = 0;
};

extern "C" {
// A new painter; null when memory runs out.
IBrushwright* CreateBrushwright();
// Deletes a painter made by CreateBrushwright; null is ignored.
void DestroyBrushwright(IBrushwright* painter);
}

// The entry points as they are bound by name after loading the library.
using PFN_CreateBrushwright = IBrushwright* (*)();
using PFN_DestroyBrushwright = void (*)(IBrushwright*);
