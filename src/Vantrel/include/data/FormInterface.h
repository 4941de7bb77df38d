// CFormInterface: one data request of a chart sheet (element REQUEST). It owns the data set the
// sheet's graphs read, names the form fields that fill it (CODEVAR, DATEVAR ... by their full
// names) and the period of its bars (TERMTYPE, TICK). The sheet creates, copies and deletes it.
#pragma once

#include "PropertyObject.h"
#include "platform/xmlnode.h"

class CDataSet;
class CShChart;
class IFormCtrl;

class CFormInterface : public CPropertyObject {
 public:
  CFormInterface();
  ~CFormInterface() override;

  void InitProperty() override;
  // Ties the request to the chart's form and the chart; node is the REQUEST element being read
  // (or null). In the form designer the request shows the sample prices "table.csv".
  int Init(IFormCtrl* form, orvex::XmlNode node, CShChart* chart);
  // Full reload from the bound fields; TRUE when a bound field had changed.
  virtual int UpdateFromFields();
  // Incremental update after a real-time push; TRUE when anything changed.
  virtual int UpdateRealTime(int full);
  int CanUpdateRealTime() { return 1; }
  // Becomes a copy of the other request: its bindings, its data and its properties.
  void CopyFrom(CFormInterface* other);
  // The instrument code: the first value of the code field, else the stored code.
  CString GetCode();
  // The data source of the code field: the field name up to its first ".".
  CString GetReqCode();

  CDataSet* GetDataSet() const { return m_pDataSet; }
  // The request takes the data set over (the old one is deleted); null leaves it without data.
  void SetDataSet(CDataSet* data);
  int GetTermType() const { return m_nTermType; }
  int GetTick() const { return m_nTick; }
  double GetPriceUnit() const { return m_dPriceUnit; }
  IFormCtrl* GetForm() const { return m_pForm; }

  CString GetPropDefData();
  void SetPropDefData(const CString& text);
  CString GetPropLogData();
  void SetPropLogData(const CString& text);
  CString GetPropTermType();
  void SetPropTermType(const CString& text);
  CString GetPropTick();
  void SetPropTick(const CString& text);
  CString GetPropPriceMultiplier();
  void SetPropPriceMultiplier(const CString& text);
  CString GetPropPriceUnit();
  void SetPropPriceUnit(const CString& text);
  void SetPropCodeVar(const CString& text) { m_strCodeVar = text; }
  void SetPropDateVar(const CString& text) { m_strDateVar = text; }
  void SetPropTimeVar(const CString& text) { m_strTimeVar = text; }
  void SetPropOpenVar(const CString& text) { m_strOpenVar = text; }
  void SetPropHighVar(const CString& text) { m_strHighVar = text; }
  void SetPropLowVar(const CString& text) { m_strLowVar = text; }
  void SetPropCloseVar(const CString& text) { m_strCloseVar = text; }
  void SetPropVolVar(const CString& text) { m_strVolVar = text; }
  void SetPropMoneyVar(const CString& text) { m_strMoneyVar = text; }
  void SetPropPrevCloseVar(const CString& text) { m_strPrevCloseVar = text; }

 private:
  CString m_strDefData;
  CString m_strLogData;
  IFormCtrl* m_pForm = nullptr;
  CDataSet* m_pDataSet = nullptr;
  CShChart* m_pChart = nullptr;
  CString m_strCodeVar, m_strDateVar, m_strTimeVar, m_strOpenVar, m_strHighVar, m_strLowVar, m_strCloseVar,
      m_strVolVar, m_strMoneyVar, m_strPrevCloseVar;
  CString m_strCode;
  int m_nTermType = -1;
  int m_nTick = 1;
  double m_dPriceMultiplier = 1.0;
  double m_dPriceUnit = 0.01;
};
