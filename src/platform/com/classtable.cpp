// The class table in place of the registry: ProgIDs to class ids, class ids to the library (or
// the in-process factory) that serves them. Libraries are loaded once and stay loaded: objects
// they made may live anywhere in the process.
#include <cctype>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/activscp.h"
#include "platform/com.h"
#include "platform/dynlib.h"
#include "platform/oleauto.h"

namespace {

// Resolves a ProgID to a class id and a class id to the factory that creates its objects, all from
// one process-wide table of rows. The usual path is CLSIDFromProgID, then CoCreateInstance, which
// has FindFactory load the row's library on first use and keep the entry point in the row for
// later calls. The lookups and registrations take the table's lock, while the factory itself runs
// after the lock is released.
struct ClassRow {
  CLSID clsid;
  std::vector<std::string> progIds;  // lower case: ProgIDs compare without case
  std::string library;
  PFN_DllGetClassObject factory = nullptr;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct ClassTable {
  std::mutex lock;
  std::vector<ClassRow> rows;

  ClassTable() {
    Add("JScript;JavaScript", CLSID_JScript, "ScriptLanguages.dll");
    Add("VBScript;VBS", CLSID_VBScript, "ScriptLanguages.dll");
    Add("VBScript.RegExp", CLSID_VBScriptRegExp, "ScriptLanguages.dll");
    Add("Scripting.Dictionary", CLSID_ScriptingDictionary, "ScriptLanguages.dll");
  }

  // Finds the row of a class id or appends an empty one, so an id has at most one row. The
  // reference points into the vector and may dangle after the next append, so use it at once and
  // under the lock.
  ClassRow& Row(REFCLSID clsid) {
    for (ClassRow& row : rows)
      if (row.clsid == clsid) return row;
    rows.push_back(ClassRow{clsid, {}, {}, nullptr});
    return rows.back();
  }

  void Add(const char* progIds, REFCLSID clsid, const char* library) {
    ClassRow& row = Row(clsid);
    row.progIds.clear();
    std::string all = progIds ? progIds : "";
    std::size_t start = 0;
    // With "JScript;JavaScript" the pieces are 0..7 and 8..18; start then becomes 19, past the
    // size of 18, and the loop ends. Empty pieces are skipped.
    while (start <= all.size()) {
      std::size_t end = all.find(';', start);
      if (end == std::string::npos) end = all.size();
      if (end > start) row.progIds.push_back(Lower(all.substr(start, end - start)));
      start = end + 1;
    }
    row.library = library ? library : "";
  }
};

// Built at the first call; C++ makes that initialisation thread-safe, so the constructor adds its
// rows without the lock.
ClassTable& Table() {
  static ClassTable table;
  return table;
}

// The factory of a class: its in-process one, or its library's DllGetClassObject.
PFN_DllGetClassObject FindFactory(REFCLSID clsid, HRESULT& failure) {
  ClassTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  for (ClassRow& row : table.rows) {
    if (row.clsid != clsid) continue;
    // A factory already in the row wins over the library, whether it was registered in-process or
    // kept from an earlier load.
    if (row.factory) return row.factory;
    if (row.library.empty()) break;
    // The lock is held during the load and is not recursive, so code that runs while the library
    // loads must not call back into this table.
    HMODULE module = LoadLibrary(row.library.c_str());
    auto entry = module ? reinterpret_cast<PFN_DllGetClassObject>(GetProcAddress(module, "DllGetClassObject")) : nullptr;
    // Nothing is stored on failure, so the next request for the class tries the load again.
    if (!entry) {
      failure = CO_E_DLLNOTFOUND;
      return nullptr;
    }
    row.factory = entry;
    return entry;
  }
  failure = REGDB_E_CLASSNOTREG;
  return nullptr;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

HRESULT CoInitialize(void*) { return S_OK; }
void CoUninitialize() {}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  const std::string wanted = Lower(orvex::com::OleToString(progId).str());
  ClassTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  for (const ClassRow& row : table.rows)
    for (const std::string& name : row.progIds)
      if (name == wanted) {
        *clsid = row.clsid;
        return S_OK;
      }
  *clsid = GUID_NULL;
  return CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  return orvex::com::ParseGuid(orvex::com::OleToString(text), *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // CLSCTX_ALL (7) passes because it includes the in-process bits (3); CLSCTX_LOCAL_SERVER (4)
  // alone does not.
  if (!(context & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;  // no other process serves classes
  HRESULT failure = REGDB_E_CLASSNOTREG;
  PFN_DllGetClassObject factory = FindFactory(clsid, failure);
  if (!factory) return failure;
  IClassFactory* classFactory = nullptr;
  HRESULT hr = factory(clsid, IID_IClassFactory, reinterpret_cast<void**>(&classFactory));
  // A success code with a null factory still counts as failure, since the next step dereferences
  // the pointer.
  if (FAILED(hr) || !classFactory) return FAILED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE;
  hr = classFactory->CreateInstance(outer, iid, object);
  classFactory->Release();
  return hr;
}

namespace orvex::com {

void RegisterClass(const char* progIds, REFCLSID clsid, const char* library) {
  ClassTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  table.Add(progIds, clsid, library);
}

void RegisterClassObject(REFCLSID clsid, PFN_DllGetClassObject factory) {
  ClassTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  // A class id not yet in the table gets a row without ProgIDs, reachable by class id only.
  table.Row(clsid).factory = factory;
}

bool ParseGuid(const char* text, GUID& guid) {
  if (!text) return false;
  std::string digits;
  std::string s = text;
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  for (char c : s)
    if (c != '-') {
      // Every digit is checked before guid is written, so a failed parse leaves the caller's value
      // unchanged and HexValue's -1 never enters the arithmetic below.
      if (HexValue(c) < 0) return false;
      digits += c;
    }
  // The index counts hex digits without dashes: 0..7 form Data1, 8..11 Data2, 12..15 Data3 and
  // 16..31 Data4. Digits "0A1B" from 8 on give 0x0A << 8 | 0x1B = 0x0A1B.
  auto byteAt = [&digits](int i) { return static_cast<std::uint8_t>(HexValue(digits[i]) * 16 + HexValue(digits[i + 1])); };
  guid.Data1 = 0;
  for (int i = 0; i < 8; ++i) guid.Data1 = guid.Data1 * 16 + static_cast<std::uint32_t>(HexValue(digits[i]));
  guid.Data2 = static_cast<std::uint16_t>(byteAt(8) << 8 | byteAt(10));
  guid.Data3 = static_cast<std::uint16_t>(byteAt(12) << 8 | byteAt(14));
  for (int i = 0; i < 8; ++i) guid.Data4[i] = byteAt(16 + 2 * i);
  return true;
}

}  // namespace orvex::com
