// CXAxisScrollBarEx (element SCROLLBAREX): the X-axis scroll bar a sheet shows under its panes,
// with zoom buttons, thumb grips and automatic scrolling.
#pragma once

#include "XAxisScrollBar.h"

class CXAxisScrollBarEx : public CXAxisScrollBar {
 public:
  CXAxisScrollBarEx();
  ~CXAxisScrollBarEx() override;

  int ReadDataHook(orvex::XmlNode node) override;
};
