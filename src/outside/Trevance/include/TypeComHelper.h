// CTypeComHelper: the property pages of a hosted ActiveX control. ActiveX hosting does not
// exist on this platform, so there is never a control to show pages for.
#pragma once

#include "platform/types.h"

class CTypeComHelper {
 public:
  // 0: no pages were shown.
  static int ComPaneproperiesPages(void* dispatch, HWND parent) { return 0; }
};
