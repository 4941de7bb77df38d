// One value of a field: the stored text, its cached display text and two flags. The change
// flag says the display text must be computed again; the real-time flag says the value was
// last changed by a real-time push and nobody has cleared the mark yet.
// Numbers become text with 16 significant digits in general notation ("0.5", "1234", "1e+20",
// "1.5e-07"); text becomes a number by its leading decimal part (0 when there is none).
#pragma once

#include "platform/cstring.h"

class CFieldItem {
 public:
  CFieldItem() = default;
  CFieldItem(const CFieldItem& other) = default;
  // Moving takes the whole item, flags too: the array moves values this way when others are
  // inserted or removed around them, and each value keeps its display text and marks.
  CFieldItem(CFieldItem&& other) noexcept = default;
  CFieldItem& operator=(CFieldItem&& other) noexcept = default;
  // A new item given a text, as the field's array builds items it appends or inserts.
  CFieldItem(const char* text);
  ~CFieldItem() = default;

  // Copies the value only and marks it changed; display text and real-time flag stay.
  CFieldItem& operator=(const CFieldItem& other);
  // A text that differs from the value replaces it and marks it changed; an equal text keeps
  // the cached display text.
  CFieldItem& operator=(const CString& text);
  CFieldItem& operator=(const char* text);
  CFieldItem& operator=(long value);
  CFieldItem& operator=(int value);
  CFieldItem& operator=(double value);
  CFieldItem& operator=(float value);

  operator const char*() const { return m_strValue; }
  explicit operator int() const;
  explicit operator long() const;
  explicit operator double() const;
  explicit operator float() const;

  int IsChanged() const { return m_nChanged; }
  void SetChanged() { m_nChanged = 1; }
  const char* GetCachedValue() const { return m_strCached; }
  // Stores the display text and clears the change flag.
  void SetCachedValue(const char* text);
  int IsChangedReal() const { return m_nChangedReal; }
  void SetChangedReal(int changed) { m_nChangedReal = changed; }

  // Exchanges value, display text and change flag; the real-time flags stay in place, as they
  // belong to the positions a push wrote.
  void Swap(CFieldItem& other);

 private:
  CString m_strValue;
  CString m_strCached;
  int m_nChanged = 0;
  int m_nChangedReal = 0;
};
