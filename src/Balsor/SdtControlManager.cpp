/*
 * Ties the ProgIDs of the standard controls to the classes behind them, in one constant table that
 * creation, destruction and the known-name test share. The extern "C" functions forward to the
 * static methods, so both ways in give the same result. Names are matched whole and with case, and
 * cannot be derived from the class: CStdRadioButtonCtrl is found as Standard.RadioBoxCtrl.1 and
 * CStdWebCtrl as Standard.WebControl.1.
 */
#include "SdtControlManager.h"

#include "ProgIdTable.h"
#include "StdActiveXWrap.h"
#include "StdAnalogMeterCtrl.h"
#include "StdBarChartCtrl.h"
#include "StdButtonCtrl.h"
#include "StdCheckBoxCtrl.h"
#include "StdColorPickerCtrl.h"
#include "StdComboCtrl.h"
#include "StdCurEditCtrl.h"
#include "StdDateTimeCtrl.h"
#include "StdDateTimeEdit.h"
#include "StdEditCtrl.h"
#include "StdImageCtrl.h"
#include "StdLabelCtrl.h"
#include "StdMarqueeCtrl.h"
#include "StdMaskEditCtrl.h"
#include "StdProgressCtrl.h"
#include "StdRadioButtonCtrl.h"
#include "StdShapeCtrl.h"
#include "StdSimplePrint.h"
#include "StdSliderCtrl.h"
#include "StdSpinEditCtrl.h"
#include "StdSubForm.h"
#include "StdTimerCtrl.h"
#include "StdTreeCtrl.h"
#include "StdWebCtrl.h"

namespace {

// In the order the ProgIDs are matched.
constexpr ProgIdRow kRows[] = {
    progid::Row<CStdTreeCtrl>("Standard.TreeCtrl.1"),
    progid::Row<CStdButtonCtrl>("Standard.ButtonCtrl.1"),
    progid::Row<CStdEditCtrl>("Standard.EditCtrl.1"),
    progid::Row<CStdCurEditCtrl>("Standard.CurEditCtrl.1"),
    progid::Row<CStdLabelCtrl>("Standard.LabelCtrl.1"),
    progid::Row<CStdComboCtrl>("Standard.ComboCtrl.1"),
    progid::Row<CStdTimerCtrl>("Standard.TimerCtrl.1"),
    progid::Row<CStdActiveXWrap>("Standard.ActiveXWrap.1"),
    progid::Row<CStdCheckBoxCtrl>("Standard.CheckBoxCtrl.1"),
    progid::Row<CStdWebCtrl>("Standard.WebControl.1"),
    progid::Row<CStdDateTimeCtrl>("Standard.DateTimeCtrl.1"),
    progid::Row<CStdDateTimeEdit>("Standard.DateTimeEdit.1"),
    progid::Row<CStdSubForm>("Standard.SubForm.1"),
    progid::Row<CStdImageCtrl>("Standard.ImageCtrl.1"),
    progid::Row<CStdMaskEditCtrl>("Standard.MaskEditCtrl.1"),
    progid::Row<CStdSimplePrint>("Standard.SimplePrint.1"),
    progid::Row<CStdProgressCtrl>("Standard.ProgressCtrl.1"),
    progid::Row<CStdSliderCtrl>("Standard.SliderCtrl.1"),
    progid::Row<CStdRadioButtonCtrl>("Standard.RadioBoxCtrl.1"),
    progid::Row<CStdShapeCtrl>("Standard.ShapeCtrl.1"),
    progid::Row<CStdBarChartCtrl>("Standard.BarChartCtrl.1"),
    progid::Row<CStdAnalogMeterCtrl>("Standard.AnalogMeterCtrl.1"),
    progid::Row<CStdSpinEditCtrl>("Standard.SpinEditCtrl.1"),
    progid::Row<CStdColorPickerCtrl>("Standard.ColorPickerCtrl.1"),
    progid::Row<CStdMarqueeCtrl>("Standard.MarqueeCtrl.1"),
};

}  // namespace

// Returns null for a null or unlisted ProgID, after the table code has logged it.
ITypeImpl* SdtControlManager::Create(const char* progId) { return progid::Create(kRows, progId); }

// The ProgID picks the destroy function, so it has to be the one the object was created with; with
// an unlisted one the object is not destroyed.
void SdtControlManager::Destroy(const char* progId, ITypeImpl* object) { progid::Destroy(kRows, progId, object); }

// Uses the same lookup as Create but logs nothing, so a caller can ask about a name without
// leaving an error in the log.
BOOL SdtControlManager::IsKnown(const char* progId) { return progid::FindBuilt(kRows, progId) != nullptr; }

extern "C" ITypeImpl* CreateFormControl(const char* progId) { return SdtControlManager::Create(progId); }

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  SdtControlManager::Destroy(progId, object);
}
