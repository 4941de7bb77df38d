// CBindInfo: what a bindable control tells of its items (IBindable::GetBindables): the control,
// its item names and the field bound to each (null where unbound). Callers create and own the
// record; the record owns and deletes its children.
#pragma once

#include "platform/array.h"

class CCtrlBase;
class IField;

class CBindInfo {
 public:
  CBindInfo() = default;
  virtual ~CBindInfo() { RemoveChildren(); }
  CBindInfo(const CBindInfo&) = delete;
  CBindInfo& operator=(const CBindInfo&) = delete;

  void RemoveChildren() {
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); ++i) delete m_arrChildren[i];
    m_arrChildren.RemoveAll();
  }

  CCtrlBase* m_pCtrl = nullptr;
  CStringArray m_arrNames;
  CArray<IField*, IField*> m_arrFields;  // parallel to the names
  CArray<CBindInfo*, CBindInfo*> m_arrChildren;
};
