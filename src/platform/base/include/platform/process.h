// Programs started the Win32 way, never through a shell: CreateProcess, ShellExecute(Ex) and
// WinExec split the command line into arguments themselves and start the program directly.
// A process HANDLE is signalled when the program ends; its exit code reads STILL_ACTIVE until
// then and 0..255 afterwards (an exit with -1 reads 255; a program ended by a signal reads 128
// plus the signal, or the code given to TerminateProcess). Programs carry no extension here:
// "Name.exe" runs "Name" when only that file exists. Show flags are kept for the shape.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/handle.h"
#include "platform/types.h"

struct STARTUPINFO {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFO = STARTUPINFO*;
#define STARTF_USESHOWWINDOW 0x00000001

// hProcess and hThread are two handles of the same process object; dwThreadId is the process id.
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Without an application name the program is the command line's first argument; an unquoted
// path with blanks is tried as Windows tries it ("a b/c.exe x" runs "a b/c.exe" when "a" is no
// program). `environment` must be NULL (the child inherits ours); the flags are ignored.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                   LPPROCESS_INFORMATION processInformation);
inline BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                           LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                           LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                           LPPROCESS_INFORMATION processInformation) {
  return CreateProcess(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
                       creationFlags, environment, currentDirectory, startupInfo, processInformation);
}
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// FALSE with ERROR_ACCESS_DENIED when the program has already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetProcessId(HANDLE process);
// Above 31 on success; otherwise 0, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_BAD_FORMAT.
UINT WinExec(LPCSTR commandLine, UINT showCommand);

// ShellExecute runs programs only (verb NULL, "" or "open"): a file that is no program gives
// SE_ERR_NOASSOC, as a file without an associated application does.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_DDEWAIT 0x00000100
#define SEE_MASK_NOASYNC 0x00000100
#define SEE_MASK_FLAG_NO_UI 0x00000400

struct SHELLEXECUTEINFO {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;  // above 32 on success, else an SE_ERR_ value
  void* lpIDList;
  LPCSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // with SEE_MASK_NOCLOSEPROCESS
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;

// `directory` is the program's working folder; the result is above 32 on success.
HINSTANCE ShellExecute(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
inline HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand) {
  return ShellExecute(owner, verb, file, parameters, directory, showCommand);
}
inline BOOL ShellExecuteExA(LPSHELLEXECUTEINFO info) { return ShellExecuteEx(info); }

namespace orvex {
// The arguments of a Windows command line: blanks separate, double quotes group (and are
// dropped), a backslash escapes a following quote; other backslashes stay as they are.
std::vector<CString> SplitCommandLine(const char* commandLine);
// One argument written so that SplitCommandLine gives it back whole: quoted when empty or when it
// holds a blank, a tab or a quote, with the backslashes before a quote doubled.
CString QuoteArgument(const char* argument);
// The program file that `path` names ("\\" and "/" alike; "Name.exe" may stand for "Name"), or ""
// when there is none.
CString FindProgramFile(const char* path);
// The program `name` (no folder in it) in a folder of PATH, or "" when none has it.
CString FindOnPath(const char* name);
// Runs a program found on PATH with its arguments (args[0] its name), never through a shell, and
// gives what it wrote to its standard output (at most 64 KiB). True when it ended with code 0
// within `timeoutMs`; one that runs longer is ended.
bool RunForOutput(const std::vector<CString>& args, int timeoutMs, CString* output);
}  // namespace orvex
