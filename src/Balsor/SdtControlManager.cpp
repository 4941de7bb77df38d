#include "SdtControlManager.h"

#include <cstring>
#include <new>

#include "Quillon/Log.h"
#include "StdTimerCtrl.h"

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
    {"Standard.TreeCtrl.1", nullptr, nullptr},
    {"Standard.ButtonCtrl.1", nullptr, nullptr},
    {"Standard.EditCtrl.1", nullptr, nullptr},
    {"Standard.CurEditCtrl.1", nullptr, nullptr},
    {"Standard.LabelCtrl.1", nullptr, nullptr},
    {"Standard.ComboCtrl.1", nullptr, nullptr},
    {"Standard.TimerCtrl.1", &Make<CStdTimerCtrl>, &Delete<CStdTimerCtrl>},
    {"Standard.ActiveXWrap.1", nullptr, nullptr},
    {"Standard.CheckBoxCtrl.1", nullptr, nullptr},
    {"Standard.WebControl.1", nullptr, nullptr},
    {"Standard.DateTimeCtrl.1", nullptr, nullptr},
    {"Standard.DateTimeEdit.1", nullptr, nullptr},
    {"Standard.SubForm.1", nullptr, nullptr},
    {"Standard.ImageCtrl.1", nullptr, nullptr},
    {"Standard.MaskEditCtrl.1", nullptr, nullptr},
    {"Standard.SimplePrint.1", nullptr, nullptr},
    {"Standard.ProgressCtrl.1", nullptr, nullptr},
    {"Standard.SliderCtrl.1", nullptr, nullptr},
    {"Standard.RadioBoxCtrl.1", nullptr, nullptr},
    {"Standard.ShapeCtrl.1", nullptr, nullptr},
    {"Standard.BarChartCtrl.1", nullptr, nullptr},
    {"Standard.AnalogMeterCtrl.1", nullptr, nullptr},
    {"Standard.SpinEditCtrl.1", nullptr, nullptr},
    {"Standard.ColorPickerCtrl.1", nullptr, nullptr},
    {"Standard.MarqueeCtrl.1", nullptr, nullptr},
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
