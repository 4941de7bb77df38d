// The chart library's control entry points: the form's control factory asks for the chart by its
// ProgID and gives it back here when the form closes.
#include "VantrelPlugIn.h"

#include <cstring>

#include "ShChart.h"

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  if (progId && std::strcmp(progId, CShChart::kProgId) == 0) return static_cast<CCtrlBindableBase*>(new CShChart);
  return nullptr;
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* control) {
  if (!progId || !control || std::strcmp(progId, CShChart::kProgId) != 0) return;
  delete control;
}
