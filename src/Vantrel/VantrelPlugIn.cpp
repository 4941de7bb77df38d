// The chart library's control entry points: the form's control factory asks for the chart or the
// indicator index tree by its ProgID and gives it back here when the form closes.
#include "VantrelPlugIn.h"

#include <cstring>

#include "IndexTreeCtrl.h"
#include "ShChart.h"

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  if (progId && std::strcmp(progId, CShChart::kProgId) == 0) return static_cast<CCtrlBindableBase*>(new CShChart);
  if (progId && std::strcmp(progId, CIndexTreeCtrl::kProgId) == 0) return static_cast<CCtrlBase*>(new CIndexTreeCtrl);
  return nullptr;
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* control) {
  if (!progId || !control) return;
  if (std::strcmp(progId, CShChart::kProgId) == 0 || std::strcmp(progId, CIndexTreeCtrl::kProgId) == 0) delete control;
}
