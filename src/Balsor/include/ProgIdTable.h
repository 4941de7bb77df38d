// The table behind a control library's CreateFormControl/DestroyFormControl: a row per ProgID
// with how to make and how to delete an object of it, and the look-ups both entry points run.
#pragma once

#include <new>
#include <span>

#include "TypeImpl.h"

struct ProgIdRow {
  const char* progId;
  ITypeImpl* (*create)();  // null while the control is not built: its ProgID counts as unknown
  void (*destroy)(ITypeImpl*);
};

namespace progid {

// Window controls hand out the script-type part of their object; it is turned back into the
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

template <class T>
constexpr ProgIdRow Row(const char* progId) {
  return {progId, &Make<T>, &Delete<T>};
}

// The row of a ProgID the table makes now (ProgIDs match exactly, the first row wins); null.
const ProgIdRow* FindBuilt(std::span<const ProgIdRow> rows, const char* progId);
// Null, with a log line, for a ProgID the table does not make; null without one when memory
// runs out.
ITypeImpl* Create(std::span<const ProgIdRow> rows, const char* progId);
// Nothing for a null object or an unknown ProgID.
void Destroy(std::span<const ProgIdRow> rows, const char* progId, ITypeImpl* object);

}  // namespace progid
