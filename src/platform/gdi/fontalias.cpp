#include "platform/fontalias.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kUiFamily = "NanumGothic";
constexpr const char* kFixedFamily = "NanumGothicCoding";
constexpr const char* kLatinFamily = "DejaVu Sans";
constexpr const char* kSerifFamily = "DejaVu Serif";
constexpr const char* kKoreanSerifFamily = "NanumMyeongjo";

struct Alias {
  const char* face;
  const char* family;
};

// Faces the drawing code and its saved layouts name, by what they look like.
constexpr Alias kAliases[] = {
    // Korean UI faces and the Windows dialog faces that stand for them on a Korean system
    {"굴림", kUiFamily}, {"Gulim", kUiFamily}, {"새굴림", kUiFamily}, {"New Gulim", kUiFamily},
    {"돋움", kUiFamily}, {"Dotum", kUiFamily}, {"맑은 고딕", kUiFamily}, {"Malgun Gothic", kUiFamily},
    {"System", kUiFamily}, {"MS Shell Dlg", kUiFamily}, {"MS Shell Dlg 2", kUiFamily},
    // Korean serif faces
    {"바탕", kKoreanSerifFamily}, {"Batang", kKoreanSerifFamily}, {"궁서", kKoreanSerifFamily},
    {"Gungsuh", kKoreanSerifFamily},
    // fixed-pitch faces
    {"굴림체", kFixedFamily}, {"GulimChe", kFixedFamily}, {"돋움체", kFixedFamily}, {"DotumChe", kFixedFamily},
    {"바탕체", kFixedFamily}, {"BatangChe", kFixedFamily}, {"궁서체", kFixedFamily}, {"GungsuhChe", kFixedFamily},
    {"Fixedsys", kFixedFamily}, {"Terminal", kFixedFamily}, {"Courier", kFixedFamily},
    {"Courier New", kFixedFamily}, {"Consolas", kFixedFamily}, {"Lucida Console", kFixedFamily},
    // Latin UI faces
    {"Arial", kLatinFamily}, {"Arial Narrow", kLatinFamily}, {"Tahoma", kLatinFamily}, {"Verdana", kLatinFamily},
    {"MS Sans Serif", kLatinFamily}, {"Microsoft Sans Serif", kLatinFamily}, {"Segoe UI", kLatinFamily},
    {"Helvetica", kLatinFamily}, {"Trebuchet MS", kLatinFamily}, {"Calibri", kLatinFamily},
    {"Small Fonts", kLatinFamily},
    // Latin serif faces
    {"Times New Roman", kSerifFamily}, {"MS Serif", kSerifFamily}, {"Georgia", kSerifFamily},
};

}  // namespace

CString ResolveFontFace(const char* face) {
  if (!face || !*face) return kUiFamily;
  for (const Alias& alias : kAliases) {
    if (strcasecmp(alias.face, face) == 0) return alias.family;
  }
  return face;
}

bool IsSymbolShapeFace(const char* face) { return face && strcasecmp(face, "Marlett") == 0; }

std::vector<FontFaceInfo> ListFontFaces() {
  std::vector<FontFaceInfo> faces;
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  for (int i = 0; i < count; ++i)
    faces.push_back(FontFaceInfo{pango_font_family_get_name(families[i]), pango_font_family_is_monospace(families[i]) != 0});
  g_free(families);
  auto installed = [&](const char* family) -> const FontFaceInfo* {
    for (const FontFaceInfo& f : faces)
      if (strcasecmp(f.name.GetString(), family) == 0) return &f;
    return nullptr;
  };
  std::vector<FontFaceInfo> aliases;
  for (const Alias& alias : kAliases)
    if (const FontFaceInfo* target = installed(alias.family)) aliases.push_back(FontFaceInfo{alias.face, target->fixedPitch});
  faces.insert(faces.end(), aliases.begin(), aliases.end());
  auto less = [](const FontFaceInfo& a, const FontFaceInfo& b) { return strcasecmp(a.name.GetString(), b.name.GetString()) < 0; };
  std::stable_sort(faces.begin(), faces.end(), less);
  faces.erase(std::unique(faces.begin(), faces.end(),
                          [](const FontFaceInfo& a, const FontFaceInfo& b) {
                            return strcasecmp(a.name.GetString(), b.name.GetString()) == 0;
                          }),
              faces.end());
  return faces;
}
