#include "platform/profile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/error.h"
#include "platform/fileapi.h"
#include "platform/path.h"
#include "platform/savefile.h"

namespace {

// Values may hold any text; line breaks and backslashes are escaped so a value can never
// start a new line (and with it a new section or entry).
CString Escape(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

CString Unescape(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.GetLength()) {
      out += c;
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : (next == 'r' ? '\r' : next);
  }
  return out;
}

bool HasLineBreak(const char* text) { return std::string_view(text).find_first_of("\r\n") != std::string_view::npos; }

bool ValidSection(LPCSTR section) { return section && *section && !HasLineBreak(section) && !std::strchr(section, ']'); }

bool ValidEntry(LPCSTR entry) { return entry && *entry && !HasLineBreak(entry) && !std::strchr(entry, '=') && *entry != '['; }

}  // namespace

CProfileStore::CProfileStore(LPCSTR appName) : m_path(DefaultPath(appName)) {}

CProfileStore::CProfileStore(LPCSTR, LPCSTR filePath) : m_path(orvex::path::Normalize(filePath)) {}

CString CProfileStore::DefaultPath(LPCSTR appName) {
  const CString file = CString(appName) + ".ini";
  if (!orvex::path::IsConfinedName(file, orvex::path::NameRule::BareFileName)) return CString();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  CString folder;
  if (config && *config) {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return CString();
    folder = orvex::path::Join(home, ".config");
  }
  return orvex::path::Join(orvex::path::Join(folder, "orvex"), file);
}

void CProfileStore::LoadOnce() {
  if (m_loaded) return;
  m_loaded = true;
  if (m_path.IsEmpty()) return;
  std::ifstream in(m_path.GetString(), std::ios::binary);
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      current = close == std::string::npos ? nullptr : &m_sections[CString(line.substr(1, close - 1))];
      continue;
    }
    const std::size_t equals = line.find('=');
    if (current && equals != std::string::npos) {
      (*current)[CString(line.substr(0, equals))] = Unescape(CString(line.substr(equals + 1)));
    }
  }
}

bool CProfileStore::Save() const {
  if (m_path.IsEmpty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  if (!orvex::CreateFolders(orvex::path::Folder(m_path))) return false;
  std::ostringstream text;
  for (const auto& [name, entries] : m_sections) {
    text << '[' << name.str() << "]\n";
    for (const auto& [key, value] : entries) text << key.str() << '=' << Escape(value).str() << '\n';
  }
  const std::string data = text.str();
  CSaveFile file;
  const bool saved = file.Open(m_path) && file.Write(data.data(), static_cast<UINT>(data.size())) && file.Commit();
  if (!saved) SetLastError(orvex::ErrnoToWin32Error(file.GetErrno()));
  return saved;
}

CString CProfileStore::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) {
  std::lock_guard<std::mutex> guard(m_lock);
  LoadOnce();
  const auto found = m_sections.find(CString(section));
  if (found != m_sections.end() && entry) {
    const auto value = found->second.find(CString(entry));
    if (value != found->second.end()) return value->second;
  }
  return CString(defaultValue);
}

UINT CProfileStore::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
  const CString text = GetProfileString(section, entry, nullptr);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (text.IsEmpty() || end == text.GetString()) return static_cast<UINT>(defaultValue);
  return static_cast<UINT>(value);
}

BOOL CProfileStore::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value) {
  if (!ValidSection(section) || (entry && !ValidEntry(entry))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  LoadOnce();
  if (!entry) {
    m_sections.erase(CString(section));
  } else if (!value) {
    const auto found = m_sections.find(CString(section));
    if (found != m_sections.end()) found->second.erase(CString(entry));
  } else {
    m_sections[CString(section)][CString(entry)] = value;
  }
  return Save() ? TRUE : FALSE;
}

BOOL CProfileStore::WriteProfileInt(LPCSTR section, LPCSTR entry, int value) {
  return WriteProfileString(section, entry, CString::Formatted("%d", value));
}
