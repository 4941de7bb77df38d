// Entry points of the Python engine library.
#include <new>

#include "ImplPyObject.h"
#include "PythonEngine.h"
#include "Quillon/Log.h"

namespace {
bool StartRuntime() {
  if (!CPythonRuntime::Start()) return false;
  CGilGuard gil;
  if (CreateHostObjectTypes()) return true;
  ORVEX_LOG(CLog::Critical, "Python host object types cannot be made");
  return false;
}
}  // namespace

// The language name is ignored: this library speaks Python only.
extern "C" IScript* CreateScript(const char* /*language*/) {
  if (!StartRuntime()) return nullptr;
  return new (std::nothrow) CPythonEngine();
}

extern "C" void DestroyScript(IScript* engine) { delete static_cast<CPythonEngine*>(engine); }
