// CFontRes: a font that is either a numbered theme font or a described one, at a zoom.
// Property text: "res:N" for a theme font, else "face,charset,size,weight,italic,underline,
// strikeout" with the size in points (decimals allowed: 10.5), as FromString reads it.
// The zoom is view state (the form's zoom): it scales the drawn font and is not part of the
// property text. The CFont is made on first use and remade after a theme change.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/gdiapi.h"
#include "platform/types.h"

class CFont;

class CFontRes {
 public:
  CFontRes();
  CFontRes(const CFontRes& other);
  CFontRes& operator=(const CFontRes& other);
  ~CFontRes();

  // Links to theme font `id` (0 the UI font, 1 bold, 2 big, 3 small).
  CFontRes& FromID(int id);
  // FALSE, and no change, for text that is no font; "" empties the font.
  BOOL FromString(const char* text);
  BOOL FromPropertyString(const char* text);
  CString ToPropertyString() const;
  BOOL FromLogFont(const LOGFONT* font);
  BOOL FromLogFont(const LOGFONT& font) { return FromLogFont(&font); }

  // `out` becomes this font drawn at `zoom` percent (100 = as designed).
  BOOL GetZoomFont(CFontRes& out, int zoom) const;
  int GetZoom() const { return m_zoom; }

  // The font as drawn (zoom applied); FALSE when empty.
  BOOL GetLogFont(LOGFONT* font) const;
  // Character height in pixels at the zoom (0 when empty), and the designed size in points.
  int GetHeight() const;
  double GetPointSize() const;
  CString GetFaceName() const;

  // The drawing object; null when empty. Owned by this CFontRes.
  CFont* GetFont() const;
  operator HFONT() const;

  BOOL IsEmpty() const { return m_kind == Kind::Empty; }
  BOOL IsResource() const { return m_kind == Kind::Resource; }
  int GetID() const { return m_kind == Kind::Resource ? m_id : -1; }
  void Empty();

 private:
  enum class Kind { Empty, Described, Resource };
  // The designed font (zoom not applied); for a theme font, the current theme's entry.
  LOGFONT Designed() const;
  void DropCache() const;

  Kind m_kind = Kind::Empty;
  int m_id = -1;
  LOGFONT m_font{};  // for described fonts: lfHeight is the negative character height at 96 dpi
  int m_zoom = 100;
  mutable std::unique_ptr<CFont> m_cache;
  mutable int m_cacheGeneration = -1;
};
