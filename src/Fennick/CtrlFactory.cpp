#include "CtrlFactory.h"

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "XMLParser.h"
#include "platform/path.h"

#define FACTORY_LOG(...) (CLog::SetInfo(__LINE__, "CtrlFactory", CLog::Error), CLog::Log(__VA_ARGS__))

int CCtrlFactory::m_bLoad = 0;

namespace {

// The registry file: a relative path is taken from the folder of the configuration.
CString RegistryPath() {
  const CString value = CMemoryImpl::GetValue("File", "Fennick");
  if (value.IsEmpty() || orvex::path::IsAbsolute(value)) return value;
  return orvex::path::Join(CMemoryImpl::GetMainDir(), value);
}

}  // namespace

CCtrlFactory::CCtrlFactory() = default;

CCtrlFactory::~CCtrlFactory() { Clear(); }

CCtrlFactory& CCtrlFactory::Object() {
  static CCtrlFactory factory;
  return factory;
}

CCtrlFactory& CCtrlFactory::Instance() {
  if (!m_bLoad) Load();
  return Object();
}

void CCtrlFactory::Clear() {
  for (CCtrlInfo* info : m_arrCtrlInfo) delete info;
  m_arrCtrlInfo.RemoveAll();
  m_mapCtrlInfo.clear();
}

int CCtrlFactory::Load() {
  CCtrlFactory& self = Object();
  m_bLoad = 1;
  // The new registry is read before the old one goes, so that a library listed in both stays
  // loaded while controls of it may be alive.
  CCtrlFactory fresh;
  const CString path = RegistryPath();
  CXMLParser parser;
  const BOOL opened = !path.IsEmpty() && parser.Open(path, 1);
  if (!opened && !path.IsEmpty()) FACTORY_LOG("Control registry %s cannot be read", path.c_str());
  if (opened) {
    const orvex::XmlNode root = parser.GetRoot();
    for (orvex::XmlNode group = root.GetFirstChild(); !group.IsNull(); group = group.GetNextSibling()) {
      if (group.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
      const CString groupName = group.GetNodeName();
      for (orvex::XmlNode entry = group.GetFirstChild(); !entry.IsNull(); entry = entry.GetNextSibling()) {
        if (entry.GetNodeType() != orvex::XML_NODE_ELEMENT) continue;
        auto* info = new CCtrlInfo();
        info->Read(entry);
        info->m_strGroup = groupName;
        fresh.m_mapCtrlInfo[info->m_strName] = info;
        fresh.m_arrCtrlInfo.Add(info);
      }
    }
  }
  std::swap(self.m_mapCtrlInfo, fresh.m_mapCtrlInfo);
  std::swap(self.m_arrCtrlInfo, fresh.m_arrCtrlInfo);
  return opened ? 1 : 0;
}

CCtrlInfo* CCtrlFactory::Find(const char* name) const {
  auto it = m_mapCtrlInfo.find(CString(name ? name : ""));
  return it == m_mapCtrlInfo.end() ? nullptr : it->second;
}

ITypeImpl* CCtrlFactory::CreateControlFromFactory(const char* name) {
  CCtrlInfo* info = Instance().Find(name);
  if (!info) {
    FACTORY_LOG("Unregistred control %s", name ? name : "");
    return nullptr;
  }
  ITypeImpl* control = info->Create();
  if (!control) {
    FACTORY_LOG("%s Control Create Error", info->m_strName.c_str());
    return nullptr;
  }
  control->SetTag(info->m_strName);
  if (info->m_nActiveX) {
    // No class registry exists on this platform: the hosted control is known by its ProgID alone.
    control->SetActiveXInfo(info->m_nPersist, info->m_nWindowLess);
    control->DefineClass("", info->m_strProgID);
  }
  return control;
}

void CCtrlFactory::DestroyControlFromFactory(const char* name, ITypeImpl* control) {
  CCtrlInfo* info = Instance().Find(name);
  if (info) info->Destroy(control);
}

CCtrlInfoArray& CCtrlFactory::GetCtrlFactoryArray() { return Instance().m_arrCtrlInfo; }
