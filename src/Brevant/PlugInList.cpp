/*
 * Reads one entry of the plug-in list and works out the paths of the list and of its libraries.
 */
#include "PlugInList.h"

#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "platform/path.h"

namespace brevant {

PlugInElement ReadPlugInElement(const orvex::XmlNode& element) {
  PlugInElement out;
  out.attributeCount = element.GetAttributeCount();
  for (int i = 0; i < out.attributeCount; ++i) {
    const orvex::XmlNode attribute = element.GetAttributeAt(i);
    const CString name = attribute.GetNodeName();
    if (name == "Channel") {
      // strtoul stops at the first character that is no digit: "12a" gives 12, and text without a
      // number gives 0, like a missing attribute.
      out.channel = static_cast<DWORD>(std::strtoul(attribute.GetNodeValue(), nullptr, 10));
    } else if (name == "ProgID") {
      out.progId = attribute.GetNodeValue();
    } else if (name == "ModuleDLL") {
      out.module = attribute.GetNodeValue();
    }
  }
  return out;
}

bool ModulePath(const CString& binDir, const CString& module, CString* path) {
  return orvex::path::ConfinedJoin(binDir, module, orvex::path::NameRule::BareFileName, *path);
}

CString PlugInListPath() {
  const CString path = orvex::path::Normalize(CMemoryImpl::GetValue("File", "ChannelPlugIn"));
  // An empty value returns before the join, so the caller can tell that no list is set.
  if (path.IsEmpty() || orvex::path::IsAbsolute(path)) return path;
  return orvex::path::Join(CMemoryImpl::GetMainDir(), path);
}

}  // namespace brevant
