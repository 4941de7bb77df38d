#include "ParserIni.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"
#include "platform/path.h"

namespace {

// The file's text as UTF-8.
CString DecodeText(const std::string& bytes) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return CString(bytes.substr(3));
  if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
    const bool bigEndian = bytes[0] == '\xFE';
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
      const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
      text.push_back(static_cast<char16_t>(lo | hi << 8));
    }
    return CString::FromUtf16(text);
  }
  if (orvex::IsValidUtf8(bytes)) return CString(bytes);
  return orvex::CodePageToUtf8(bytes);
}

bool IsSectionLine(const CString& trimmed) {
  return trimmed.GetLength() >= 2 && trimmed[0] == '[' && trimmed[trimmed.GetLength() - 1] == ']';
}

}  // namespace

BOOL CParserIni::Open(const char* path) {
  m_sections.clear();
  m_open = false;
  std::ifstream in(orvex::path::Normalize(path ? path : "").c_str(), std::ios::binary);
  if (!in) return FALSE;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const CString text = DecodeText(bytes);

  Section* current = nullptr;
  int start = 0;
  while (start >= 0 && start <= text.GetLength()) {
    const int end = text.Find('\n', start);
    CString line = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    start = end < 0 ? -1 : end + 1;
    line.TrimRight("\r");
    CString trimmed = line;
    trimmed.Trim();
    if (trimmed.IsEmpty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (IsSectionLine(trimmed)) {
      CString name = trimmed.Mid(1, trimmed.GetLength() - 2);
      name.Trim();
      current = Find(name);
      if (!current) {
        m_sections.push_back(Section{name, {}});
        current = &m_sections.back();
      }
      continue;
    }
    if (current) current->lines.push_back(line);
  }
  m_open = true;
  return TRUE;
}

CParserIni::Section* CParserIni::Find(const CString& name) {
  for (Section& section : m_sections)
    if (section.name.CompareNoCase(name) == 0) return &section;
  return nullptr;
}

const CParserIni::Section* CParserIni::Find(const CString& name) const {
  return const_cast<CParserIni*>(this)->Find(name);
}

int CParserIni::GetSectionNames(CStringArray& out) const {
  for (const Section& section : m_sections) out.Add(section.name);
  return static_cast<int>(m_sections.size());
}

int CParserIni::GetKeyLines(const char* section, CStringArray& out) const {
  const Section* found = Find(CString(section));
  if (!found) return 0;
  for (const CString& line : found->lines) out.Add(line);
  return static_cast<int>(found->lines.size());
}
