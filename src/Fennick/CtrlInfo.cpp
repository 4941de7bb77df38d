#include "CtrlInfo.h"

#include <cstdlib>
#include <cstring>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "platform/dynlib.h"
#include "platform/error.h"
#include "platform/fileapi.h"
#include "platform/path.h"

namespace {

#define INFO_LOG(...) (CLog::SetInfo(__LINE__, "CtrlInfo", CLog::Error), CLog::Log(__VA_ARGS__))

// Leading decimal digits (with a sign), 0 when there are none.
int ReadInt(const CString& text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

}  // namespace

CCtrlInfo::~CCtrlInfo() {
  if (m_hModule) FreeLibrary(m_hModule);
}

void CCtrlInfo::Read(orvex::XmlNode element) {
  m_strName = element.GetNodeName();
  CString module;
  for (const orvex::XmlNode& attr : element.GetAttributes()) {
    const CString name = attr.GetNodeName();
    const CString value = attr.GetNodeValue();
    if (name == "ProgID") m_strProgID = value;
    else if (name == "ModuleDLL") module = value;
    else if (name == "ActiveX") m_nActiveX = ReadInt(value);
    else if (name == "WrapCtrl") m_strWrapCtrl = value;
    else if (name == "Persist") m_nPersist = ReadInt(value);
    else if (name == "WindowLess") m_nWindowLess = ReadInt(value);
    else if (name == "Icon") m_strIcon = value;
  }
  if (!module.IsEmpty()) FindModule(module);
}

void CCtrlInfo::FindModule(const CString& fileName) {
  const CString bin = CMemoryImpl::GetBinDir();
  // Only a library of the bin folder itself: a registry must not make the process run code
  // from anywhere else.
  CString path;
  if (!orvex::path::ConfinedJoin(bin, fileName, orvex::path::NameRule::BareFileName, path)) {
    INFO_LOG("%s DLL Load Fail(%d)", (bin + "/" + fileName).c_str(), static_cast<int>(ERROR_ACCESS_DENIED));
    INFO_LOG("Control library %s is not a file of the bin folder", fileName.c_str());
    return;
  }
  const DWORD attributes = GetFileAttributesA(orvex::MapLibraryName(path));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    INFO_LOG("%s DLL Load Fail(%d)", path.c_str(), static_cast<int>(ERROR_MOD_NOT_FOUND));
    return;
  }
  m_strModulePath = path;
}

void CCtrlInfo::LoadModule() {
  if (m_hModule || m_strModulePath.IsEmpty()) return;
  // Tried once: a library that does not load is logged once, not at every creation.
  const CString path = m_strModulePath;
  m_strModulePath.Empty();
  m_hModule = LoadLibraryA(path);
  if (!m_hModule) {
    INFO_LOG("%s DLL Load Fail(%d)", path.c_str(), static_cast<int>(GetLastError()));
    INFO_LOG("%s", orvex::GetLibraryErrorText().c_str());
    return;
  }
  m_fnCreate = reinterpret_cast<PFN_CreateFormControl>(GetProcAddress(m_hModule, "CreateFormControl"));
  if (!m_fnCreate) INFO_LOG("Plugin has no Create function");
  m_fnDestroy = reinterpret_cast<PFN_DestroyFormControl>(GetProcAddress(m_hModule, "DestroyFormControl"));
  if (!m_fnDestroy) INFO_LOG("Plugin has no Destroy function");
}

ITypeImpl* CCtrlInfo::Create() {
  LoadModule();
  if (!m_fnCreate) {
    INFO_LOG(m_nActiveX ? "m_fnCreate is NULL for ActiveX" : "m_fnCreate is NULL");
    return nullptr;
  }
  return m_fnCreate(ModuleProgID());
}

void CCtrlInfo::Destroy(ITypeImpl* control) {
  // A library without a destroy entry point cannot take its control back; deleting it here
  // would free memory of another library's heap and class, so it is left (and logged at load).
  if (m_fnDestroy && control) m_fnDestroy(ModuleProgID(), control);
}
