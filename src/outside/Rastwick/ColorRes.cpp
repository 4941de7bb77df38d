#include "ColorRes.h"

#include <charconv>
#include <string_view>

#include "ResourceFactory.h"

namespace {

// Whole text as a number in the base; false for anything else (signs, blanks, overflow).
bool ParseNumber(std::string_view text, int base, unsigned long& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if ((text[i] | 0x20) != prefix[i]) return false;
  return true;
}

bool ParseTriple(std::string_view text, COLORREF& color) {
  unsigned long parts[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',');
    if ((i < 2) != (comma != std::string_view::npos)) return false;
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!ParseNumber(part, 10, parts[i]) || parts[i] > 255) return false;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  color = RGB(parts[0], parts[1], parts[2]);
  return true;
}

}  // namespace

CColorRes& CColorRes::operator=(COLORREF color) {
  *this = CColorRes(color);
  return *this;
}

CColorRes& CColorRes::FromID(int id) {
  m_kind = Kind::Resource;
  m_id = id;
  m_color = 0;
  return *this;
}

BOOL CColorRes::FromString(const char* text) {
  CString trimmed(text ? text : "");
  trimmed.Trim();
  const std::string_view t = trimmed.view();
  unsigned long value = 0;
  if (t.empty()) {
    Empty();
    return TRUE;
  }
  if (StartsNoCase(t, "res:")) {
    if (!ParseNumber(t.substr(4), 10, value) || value > 0x7FFFFFFF) return FALSE;
    FromID(static_cast<int>(value));
    return TRUE;
  }
  if (t[0] == '#') {
    if (t.size() != 7 || !ParseNumber(t.substr(1), 16, value)) return FALSE;
    *this = RGB(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
    return TRUE;
  }
  COLORREF color = 0;
  if (t.find(',') != std::string_view::npos) {
    if (!ParseTriple(t, color)) return FALSE;
    *this = color;
    return TRUE;
  }
  const bool hex = StartsNoCase(t, "0x");
  if (!ParseNumber(hex ? t.substr(2) : t, hex ? 16 : 10, value) || value > 0xFFFFFF) return FALSE;
  *this = static_cast<COLORREF>(value);
  return TRUE;
}

CString CColorRes::ToPropertyString() const {
  switch (m_kind) {
    case Kind::Empty:
      return CString();
    case Kind::Resource:
      return CString::Formatted("res:%d", m_id);
    case Kind::Fixed:
      break;
  }
  return CString::Formatted("#%02X%02X%02X", GetRValue(m_color), GetGValue(m_color), GetBValue(m_color));
}

COLORREF CColorRes::GetColor() const {
  if (m_kind == Kind::Resource) return CResourceFactory::GetColor(m_id);
  return m_color;
}

BOOL CColorRes::IsSame(const CColorRes& other) const {
  if (m_kind != other.m_kind) return FALSE;
  if (m_kind == Kind::Resource) return m_id == other.m_id;
  return m_kind == Kind::Empty || m_color == other.m_color;
}
