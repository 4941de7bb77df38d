// Entry points of the Active Scripting engine library: one engine per call, for the language
// named (the ProgID of a language engine: "VBScript", "JScript").
#include <new>

#include "WshEngine.h"

extern "C" __attribute__((visibility("default"))) IScript* CreateScript(const char* language) {
  return new (std::nothrow) CWshEngine(language);
}

extern "C" __attribute__((visibility("default"))) void DestroyScript(IScript* engine) {
  delete static_cast<CWshEngine*>(engine);
}
