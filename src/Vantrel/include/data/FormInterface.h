// CFormInterface: one data request of a chart sheet (element REQUEST). It owns the data set the
// sheet's graphs read and fills it from the form fields its binding texts name (CODEVAR, DATEVAR
// ... by their full names "source.record.field"): all of a changed field when the data sources
// report new data, only the newest bars on a real-time push. It also loads price CSV, DAT files
// and the local price database on command. The sheet creates, copies and deletes it.
#pragma once

#include "PropertyObject.h"
#include "data/Series.h"
#include "platform/array.h"
#include "platform/xmlnode.h"

class CDataSet;
class CShChart;
class IFeedwell;
class IField;
class IFormCtrl;
struct sqlite3;

class CFormInterface : public CPropertyObject {
 public:
  // The bound series, in the order of their binding properties.
  enum Binding { CODE, DATE, TIME, OPEN, HIGH, LOW, CLOSE, VOL, MONEY, PREVCLOSE, BINDING_COUNT };

  CFormInterface();
  ~CFormInterface() override;

  void InitProperty() override;
  // Ties the request to the chart's form and the chart; node is the REQUEST element being read
  // (or null). In the form designer the request shows the sample prices "table.csv".
  int Init(IFormCtrl* form, orvex::XmlNode node, CShChart* chart);
  // Full reload of every bound field that changed; TRUE when one had.
  virtual int UpdateFromFields();
  // Incremental update after a real-time push; TRUE when anything changed.
  virtual int UpdateRealTime(int unused);
  int CanUpdateRealTime() { return 1; }
  // One series from its field after a push: the newest bar replaced, new bars inserted at the
  // front, or the series cut to a shorter field and reloaded. TRUE when the field had changed.
  int UpdateSeries(IField* field, CSeries& series, double multiplier);
  // The field a binding text names, marked changed; null when the form has no such field.
  IField* ResolveField(const CString& text);
  // Becomes a copy of the other request: its data, its code and its bindings.
  void CopyFrom(CFormInterface* other);
  // The instrument code: the first value of the code field, else the last one known.
  CString GetCode();
  // The code text handed to order parameters (nothing sets it yet).
  const CString& GetOrderCode() const { return m_strOrderCode; }
  // The data source of the code field: its full name up to the first ".".
  CString GetReqCode();

  BOOL LoadDataFromCSV(const char* path);
  BOOL LoadDataFromDAT(const char* path);
  BOOL SaveDataToCSV(const char* path);
  void LoadDataFromDB(const char* table, const char* code, int lastDate, int limit, double multiplier);
  BOOL OpenDB();
  void CloseDB();

  CDataSet* GetDataSet() const { return m_pDataSet; }
  // The request takes the data set over (the old one is deleted); null leaves it without data.
  void SetDataSet(CDataSet* data);
  int GetTermType() const { return m_nTermType; }
  int GetTick() const { return m_nTick; }
  double GetPriceUnit() const { return m_dPriceUnit; }
  double GetPriceMultiplier() const { return m_dPriceMultiplier; }
  IFormCtrl* GetForm() const { return m_pForm; }
  IField* GetField(Binding which) const { return m_pField[which]; }
  const CString& GetBindingText(Binding which) const { return m_strVar[which]; }
  // Forgets every field of a data source that is going away.
  void ReleaseSource(IFeedwell* source);
  // The sample file the designer shows, or DEFDATA; empty for none.
  CString GetDefaultDataFile() const;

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
  void SetPropCodeVar(const CString& text) { Bind(CODE, text); }
  void SetPropDateVar(const CString& text) { Bind(DATE, text); }
  void SetPropTimeVar(const CString& text) { Bind(TIME, text); }
  void SetPropOpenVar(const CString& text) { Bind(OPEN, text); }
  void SetPropHighVar(const CString& text) { Bind(HIGH, text); }
  void SetPropLowVar(const CString& text) { Bind(LOW, text); }
  void SetPropCloseVar(const CString& text) { Bind(CLOSE, text); }
  void SetPropVolVar(const CString& text) { Bind(VOL, text); }
  void SetPropMoneyVar(const CString& text) { Bind(MONEY, text); }
  void SetPropPrevCloseVar(const CString& text) { Bind(PREVCLOSE, text); }
  void SetPropUpdateFormVar(const CString& text);
  void SetPropLoadFromCSV(const CString& text) { LoadDataFromCSV(text); }
  void SetPropLoadFromDAT(const CString& text) { LoadDataFromDAT(text); }

 private:
  void Bind(Binding which, const CString& text);
  // The series a binding fills and whether prices scale it; null for CODE and PREVCLOSE.
  CSeries* Series(Binding which) const;
  double Multiplier(Binding which) const;
  // Writes the data set to the LOGDATA file inside the data folder's Chart folder.
  void WriteLog();
  // A push changed the `newest` bars (-1: any bar).
  void Touched(int newest);

  CString m_strDefData;
  CString m_strLogData;
  IFormCtrl* m_pForm = nullptr;
  CDataSet* m_pDataSet = nullptr;
  CShChart* m_pChart = nullptr;
  CString m_strVar[BINDING_COUNT];
  IField* m_pField[BINDING_COUNT] = {};
  sqlite3* m_pDB = nullptr;
  CString m_strCode;
  CString m_strOrderCode;
  int m_nTermType = -1;
  int m_nTick = 1;
  double m_dPriceMultiplier = 1.0;
  double m_dPriceUnit = 0.01;
  // The designer's sample file: shown, never written back as DEFDATA.
  CString m_strSampleData;
  int m_nPushChanged = 0;
};
