// CKitChartCtrl ("Diviri.ChartCtrl.1"): a chart whose kind and look come from a template file
// (TemplateFile) and whose first series is rebuilt from bound fields on every data change: the
// "X-AXIS" field gives the labels, "Series1" to "Series5" the values.
#pragma once

#include <string>

#include "CtrlBindableBase.h"
#include "KitChart.h"

class IField;

class CKitChartCtrl : public CKitChartWnd, public CCtrlBindableBase {
 public:
  static constexpr int kItems = 6;

  CKitChartCtrl();
  ~CKitChartCtrl() override;

  virtual int getTemplateFile(std::u16string& out);
  virtual int setTemplateFile(const std::u16string& text);

  void InitTypeLibrary() override;
  BOOL Create(HWND parent, IFormCtrl* form, UINT id) override;
  void FindBindables() override;
  int Update() override;

 private:
  CString m_strTemplate;
  IField* m_fields[kItems] = {};
};
