// The plug-in's entry points: the XML data source by its ProgID, and the parser it keeps for the
// whole process.
#include <cstring>
#include <new>

#include "HalvrinTcp.h"
#include "Quillon/Log.h"

namespace {
// Made when the library is loaded and gone when it is unloaded; never given settings.
CParserXML g_realtime;
}  // namespace

namespace halvrin {
CParserXML& RealtimeParser() { return g_realtime; }
}  // namespace halvrin

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  if (!progId || std::strcmp(progId, CHalvrinTcp::kProgID) != 0) {
    ORVEX_LOG(CLog::Error, "Unknown Control %s", progId ? progId : "(null)");
    return nullptr;
  }
  CHalvrinTcp* control = new (std::nothrow) CHalvrinTcp();
  return control ? static_cast<CTypeImpl*>(static_cast<CCtrlBase*>(control)) : nullptr;
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  if (!progId || !object || std::strcmp(progId, CHalvrinTcp::kProgID) != 0) return;
  delete static_cast<CHalvrinTcp*>(static_cast<CCtrlBase*>(static_cast<CTypeImpl*>(object)));
}
