#include "FeldspurPlugIn.h"

#include "FeedwellCatImpl.h"
#include "FeedwellJsonImpl.h"
#include "ParserCat.h"
#include "ParserJson.h"
#include "PlugInControls.h"

namespace {

constexpr plugin::ControlRow kRows[] = {
    plugin::Row<CFeedwellJsonImpl>("Feedwell.Json.1"),
    plugin::Row<CFeedwellCatImpl>("Feedwell.Cat.1"),
};

// Made when the library is loaded and gone when it is unloaded; never given settings.
CParserCat g_realtimeCat;
CParserJson g_realtimeJson;

}  // namespace

namespace feldspur {
CParserCat& RealtimeCatParser() { return g_realtimeCat; }
CParserJson& RealtimeJsonParser() { return g_realtimeJson; }
}  // namespace feldspur

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  const plugin::ControlRow* row = plugin::FindRow(kRows, progId);
  return row ? row->create() : nullptr;
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) { plugin::Destroy(kRows, progId, object); }
