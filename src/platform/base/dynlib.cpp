#include "platform/dynlib.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/error.h"
#include "platform/fileapi.h"
#include "platform/path.h"

namespace {

thread_local CString t_libraryError;

void RememberError(DWORD code) {
  const char* text = dlerror();
  t_libraryError = text ? text : "";
  SetLastError(code);
}

bool EndsWithNoCase(const CString& text, const char* suffix) {
  const int n = static_cast<int>(std::strlen(suffix));
  return text.GetLength() >= n && text.Right(n).CompareNoCase(suffix) == 0;
}

bool IsFile(const CString& path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Read once: the channel manager asks for its folder with every request it checks, and the
// program a process runs does not change under it.
CString ProgramPath() {
  static const CString path = [] {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? CString(buffer, static_cast<int>(n)) : CString();
  }();
  return path;
}

}  // namespace

namespace orvex {

CString MapLibraryName(const char* name) {
  const CString normal = path::Normalize(name);
  const CString folder = path::Folder(normal);
  CString file = path::FileName(normal);
  if (EndsWithNoCase(file, ".dll")) {
    file = "lib" + file.Left(file.GetLength() - 4) + ".so";
  } else if (file.Find('.') < 0) {
    file = "lib" + file + ".so";
  }
  return folder.IsEmpty() ? file : path::Join(folder, file);
}

CString GetLibraryErrorText() { return t_libraryError; }

CString GetProgramFolder() { return path::Folder(ProgramPath()); }

}  // namespace orvex

HMODULE LoadLibrary(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    t_libraryError = "empty library name";
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const CString mapped = orvex::MapLibraryName(fileName);
  CString target = mapped;
  if (mapped.Find('/') < 0) {
    const CString besideProgram = orvex::path::Join(orvex::GetProgramFolder(), mapped);
    if (IsFile(besideProgram)) target = besideProgram;
  } else if (!orvex::path::IsAbsolute(mapped)) {
    // dlopen would search its own paths for "a/libB.so"; a relative folder means the current one.
    target = "./" + mapped;
  }
  void* handle = dlopen(target, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    RememberError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(handle);
}

HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE, DWORD) { return LoadLibrary(fileName); }

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
    t_libraryError = module ? "lookup by ordinal is not supported" : "no module";
    SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(module, procName);
  if (!symbol) {
    RememberError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (module && dlclose(module) == 0) return TRUE;
  RememberError(ERROR_INVALID_HANDLE);
  return FALSE;
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  void* handle = nullptr;
  if (!moduleName) {
    handle = dlopen(nullptr, RTLD_NOW);
  } else {
    const CString mapped = orvex::MapLibraryName(moduleName);
    handle = dlopen(mapped, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) {
      const CString besideProgram = orvex::path::Join(orvex::GetProgramFolder(), mapped);
      handle = dlopen(besideProgram, RTLD_NOW | RTLD_NOLOAD);
    }
  }
  if (!handle) {
    RememberError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Windows hands out no reference here; the library stays loaded by whoever loaded it.
  if (moduleName) dlclose(handle);
  return static_cast<HMODULE>(handle);
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
  CString path;
  link_map* map = nullptr;
  if (!module) {
    path = ProgramPath();
  } else if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) {
    char resolved[PATH_MAX];
    path = realpath(map->l_name, resolved) ? CString(resolved) : CString(map->l_name);
  } else {
    path = ProgramPath();
  }
  if (path.IsEmpty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const auto length = static_cast<DWORD>(path.GetLength());
  if (length < size) {
    std::memcpy(fileName, path.GetString(), length + 1);
    SetLastError(ERROR_SUCCESS);
    return length;
  }
  std::memcpy(fileName, path.GetString(), size - 1);
  fileName[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
