// The Win32 file-system calls the system uses, on POSIX. Every path argument may mix "\\"
// and "/" (see path.h). Failures return FALSE / INVALID_HANDLE_VALUE / 0 and set the last error.
#pragma once

#include "platform/handle.h"
#include "platform/systime.h"
#include "platform/types.h"

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectory(LPCSTR path);  // the folder must be empty
BOOL DeleteFile(LPCSTR path);
// Fails with ERROR_ALREADY_EXISTS when the target exists, unless MOVEFILE_REPLACE_EXISTING.
BOOL MoveFile(LPCSTR existing, LPCSTR target);
BOOL MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags);
BOOL CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists);
DWORD GetFileAttributes(LPCSTR path);

// Files as kernel handles (closed with CloseHandle). Share modes are accepted and not enforced.
HANDLE CreateFile(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                  DWORD creationDisposition, DWORD flags, HANDLE templateFile);
struct OVERLAPPED;
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, OVERLAPPED* overlapped);
// The low 32 bits of the size; the high ones in *sizeHigh when given.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method);
BOOL FlushFileBuffers(HANDLE file);

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];  // longer names are cut at MAX_PATH - 1 bytes
  CHAR cAlternateFileName[14];
};
using WIN32_FIND_DATAA = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// Wildcards '*' and '?' in the last component; names sorted; "." and ".." included when they match.
HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data);
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);  // FALSE with ERROR_NO_MORE_FILES at the end
BOOL FindClose(HANDLE find);

// Buffer calls: the length copied without the NUL, or the size needed (with the NUL) when the
// buffer is too small.
DWORD GetTempPath(DWORD bufferLength, LPSTR buffer);  // ends with "/"
DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);
// 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size);
// A NULL value removes the variable.
BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value);

// The explicit 8-bit names, as code written against the "A" functions calls them.
inline BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes) { return CreateDirectory(path, attributes); }
inline BOOL RemoveDirectoryA(LPCSTR path) { return RemoveDirectory(path); }
inline BOOL DeleteFileA(LPCSTR path) { return DeleteFile(path); }
inline BOOL MoveFileA(LPCSTR existing, LPCSTR target) { return MoveFile(existing, target); }
inline BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags) { return MoveFileEx(existing, target, flags); }
inline BOOL CopyFileA(LPCSTR existing, LPCSTR target, BOOL failIfExists) { return CopyFile(existing, target, failIfExists); }
inline DWORD GetFileAttributesA(LPCSTR path) { return GetFileAttributes(path); }
inline HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                          DWORD flags, HANDLE templateFile) {
  return CreateFile(path, access, share, attributes, disposition, flags, templateFile);
}
inline HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATA data) { return FindFirstFile(pattern, data); }
inline BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATA data) { return FindNextFile(find, data); }
inline DWORD GetTempPathA(DWORD length, LPSTR buffer) { return GetTempPath(length, buffer); }
inline DWORD GetCurrentDirectoryA(DWORD length, LPSTR buffer) { return GetCurrentDirectory(length, buffer); }
inline BOOL SetCurrentDirectoryA(LPCSTR path) { return SetCurrentDirectory(path); }
inline DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) { return GetEnvironmentVariable(name, buffer, size); }
inline BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) { return SetEnvironmentVariable(name, value); }

namespace orvex {
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool CreateFolders(const char* path);
// Copies `text` into a caller's buffer with the Win32 length rules above.
DWORD CopyToBuffer(const char* text, std::size_t length, LPSTR buffer, DWORD bufferLength);
}  // namespace orvex
