// CEditLook: the look the edit controls share (the edit and its kin, the mask edit, the date
// edit): the face they are painted in (the essential colour for a required input, the
// button face when disabled or read-only), the answer to the edit window's colour request, the
// painting under the window's own text, and one line of text centred vertically.
#pragma once

#include "platform/geometry.h"
#include "platform/types.h"

class CDC;
class CWnd;

class CEditLook {
 public:
  struct State {
    BOOL enabled = TRUE;
    BOOL readOnly = FALSE;
    BOOL essential = FALSE;
    COLORREF back = 0;
    COLORREF fore = 0;
    COLORREF essentialColor = 0;
  };

  CEditLook() = default;
  CEditLook(const CEditLook&) = delete;
  CEditLook& operator=(const CEditLook&) = delete;
  ~CEditLook();

  static COLORREF FaceColor(const State& state);
  // Text and background colours set on the DC; the brush of the face.
  HBRUSH CtlColor(CDC* dc, const State& state);
  // WM_PAINT: the face, then the edit window's own drawing of its text over it, off-screen.
  static void Paint(CWnd& edit, COLORREF face);
  // The client rectangle with top and bottom moved in by half the room the font's line leaves
  // (rounded toward zero; a taller font moves them out). font null: the DC's own font.
  static CRect CenteredLine(CWnd& edit, HFONT font);

 private:
  // A solid brush that follows its colour (theme colours can change under it).
  struct Brush {
    HBRUSH handle = nullptr;
    COLORREF color = 0;
    HBRUSH For(COLORREF wanted);
    void Delete();
  };
  Brush m_back;
  Brush m_essential;
};
