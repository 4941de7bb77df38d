// The data-source plug-in's entry points: CreateFormControl makes "Feedwell.Cat.1" or
// "Feedwell.Json.1" and hands out its script type; DestroyFormControl deletes an object made
// that way. The process-wide parsers of both kinds serve real-time registration and pushes.
#pragma once

#include "TypeImpl.h"

class CParserCat;
class CParserJson;

namespace feldspur {
CParserCat& RealtimeCatParser();
CParserJson& RealtimeJsonParser();
}  // namespace feldspur

extern "C" {
ITypeImpl* CreateFormControl(const char* progId);
void DestroyFormControl(const char* progId, ITypeImpl* object);
}
