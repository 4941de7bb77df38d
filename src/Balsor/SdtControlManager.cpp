#include "SdtControlManager.h"

#include <cstring>
#include <new>

#include "Quillon/Log.h"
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

using CreateFn = ITypeImpl* (*)();
using DestroyFn = void (*)(ITypeImpl*);

// Window controls hand out the control-base part of their object; it is turned back into the
// whole control before it is deleted.
template <class T>
ITypeImpl* Make() {
  T* control = new (std::nothrow) T();
  return control ? static_cast<CTypeImpl*>(control) : nullptr;
}

template <class T>
void Delete(ITypeImpl* object) {
  delete static_cast<T*>(static_cast<CTypeImpl*>(object));
}

struct Row {
  const char* progId;
  CreateFn create;  // null while the control is not built: its ProgID counts as unknown
  DestroyFn destroy;
};

// In the order the ProgIDs are matched.
constexpr Row kRows[] = {
    {"Standard.TreeCtrl.1", &Make<CStdTreeCtrl>, &Delete<CStdTreeCtrl>},
    {"Standard.ButtonCtrl.1", &Make<CStdButtonCtrl>, &Delete<CStdButtonCtrl>},
    {"Standard.EditCtrl.1", &Make<CStdEditCtrl>, &Delete<CStdEditCtrl>},
    {"Standard.CurEditCtrl.1", &Make<CStdCurEditCtrl>, &Delete<CStdCurEditCtrl>},
    {"Standard.LabelCtrl.1", &Make<CStdLabelCtrl>, &Delete<CStdLabelCtrl>},
    {"Standard.ComboCtrl.1", &Make<CStdComboCtrl>, &Delete<CStdComboCtrl>},
    {"Standard.TimerCtrl.1", &Make<CStdTimerCtrl>, &Delete<CStdTimerCtrl>},
    {"Standard.ActiveXWrap.1", &Make<CStdActiveXWrap>, &Delete<CStdActiveXWrap>},
    {"Standard.CheckBoxCtrl.1", &Make<CStdCheckBoxCtrl>, &Delete<CStdCheckBoxCtrl>},
    {"Standard.WebControl.1", &Make<CStdWebCtrl>, &Delete<CStdWebCtrl>},
    {"Standard.DateTimeCtrl.1", &Make<CStdDateTimeCtrl>, &Delete<CStdDateTimeCtrl>},
    {"Standard.DateTimeEdit.1", &Make<CStdDateTimeEdit>, &Delete<CStdDateTimeEdit>},
    {"Standard.SubForm.1", &Make<CStdSubForm>, &Delete<CStdSubForm>},
    {"Standard.ImageCtrl.1", &Make<CStdImageCtrl>, &Delete<CStdImageCtrl>},
    {"Standard.MaskEditCtrl.1", &Make<CStdMaskEditCtrl>, &Delete<CStdMaskEditCtrl>},
    {"Standard.SimplePrint.1", &Make<CStdSimplePrint>, &Delete<CStdSimplePrint>},
    {"Standard.ProgressCtrl.1", &Make<CStdProgressCtrl>, &Delete<CStdProgressCtrl>},
    {"Standard.SliderCtrl.1", &Make<CStdSliderCtrl>, &Delete<CStdSliderCtrl>},
    {"Standard.RadioBoxCtrl.1", &Make<CStdRadioButtonCtrl>, &Delete<CStdRadioButtonCtrl>},
    {"Standard.ShapeCtrl.1", &Make<CStdShapeCtrl>, &Delete<CStdShapeCtrl>},
    {"Standard.BarChartCtrl.1", &Make<CStdBarChartCtrl>, &Delete<CStdBarChartCtrl>},
    {"Standard.AnalogMeterCtrl.1", &Make<CStdAnalogMeterCtrl>, &Delete<CStdAnalogMeterCtrl>},
    {"Standard.SpinEditCtrl.1", &Make<CStdSpinEditCtrl>, &Delete<CStdSpinEditCtrl>},
    {"Standard.ColorPickerCtrl.1", &Make<CStdColorPickerCtrl>, &Delete<CStdColorPickerCtrl>},
    {"Standard.MarqueeCtrl.1", &Make<CStdMarqueeCtrl>, &Delete<CStdMarqueeCtrl>},
};

const Row* FindBuilt(const char* progId) {
  if (!progId) return nullptr;
  for (const Row& row : kRows)
    if (std::strcmp(row.progId, progId) == 0) return row.create ? &row : nullptr;
  return nullptr;
}

}  // namespace

ITypeImpl* SdtControlManager::Create(const char* progId) {
  const Row* row = FindBuilt(progId);
  if (!row) {
    ORVEX_LOG(CLog::Error, "%s Control Create Error", progId ? progId : "");
    return nullptr;
  }
  return row->create();
}

void SdtControlManager::Destroy(const char* progId, ITypeImpl* object) {
  const Row* row = FindBuilt(progId);
  if (row && object) row->destroy(object);
}

BOOL SdtControlManager::IsKnown(const char* progId) { return FindBuilt(progId) != nullptr; }

extern "C" ITypeImpl* CreateFormControl(const char* progId) { return SdtControlManager::Create(progId); }

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  SdtControlManager::Destroy(progId, object);
}
