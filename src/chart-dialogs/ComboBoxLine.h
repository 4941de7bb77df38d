// The line-style and line-width drop-down lists of the chart dialogs: five owner-drawn items
// each, whose index is the stored value (the pen style 0 solid to 4 dash-dot-dot; the pen width
// in pixels). Both fill themselves when created or attached to a template's combo box.
#pragma once

#include "platform/combobox.h"

class CComboBoxLineBase : public CComboBox {
 public:
  // Adds the five items once (stopping when the list is out of room), field height 16 pixels.
  void Initialize();
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {}

 protected:
  explicit CComboBoxLineBase(const char* itemFormat) : m_pszItemFormat(itemFormat) {}
  int OnCreate(LPCREATESTRUCT cs) override;
  void PreSubclassWindow() override;

  BOOL m_bFilled = FALSE;

 private:
  const char* m_pszItemFormat;
};

class CComboBoxLineType : public CComboBoxLineBase {
 public:
  CComboBoxLineType() : CComboBoxLineBase("%d type") {}
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};

class CComboBoxLineWidth : public CComboBoxLineBase {
 public:
  CComboBoxLineWidth() : CComboBoxLineBase("%d pt") {}
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
};
