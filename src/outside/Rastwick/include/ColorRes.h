// CColorRes: a colour that is either a fixed value or a numbered entry of the theme's colour
// table. A linked colour follows the theme: its value is read at every use.
// Property text: "res:N" for a theme entry, "#RRGGBB" for a fixed colour, "" for no colour.
// FromString also reads "R,G,B" and a plain COLORREF number (decimal, or hexadecimal "0x...").
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CColorRes {
 public:
  CColorRes() = default;
  CColorRes(COLORREF color) : m_color(color), m_kind(Kind::Fixed) {}
  CColorRes& operator=(COLORREF color);

  // Links to theme entry `id`.
  CColorRes& FromID(int id);
  // FALSE, and no change, when the text is not a colour; "" empties the colour.
  BOOL FromString(const char* text);
  BOOL FromPropertyString(const char* text) { return FromString(text); }
  CString ToPropertyString() const;

  // The colour now (the theme entry's for a linked colour); black when empty.
  COLORREF GetColor() const;
  operator COLORREF() const { return GetColor(); }

  BOOL IsEmpty() const { return m_kind == Kind::Empty; }
  BOOL IsResource() const { return m_kind == Kind::Resource; }
  // The theme entry number, -1 when not linked.
  int GetID() const { return m_kind == Kind::Resource ? m_id : -1; }
  void Empty() { *this = CColorRes(); }
  // Same kind and same stored value (two links to one entry are the same).
  BOOL IsSame(const CColorRes& other) const;

 private:
  enum class Kind { Empty, Fixed, Resource };
  COLORREF m_color = 0;
  int m_id = -1;
  Kind m_kind = Kind::Empty;
};
