// CStdVBox ("Standard.VBox.1"): the vertical box, a pane "Left" beside a pane "Right" with a bar
// between them. LeftWidth is the width of "Left" in form units; "Right" takes the rest.
#pragma once

#include <string>

#include "StdBox.h"

class CStdVBox : public CStdBox {
 public:
  CStdVBox();

  // Added, in their slot order.
  virtual int getLeftWidth(std::u16string& out);
  virtual int setLeftWidth(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  // The splitter's own border; it shows from the next frame calculation (a resize) on.
  virtual int setBorder(const std::u16string& text);

  void InitTypeLibrary() override;

 protected:
  DWORD PrepareBorder() override;
};
