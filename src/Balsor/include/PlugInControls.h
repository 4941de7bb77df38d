// The table behind a control plug-in's CreateFormControl and DestroyFormControl: one row per
// ProgID with the routines that make and delete that control class.
#pragma once

#include <cstring>
#include <new>

#include "CtrlBase.h"
#include "Quillon/Log.h"

namespace plugin {

template <class T>
ITypeImpl* MakeControl() {
  T* control = new (std::nothrow) T();
  return control ? static_cast<CTypeImpl*>(static_cast<CCtrlBase*>(control)) : nullptr;
}

template <class T>
void DeleteControl(ITypeImpl* object) {
  delete static_cast<T*>(static_cast<CCtrlBase*>(static_cast<CTypeImpl*>(object)));
}

struct ControlRow {
  const char* progId;
  ITypeImpl* (*create)();
  void (*destroy)(ITypeImpl*);
};

template <class T>
constexpr ControlRow Row(const char* progId) {
  return {progId, &MakeControl<T>, &DeleteControl<T>};
}

// The row of the ProgID; null for an unknown one.
template <size_t N>
const ControlRow* FindRow(const ControlRow (&rows)[N], const char* progId) {
  if (!progId) return nullptr;
  for (const ControlRow& row : rows)
    if (std::strcmp(row.progId, progId) == 0) return &row;
  return nullptr;
}

// CreateFormControl of a plug-in: the new control of the ProgID; null, with the log line
// "Unknown Control", for a ProgID the plug-in does not make.
template <size_t N>
ITypeImpl* Create(const ControlRow (&rows)[N], const char* progId) {
  const ControlRow* row = FindRow(rows, progId);
  if (!row) {
    ORVEX_LOG(CLog::Error, "Unknown Control %s", progId ? progId : "");
    return nullptr;
  }
  return row->create();
}

// DestroyFormControl of a plug-in: deletes a control the plug-in made for that ProgID.
template <size_t N>
void Destroy(const ControlRow (&rows)[N], const char* progId, ITypeImpl* object) {
  const ControlRow* row = FindRow(rows, progId);
  if (row && object) row->destroy(object);
}

}  // namespace plugin

// The two entry points of a plug-in that makes exactly the controls of its rows.
#define ORVEX_CONTROL_PLUGIN(rows)                                                                   \
  extern "C" ITypeImpl* CreateFormControl(const char* progId) { return plugin::Create(rows, progId); } \
  extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) { plugin::Destroy(rows, progId, object); }
