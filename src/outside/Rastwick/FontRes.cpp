#include "FontRes.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "ResourceFactory.h"
#include "UtilFunc.h"
#include "platform/gdiobject.h"

namespace {

constexpr double kDpi = 96.0;
constexpr int kDefaultHeight = -12;  // 9 points

int PointsToHeight(double points) { return -static_cast<int>(std::lround(points * kDpi / 72.0)); }
double HeightToPoints(LONG height) { return std::fabs(static_cast<double>(height)) * 72.0 / kDpi; }

bool ParseInt(const CString& text, long& value) {
  CString t = text;
  t.Trim();
  const char* begin = t.c_str();
  const char* end = begin + t.GetLength();
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end && begin != end;
}

bool ParseDouble(const CString& text, double& value) {
  CString t = text;
  t.Trim();
  const char* begin = t.c_str();
  const char* end = begin + t.GetLength();
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end && begin != end && std::isfinite(value);
}

CString FormatPoints(double points) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, points);
  return error == std::errc() ? CString(buffer, static_cast<int>(end - buffer)) : CString("9");
}

void SetFace(LOGFONT& font, const char* face) {
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  // Cut at a character boundary: the face is UTF-8.
  std::size_t length = std::strlen(face);
  if (length >= LF_FACESIZE) {
    length = LF_FACESIZE - 1;
    while (length > 0 && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(font.lfFaceName, face, length);
}

}  // namespace

CFontRes::CFontRes() = default;
CFontRes::~CFontRes() = default;

CFontRes::CFontRes(const CFontRes& other)
    : m_kind(other.m_kind), m_id(other.m_id), m_font(other.m_font), m_zoom(other.m_zoom) {}

CFontRes& CFontRes::operator=(const CFontRes& other) {
  if (this == &other) return *this;
  m_kind = other.m_kind;
  m_id = other.m_id;
  m_font = other.m_font;
  m_zoom = other.m_zoom;
  DropCache();
  return *this;
}

void CFontRes::DropCache() const {
  m_cache.reset();
  m_cacheGeneration = -1;
}

void CFontRes::Empty() {
  m_kind = Kind::Empty;
  m_id = -1;
  m_font = LOGFONT{};
  DropCache();
}

CFontRes& CFontRes::FromID(int id) {
  m_kind = Kind::Resource;
  m_id = id;
  m_font = LOGFONT{};
  DropCache();
  return *this;
}

BOOL CFontRes::FromString(const char* text) {
  CString trimmed(text ? text : "");
  trimmed.Trim();
  if (trimmed.IsEmpty()) {
    Empty();
    return TRUE;
  }
  CStringArray parts;
  CUtilFunc::GetArgs(trimmed, parts, ',');
  if (parts.GetSize() < 3 || parts[0].IsEmpty()) return FALSE;
  long numbers[6] = {DEFAULT_CHARSET, 9, FW_NORMAL, 0, 0, 0};
  double points = 9;
  for (INT_PTR i = 1; i < parts.GetSize() && i <= 6; ++i) {
    if (parts[i].IsEmpty()) continue;  // missing fields keep their defaults
    if (i == 2 ? !ParseDouble(parts[i], points) : !ParseInt(parts[i], numbers[i - 1])) return FALSE;
  }
  if (points <= 0 || points > 1000) return FALSE;
  LOGFONT font{};
  CString face = parts[0];
  face.Trim();
  SetFace(font, face);
  font.lfCharSet = static_cast<BYTE>(numbers[0]);
  font.lfHeight = PointsToHeight(points);
  font.lfWeight = numbers[2] > 0 ? numbers[2] : FW_NORMAL;
  font.lfItalic = numbers[3] != 0;
  font.lfUnderline = numbers[4] != 0;
  font.lfStrikeOut = numbers[5] != 0;
  m_kind = Kind::Described;
  m_id = -1;
  m_font = font;
  DropCache();
  return TRUE;
}

BOOL CFontRes::FromPropertyString(const char* text) {
  CString t(text ? text : "");
  t.Trim();
  if (t.Left(4).CompareNoCase("res:") == 0) {
    long id = 0;
    if (!ParseInt(t.Mid(4), id) || id < 0) return FALSE;
    FromID(static_cast<int>(id));
    return TRUE;
  }
  return FromString(t);
}

CString CFontRes::ToPropertyString() const {
  if (m_kind == Kind::Empty) return CString();
  if (m_kind == Kind::Resource) return CString::Formatted("res:%d", m_id);
  return CString::Formatted("%s,%d,%s,%d,%d,%d,%d", m_font.lfFaceName, m_font.lfCharSet,
                            FormatPoints(HeightToPoints(m_font.lfHeight)).c_str(), static_cast<int>(m_font.lfWeight),
                            m_font.lfItalic ? 1 : 0, m_font.lfUnderline ? 1 : 0, m_font.lfStrikeOut ? 1 : 0);
}

BOOL CFontRes::FromLogFont(const LOGFONT* font) {
  if (!font) return FALSE;
  m_kind = Kind::Described;
  m_id = -1;
  m_font = *font;
  m_font.lfFaceName[LF_FACESIZE - 1] = '\0';
  // A cell height (positive) is taken as the character height; 0 means the default size.
  m_font.lfHeight = font->lfHeight == 0 ? kDefaultHeight : -std::abs(font->lfHeight);
  if (m_font.lfWeight <= 0) m_font.lfWeight = FW_NORMAL;
  DropCache();
  return TRUE;
}

BOOL CFontRes::GetZoomFont(CFontRes& out, int zoom) const {
  out = *this;
  out.m_zoom = zoom > 0 ? zoom : 100;
  out.DropCache();
  return !IsEmpty();
}

LOGFONT CFontRes::Designed() const {
  if (m_kind != Kind::Resource) return m_font;
  LOGFONT font{};
  CString face;
  int points = 9;
  int weight = FW_NORMAL;
  if (!CResourceFactory::GetFont(m_id, face, points, weight)) CResourceFactory::GetFont(0, face, points, weight);
  SetFace(font, face);
  font.lfHeight = PointsToHeight(points);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  return font;
}

BOOL CFontRes::GetLogFont(LOGFONT* font) const {
  if (!font || IsEmpty()) return FALSE;
  *font = Designed();
  font->lfHeight = -static_cast<LONG>(std::lround(std::fabs(static_cast<double>(font->lfHeight)) * m_zoom / 100.0));
  if (font->lfHeight == 0) font->lfHeight = -1;
  return TRUE;
}

int CFontRes::GetHeight() const {
  LOGFONT font;
  return GetLogFont(&font) ? -font.lfHeight : 0;
}

double CFontRes::GetPointSize() const { return IsEmpty() ? 0 : HeightToPoints(Designed().lfHeight); }

CString CFontRes::GetFaceName() const { return IsEmpty() ? CString() : CString(Designed().lfFaceName); }

CFont* CFontRes::GetFont() const {
  if (IsEmpty()) return nullptr;
  const int generation = CResourceFactory::GetThemeGeneration();
  if (m_cache && m_cacheGeneration == generation) return m_cache.get();
  LOGFONT font;
  GetLogFont(&font);
  auto made = std::make_unique<CFont>();
  if (!made->CreateFontIndirect(&font)) return nullptr;
  m_cache = std::move(made);
  m_cacheGeneration = generation;
  return m_cache.get();
}

CFontRes::operator HFONT() const {
  CFont* font = GetFont();
  return font ? static_cast<HFONT>(*font) : nullptr;
}
