// Face names as the drawing code writes them (Windows and Korean names) mapped to the fonts
// installed here, in one table: Korean UI faces to NanumGothic, fixed faces to NanumGothicCoding,
// Latin UI faces to DejaVu Sans. Names the table does not know pass through to fontconfig.
#pragma once

#include <vector>

#include "platform/cstring.h"

// The family a LOGFONT face name is drawn with; the default UI family for an empty name.
CString ResolveFontFace(const char* face);
// True when the name is drawn with our shape glyphs instead of a font ("Marlett").
bool IsSymbolShapeFace(const char* face);

// Reads the font configuration and starts this thread's text engine (nothing the second time),
// for code about to lay out text: a form being opened.
void PrepareFonts();

// A face a font chooser offers.
struct FontFaceInfo {
  CString name;
  bool fixedPitch = false;
};
// The installed font families and the face names of the alias table whose family is installed,
// sorted without regard to case, each name once.
std::vector<FontFaceInfo> ListFontFaces();
