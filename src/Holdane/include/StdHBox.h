// CStdHBox ("Standard.HBox.1"): the horizontal box, a pane "Up" over a pane "Down" with a bar
// between them. TopHeight is the height of "Up" in form units; "Down" takes the rest.
#pragma once

#include <string>

#include "StdBox.h"

class CStdHBox : public CStdBox {
 public:
  CStdHBox();

  // Added, in their slot order.
  virtual int getTopHeight(std::u16string& out);
  virtual int setTopHeight(const std::u16string& text);
  virtual int getBorder(std::u16string& out);
  // The system's thin border, shown or removed at once.
  virtual int setBorder(const std::u16string& text);

  void InitTypeLibrary() override;

 protected:
  DWORD PrepareBorder() override;
};
