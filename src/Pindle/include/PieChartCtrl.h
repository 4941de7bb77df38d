// CPieChartCtrl ("Diviri.PieChartCtrl.1"): the pie chart of a form. Slices come from the bound
// "Text" and "Value" fields when the data source updates; in the designer five sample slices
// show what the chart looks like.
#pragma once

#include <string>

#include "CtrlBindableBase.h"
#include "PieChartWnd.h"

class IField;

class CPieChartCtrl : public CPieChartWnd, public CCtrlBindableBase {
 public:
  CPieChartCtrl();
  ~CPieChartCtrl() override;

  virtual int getText(std::u16string& out);
  virtual int setText(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;

 private:
  CString m_strTitle = "Title";
  IField* m_pTextField = nullptr;
  IField* m_pValueField = nullptr;
};
