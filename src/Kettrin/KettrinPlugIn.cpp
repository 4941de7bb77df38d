// The plug-in's entry points: the control factory makes and deletes its two controls here.
#include "PlugInControls.h"
#include "QvCodeComboCtrl.h"
#include "QvSpecialOrderCtrl.h"
#include "Quillon/Log.h"

namespace {

constexpr plugin::ControlRow kRows[] = {
    plugin::Row<CQvCodeComboCtrl>("QvControl.CodeComboCtrl.1"),
    plugin::Row<CQvSpecialOrderCtrl>("QvControl.SpecialOrder.1"),
};

}  // namespace

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  const plugin::ControlRow* row = plugin::FindRow(kRows, progId);
  if (!row) {
    ORVEX_LOG(CLog::Error, "Unknown Control %s", progId ? progId : "");
    return nullptr;
  }
  return row->create();
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  const plugin::ControlRow* row = plugin::FindRow(kRows, progId);
  if (row && object) row->destroy(object);
}
