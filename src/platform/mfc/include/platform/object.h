// CObject and its run-time class information: class names, the base-class chain, IsKindOf and
// creation of an object from its class or class name (DECLARE_DYNAMIC/DYNCREATE and their
// IMPLEMENT_ twins in the .cpp of the class).
#pragma once

#include "platform/types.h"

class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();

  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }

  // Classes made with IMPLEMENT_DYNAMIC/DYNCREATE, looked up by name.
  static CRuntimeClass* FromName(LPCSTR className);
  static CObject* CreateObject(LPCSTR className);
  static void Register(CRuntimeClass* cls);
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const { return GetThisClass(); }
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  static CRuntimeClass* GetThisClass();

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                   \
 public:                                              \
  static CRuntimeClass* GetThisClass();               \
  CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define ORVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, create)                                           \
  CRuntimeClass* class_name::GetThisClass() {                                                                 \
    static CRuntimeClass cls{#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, create,                \
                             &base_name::GetThisClass};                                                       \
    return &cls;                                                                                              \
  }                                                                                                           \
  static const bool orvex_registered_##class_name = (CRuntimeClass::Register(class_name::GetThisClass()), true);

#define IMPLEMENT_DYNAMIC(class_name, base_name) ORVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_name)                 \
  CObject* class_name::CreateObject() { return new class_name; } \
  ORVEX_IMPLEMENT_RUNTIMECLASS(class_name, base_name, &class_name::CreateObject)

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)
#define IMPLEMENT_SERIAL(class_name, base_name, schema) IMPLEMENT_DYNCREATE(class_name, base_name)

#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
// The object is evaluated once (an argument such as CreateObject() must not run three times).
template <typename T, typename From>
T* OrvexDynamicDowncast(From* object) {
  return object && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) (OrvexDynamicDowncast<class_name>(object))
