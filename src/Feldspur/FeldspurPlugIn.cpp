#include "FeldspurPlugIn.h"

#include <cstring>
#include <new>

#include "FeedwellCatImpl.h"
#include "FeedwellJsonImpl.h"
#include "ParserCat.h"
#include "ParserJson.h"

namespace {

template <class T>
ITypeImpl* Make() {
  T* control = new (std::nothrow) T();
  return control ? static_cast<CTypeImpl*>(static_cast<CCtrlBase*>(control)) : nullptr;
}

template <class T>
void Delete(ITypeImpl* object) {
  delete static_cast<T*>(static_cast<CCtrlBase*>(static_cast<CTypeImpl*>(object)));
}

struct Row {
  const char* progId;
  ITypeImpl* (*create)();
  void (*destroy)(ITypeImpl*);
};

constexpr Row kRows[] = {
    {"Feedwell.Json.1", &Make<CFeedwellJsonImpl>, &Delete<CFeedwellJsonImpl>},
    {"Feedwell.Cat.1", &Make<CFeedwellCatImpl>, &Delete<CFeedwellCatImpl>},
};

const Row* Find(const char* progId) {
  if (!progId) return nullptr;
  for (const Row& row : kRows)
    if (std::strcmp(row.progId, progId) == 0) return &row;
  return nullptr;
}

// Made when the library is loaded and gone when it is unloaded; never given settings.
CParserCat g_realtimeCat;
CParserJson g_realtimeJson;

}  // namespace

namespace feldspur {
CParserCat& RealtimeCatParser() { return g_realtimeCat; }
CParserJson& RealtimeJsonParser() { return g_realtimeJson; }
}  // namespace feldspur

extern "C" ITypeImpl* CreateFormControl(const char* progId) {
  const Row* row = Find(progId);
  return row ? row->create() : nullptr;
}

extern "C" void DestroyFormControl(const char* progId, ITypeImpl* object) {
  const Row* row = Find(progId);
  if (row && object) row->destroy(object);
}
