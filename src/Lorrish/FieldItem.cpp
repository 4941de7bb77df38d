#include "FieldItem.h"

#include <utility>

#include "NumberText.h"

CFieldItem::CFieldItem(const char* text) { *this = text; }

CFieldItem& CFieldItem::operator=(const CFieldItem& other) {
  if (this != &other) m_strValue = other.m_strValue;
  m_nChanged = 1;
  return *this;
}

CFieldItem& CFieldItem::operator=(const CString& text) { return *this = text.GetString(); }

CFieldItem& CFieldItem::operator=(const char* text) {
  if (!text) text = "";
  if (m_strValue == text) return *this;
  m_strValue = text;
  m_nChanged = 1;
  return *this;
}

CFieldItem& CFieldItem::operator=(long value) { return *this = lorrish::LongToText(value); }
CFieldItem& CFieldItem::operator=(int value) { return *this = lorrish::LongToText(value); }
CFieldItem& CFieldItem::operator=(double value) { return *this = lorrish::DoubleToText(value); }
CFieldItem& CFieldItem::operator=(float value) { return *this = lorrish::DoubleToText(value); }

CFieldItem::operator int() const { return static_cast<int>(lorrish::TextToLong(m_strValue)); }
CFieldItem::operator long() const { return lorrish::TextToLong(m_strValue); }
CFieldItem::operator double() const { return lorrish::TextToDouble(m_strValue); }
CFieldItem::operator float() const { return static_cast<float>(lorrish::TextToDouble(m_strValue)); }

void CFieldItem::SetCachedValue(const char* text) {
  m_strCached = text ? text : "";
  m_nChanged = 0;
}

void CFieldItem::Swap(CFieldItem& other) {
  std::swap(m_strValue, other.m_strValue);
  std::swap(m_strCached, other.m_strCached);
  std::swap(m_nChanged, other.m_nChanged);
}
