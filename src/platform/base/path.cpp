#include "platform/path.h"

#include <string>

namespace orvex::path {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string_view Text(const char* s) { return s ? std::string_view(s) : std::string_view(); }

std::size_t LastSeparator(std::string_view s) {
  const std::size_t slash = s.find_last_of("/\\");
  return slash;
}

bool HasDrivePrefix(std::string_view s) {
  if (s.size() < 2 || s[1] != ':') return false;
  const char c = s[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

CString Normalize(const char* path) {
  const std::string_view in = Text(path);
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  // A leading pair of separators names a network share: keep it doubled.
  if (in.size() >= 2 && IsSeparator(in[0]) && IsSeparator(in[1])) {
    out = "//";
    i = 2;
    while (i < in.size() && IsSeparator(in[i])) ++i;
  }
  for (; i < in.size(); ++i) {
    if (!IsSeparator(in[i])) {
      out += in[i];
    } else if (out.empty() || out.back() != '/') {
      out += '/';
    }
  }
  return CString(std::move(out));
}

CString Join(const char* folder, const char* name) {
  const std::string_view a = Text(folder);
  const std::string_view b = Text(name);
  if (a.empty()) return Normalize(name);
  if (b.empty()) return Normalize(folder);
  std::string joined(a);
  joined += '/';
  joined += b;
  return Normalize(joined.c_str());
}

CString FileName(const char* path) {
  const std::string_view s = Text(path);
  const std::size_t slash = LastSeparator(s);
  return CString(slash == std::string_view::npos ? s : s.substr(slash + 1));
}

CString Folder(const char* path) {
  const CString normal = Normalize(path);
  const std::string_view s = normal.view();
  const std::size_t slash = s.rfind('/');
  if (slash == std::string_view::npos) return CString();
  if (slash == 0) return CString("/");
  if (slash == 1 && s.substr(0, 2) == "//") return CString("//");
  return CString(s.substr(0, slash));
}

CString Extension(const char* path) {
  const CString name = FileName(path);
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot);
}

CString FileTitle(const char* path) {
  const CString name = FileName(path);
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

bool IsAbsolute(const char* path) {
  const std::string_view s = Text(path);
  return !s.empty() && IsSeparator(s[0]);
}

bool IsConfinedName(const char* name, NameRule rule) {
  const std::string_view s = Text(name);
  if (s.empty() || IsSeparator(s[0]) || HasDrivePrefix(s)) return false;
  if (rule == NameRule::BareFileName) {
    return s.find_first_of("/\\") == std::string_view::npos && s != "." && s != "..";
  }
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = s.size();
    if (s.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool ConfinedJoin(const char* folder, const char* name, NameRule rule, CString& full) {
  full.Empty();
  if (!IsConfinedName(name, rule)) return false;
  full = Join(folder, name);
  return true;
}

}  // namespace orvex::path
