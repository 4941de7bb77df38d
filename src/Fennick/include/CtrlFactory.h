// CCtrlFactory: turns the element name of a control in a form file into a live control. The one
// factory of the process reads the control registry (the file named by the configuration value
// File/Fennick) and loads every control library it names; containers and the designer then
// create and destroy controls by element name through the static operations.
#pragma once

#include <unordered_map>

#include "CtrlInfo.h"
#include "platform/array.h"
#include "platform/cstring.h"

using CCtrlInfoArray = CArray<CCtrlInfo*, CCtrlInfo*>;

class CCtrlFactory {
 public:
  CCtrlFactory();
  virtual ~CCtrlFactory();
  CCtrlFactory(const CCtrlFactory&) = delete;
  CCtrlFactory& operator=(const CCtrlFactory&) = delete;

  // Reads the registry again; 1 when the file opened, 0 when it did not (the registry is then
  // empty). The registry is first read when the factory is first used.
  static int Load();
  // A new control for the element name (case-sensitive), or null (logged).
  static ITypeImpl* CreateControlFromFactory(const char* name);
  // Hands the control back to the library that made it; nothing for an unknown name.
  static void DestroyControlFromFactory(const char* name, ITypeImpl* control);
  // Every entry in registry order (an element name given twice appears twice).
  static CCtrlInfoArray& GetCtrlFactoryArray();

  // Set once the registry has been read.
  static int m_bLoad;

 private:
  // The one factory, made (and the registry read) on first use: on this platform the factory
  // library is mapped when the program starts, before its configuration is known.
  static CCtrlFactory& Instance();
  static CCtrlFactory& Object();
  CCtrlInfo* Find(const char* name) const;
  void Clear();

  std::unordered_map<CString, CCtrlInfo*> m_mapCtrlInfo;
  CCtrlInfoArray m_arrCtrlInfo;
};
