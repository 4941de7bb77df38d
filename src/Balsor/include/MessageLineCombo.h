// CMessageLineCombo: the message line under a screen's form, a drop-down list of the newest
// messages, newest first, each stamped with the local time; and the strip it sits on, with its
// "Message" label. A screen shows the same strip in a browser frame and in a form dialog of its
// own (floated out, or opened without the MDI desktop).
#pragma once

#include "platform/combobox.h"

class CDC;
class CFont;

class CMessageLineCombo : public CComboBox {
 public:
  static constexpr int kStripHeight = 24;
  static constexpr int kMaxMessages = 20;

  // A drop-down list child of `parent` in `font`, holding the one line "Ready".
  BOOL CreateLine(CWnd* parent, UINT id, CFont* font);
  void Reset();
  void AddMessage(const char* text);
  // The lines of the message line `from` replace those of `to`, the first selected: a screen
  // that moves between its frame and a dialog takes its messages along.
  static void CopyLines(HWND from, HWND to);
  // The line's place in the strip along the bottom of a client area cx x cy.
  void Place(int cx, int cy);
  // The strip along the bottom of `client` in the form's colour `back`, with the translated
  // label in `font` and theme colour 1.
  static void DrawStrip(CDC* dc, const CRect& client, COLORREF back, CFont* font);
};
