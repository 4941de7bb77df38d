// The plug-in's entry points: the control factory makes and deletes its two controls here.
#include "PlugInControls.h"
#include "QvCodeComboCtrl.h"
#include "QvSpecialOrderCtrl.h"

namespace {

constexpr plugin::ControlRow kRows[] = {
    plugin::Row<CQvCodeComboCtrl>("QvControl.CodeComboCtrl.1"),
    plugin::Row<CQvSpecialOrderCtrl>("QvControl.SpecialOrder.1"),
};

}  // namespace

ORVEX_CONTROL_PLUGIN(kRows)
