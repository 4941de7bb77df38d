// Dynamic libraries on dlopen. A library named "Name.dll" (any case) or a bare "Name" loads
// "libName.so"; a folder in front is kept ("plugins\\Name.dll" -> "plugins/libName.so"). A name
// without a folder is looked up in the program's bin folder first, then where dlopen looks.
// Failures set the last error (ERROR_MOD_NOT_FOUND, ERROR_PROC_NOT_FOUND) and keep dlerror's
// text for the log (orvex::GetLibraryErrorText).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

HMODULE LoadLibrary(LPCSTR fileName);
// The flags change nothing on this platform; the library is loaded as by LoadLibrary.
HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE reserved, DWORD flags);
// By name only; an ordinal (a value below 0x10000) finds nothing.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// NULL: the program itself. Otherwise a library already loaded, without adding a reference.
HMODULE GetModuleHandle(LPCSTR moduleName);
// NULL: the program's own path; a library handle: the path of its .so. Length without the NUL;
// a short buffer gets the cut text, the size as result and ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
inline HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibrary(fileName); }
inline HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags) { return LoadLibraryEx(fileName, reserved, flags); }
inline HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandle(moduleName); }
inline DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) { return GetModuleFileName(module, fileName, size); }

namespace orvex {
// The file name LoadLibrary looks for: "A\\B.dll" -> "A/libB.so".
CString MapLibraryName(const char* name);
// dlerror's text of this thread's last failed load or lookup.
CString GetLibraryErrorText();
// The folder of the running program.
CString GetProgramFolder();
}  // namespace orvex
