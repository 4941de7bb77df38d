#include "platform/fontalias.h"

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
