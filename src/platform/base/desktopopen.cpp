#include "platform/desktopopen.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/process.h"

namespace orvex {

namespace {

// The desktop's tools answer from files on the disk; a desktop that hangs them is not waited for.
constexpr int kAnswerMs = 5000;

bool IsMediaType(const char* type) {
  if (!type || !*type) return false;
  for (const char* c = type; *c; ++c)
    if (!std::isalnum(static_cast<unsigned char>(*c)) && !std::strchr("./+-_", *c)) return false;
  return std::strchr(type, '/') != nullptr;
}

}  // namespace

CString DesktopHandlerFor(const char* mimeType) {
  if (!IsMediaType(mimeType)) return CString();
  CString answer;
  if (!RunForOutput({"xdg-mime", "query", "default", mimeType}, kAnswerMs, &answer)) return CString();
  const int end = answer.FindOneOf("\r\n");
  if (end >= 0) answer = answer.Left(end);
  answer.Trim();
  return answer.GetLength() > 8 && answer.Right(8) == ".desktop" ? answer : CString();
}

HANDLE OpenInDesktop(const char* path) {
  const CString opener = FindOnPath("xdg-open");
  if (opener.IsEmpty() || !path || !*path) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  CString line = "xdg-open " + QuoteArgument(path);
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(opener, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

CString DesktopOpenError(DWORD exitCode) {
  switch (exitCode) {
    case 0: return CString();
    case 1: return "the desktop's opener did not understand its command";
    case 2: return "the file is not there";
    case 3: return "the desktop has no program that opens it";
    case 4: return "the program could not open it";
  }
  CString text;
  text.Format("the desktop's opener ended with code %lu", static_cast<unsigned long>(exitCode));
  return text;
}

}  // namespace orvex
