// The folders resources are found in, and the file of a resource by its name and kind.
#include "platform/resource.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/dynlib.h"
#include "platform/path.h"

namespace orvex::res {
namespace {

struct Path {
  std::mutex m;
  std::vector<CString> folders;
  CString language;
};
Path& P() {
  static auto* path = new Path;
  return *path;
}

CString ExecutableFolder() {
  char buffer[4096] = {0};
  DWORD n = GetModuleFileName(nullptr, buffer, sizeof(buffer));
  return n ? orvex::path::Folder(buffer) : CString();
}

// A resource named by number: MAKEINTRESOURCE puts the number where the name's pointer goes.
bool IsNumbered(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

bool Exists(const CString& path) {
  std::ifstream in(path.GetString());
  return in.good();
}

}  // namespace

void AddFolder(const CString& folder) {
  std::lock_guard<std::mutex> lock(P().m);
  CString normal = orvex::path::Normalize(folder);
  for (const CString& f : P().folders)
    if (f == normal) return;
  P().folders.push_back(normal);
}

void AddModuleFolder(LPCSTR module) { AddFolder(orvex::path::Join(orvex::path::Join(ExecutableFolder(), "res"), module)); }

void SetLanguage(const CString& language) {
  std::lock_guard<std::mutex> lock(P().m);
  P().language = language;
}

CString NameOf(LPCSTR name) {
  if (!name) return CString();
  if (IsNumbered(name)) {
    CString out;
    out.Format("%u", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
    return out;
  }
  return name[0] == '#' ? CString(name + 1) : CString(name);
}

CString Find(LPCSTR name, const char* kind) {
  CString file = NameOf(name);
  if (file.IsEmpty()) return CString();
  CString ext = CString(".") + kind;
  bool isPath = file.Find('/') >= 0 || file.Find('\\') >= 0 || orvex::path::Extension(file) == ext;
  if (isPath && orvex::path::IsAbsolute(file)) return Exists(file) ? orvex::path::Normalize(file) : CString();
  if (!isPath) file += ext;
  std::vector<CString> folders;
  CString language;
  {
    std::lock_guard<std::mutex> lock(P().m);
    folders = P().folders;
    language = P().language;
  }
  folders.push_back(orvex::path::Join(ExecutableFolder(), "res"));
  for (const CString& folder : folders) {
    if (!language.IsEmpty()) {
      CString localised = orvex::path::Join(orvex::path::Join(folder, language), file);
      if (Exists(localised)) return localised;
    }
    CString plain = orvex::path::Join(folder, file);
    if (Exists(plain)) return plain;
  }
  return CString();
}

bool ReadText(const CString& path, CString* text) {
  std::ifstream in(path.GetString(), std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  std::string s = all.str();
  if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
      static_cast<unsigned char>(s[2]) == 0xBF)
    s.erase(0, 3);
  *text = CString(std::move(s));
  return true;
}

}  // namespace orvex::res
