// The plug-in's entry points: the control factory makes and deletes its controls here.
#include "ACStatusControl.h"
#include "PlugInControls.h"
#include "SerialControl.h"
#include "WBControl.h"

namespace {

constexpr plugin::ControlRow kRows[] = {
    plugin::Row<CACStatusControl>("ZozUdira.ACStatus.1"),
    plugin::Row<CWBControl>("ZozUdira.WeightBalance.1"),
    plugin::Row<CSerialControl>("ZozUdira.Comport.1"),
};

}  // namespace

ORVEX_CONTROL_PLUGIN(kRows)
