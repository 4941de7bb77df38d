// The least of COM that script engines and their hosts need: GUIDs, IUnknown, IDispatch and its
// extended form, class factories, and a class table that stands in for the registry: a ProgID
// names a class id, a class id names the library that serves it ("Name.dll" as LoadLibrary
// takes it), and CoCreateInstance loads that library once and asks its DllGetClassObject.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LCID = DWORD;
using DISPID = LONG;
using SCODE = LONG;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
#define IsEqualGUID(a, b) ((a) == (b))
#define IsEqualIID(a, b) ((a) == (b))
#define IsEqualCLSID(a, b) ((a) == (b))

extern const GUID GUID_NULL;
#define IID_NULL GUID_NULL

// Results besides those of platform/types.h
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_ABORT ((HRESULT)0x80004004)
#define E_ACCESSDENIED ((HRESULT)0x80070005)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8)
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802B)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000A)
#define DISP_E_BADINDEX ((HRESULT)0x8002000B)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000D)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000E)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000F)
#define DISP_E_DIVBYZERO ((HRESULT)0x80020012)

#define SEVERITY_ERROR 1
#define FACILITY_DISPATCH 2
#define FACILITY_CONTROL 10
#define MAKE_HRESULT(sev, fac, code) \
  ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define SCODE_CODE(sc) ((sc)&0xFFFF)

#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

// Dispatch identifiers and invoke flags
#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
#define DISPID_PROPERTYPUT ((DISPID)-3)
#define DISPID_NEWENUM ((DISPID)-4)
#define DISPID_STARTENUM DISPID_UNKNOWN
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

// IDispatchEx name flags and member properties
#define fdexNameCaseSensitive 0x00000001L
#define fdexNameEnsure 0x00000002L
#define fdexNameImplicit 0x00000004L
#define fdexNameCaseInsensitive 0x00000008L
#define fdexEnumDefault 0x00000001L
#define fdexEnumAll 0x00000002L
#define fdexPropCanGet 0x00000001L
#define fdexPropCannotGet 0x00000002L
#define fdexPropCanPut 0x00000004L
#define fdexPropCannotPut 0x00000008L
#define fdexPropCanCall 0x00000100L
#define fdexPropCannotCall 0x00000200L
#define grfdexPropCanAll (fdexPropCanGet | fdexPropCanPut | fdexPropCanCall)

struct VARIANT;
struct DISPPARAMS;
struct EXCEPINFO;
struct ITypeInfo;  // no type libraries exist here; only named in signatures

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IDispatchEx;
extern const IID IID_IClassFactory;
extern const IID IID_IProvideClassInfo;
extern const IID IID_IConnectionPointContainer;
extern const IID IID_ISupportErrorInfo;

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argError) = 0;

 protected:
  ~IDispatch() = default;
};

// What a dynamic object adds: name lookup with case rules, member kinds and enumeration. The
// script engines ask it to tell a method from a property and to look names up without case.
struct IServiceProvider;
struct IDispatchEx : IDispatch {
  virtual HRESULT GetDispID(const OLECHAR* name, DWORD flags, DISPID* id) = 0;
  virtual HRESULT InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, IServiceProvider* caller) = 0;
  virtual HRESULT DeleteMemberByName(const OLECHAR* name, DWORD flags) = 0;
  virtual HRESULT DeleteMemberByDispID(DISPID id) = 0;
  virtual HRESULT GetMemberProperties(DISPID id, DWORD fetch, DWORD* properties) = 0;
  virtual HRESULT GetMemberName(DISPID id, OLECHAR** name) = 0;  // a new BSTR
  virtual HRESULT GetNextDispID(DWORD flags, DISPID id, DISPID* next) = 0;
  virtual HRESULT GetNameSpaceParent(IUnknown** parent) = 0;

 protected:
  ~IDispatchEx() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

struct IProvideClassInfo : IUnknown {
  virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

// The entry point a library of COM classes exports (extern "C").
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (braces optional)
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

namespace orvex::com {
// Enters a class in the table: its ProgIDs (';' between several) and the library that serves
// it. A class id entered again takes the new row.
void RegisterClass(const char* progIds, REFCLSID clsid, const char* library);
// Serves a class from this process without a library (tests, a program's own classes).
void RegisterClassObject(REFCLSID clsid, PFN_DllGetClassObject factory);
bool ParseGuid(const char* text, GUID& guid);
}  // namespace orvex::com

// Reference-counting base for the objects our libraries hand out: one count, deleted at zero.
// A class lists the interfaces it answers in QueryInterface and forwards AddRef/Release here.
class CComRefCount {
 public:
  ULONG AddRefImpl() { return ++m_refs; }
  ULONG ReleaseImpl() {
    const ULONG left = --m_refs;
    if (left == 0) DeleteThis();
    return left;
  }
  ULONG RefCount() const { return m_refs; }

 protected:
  virtual ~CComRefCount() = default;
  virtual void DeleteThis() { delete this; }

 private:
  ULONG m_refs = 1;
};

// Holds one reference; Attach takes over a reference, assignment adds one.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* p) : m_p(p) {  // NOLINT(google-explicit-constructor): COM smart-pointer shape
    if (m_p) m_p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.m_p) {}
  CComPtr(CComPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
  ~CComPtr() { Release(); }
  CComPtr& operator=(T* p) {
    if (p) p->AddRef();
    Release();
    m_p = p;
    return *this;
  }
  CComPtr& operator=(const CComPtr& other) { return *this = other.m_p; }
  CComPtr& operator=(CComPtr&& other) noexcept {
    if (this != &other) {
      Release();
      m_p = other.m_p;
      other.m_p = nullptr;
    }
    return *this;
  }
  void Release() {
    if (m_p) {
      T* p = m_p;
      m_p = nullptr;
      p->Release();
    }
  }
  void Attach(T* p) {
    Release();
    m_p = p;
  }
  T* Detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  T** operator&() {
    Release();
    return &m_p;
  }
  T* operator->() const { return m_p; }
  operator T*() const { return m_p; }  // NOLINT(google-explicit-constructor)
  T* Get() const { return m_p; }

 private:
  T* m_p = nullptr;
};
