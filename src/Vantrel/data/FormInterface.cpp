#include "data/FormInterface.h"

#include <cstdlib>

#include "ChartMath.h"
#include "IScript.h"
#include "api/FormCtrl.h"
#include "data/DataSet.h"

CFormInterface::CFormInterface() : m_pDataSet(new CDataSet) {
  SetName("REQUEST");
  InitProperty();
}

CFormInterface::~CFormInterface() { delete m_pDataSet; }

void CFormInterface::InitProperty() {
  AppendProperty(PROP_TEXT, "DEFDATA", &CFormInterface::GetPropDefData, &CFormInterface::SetPropDefData);
  AppendProperty(PROP_TEXT, "LOGDATA", &CFormInterface::GetPropLogData, &CFormInterface::SetPropLogData);
  AppendProperty(PROP_INT, "TERMTYPE", &CFormInterface::GetPropTermType, &CFormInterface::SetPropTermType);
  AppendProperty(PROP_INT, "TICK", &CFormInterface::GetPropTick, &CFormInterface::SetPropTick);
  AppendProperty(PROP_FIELD, "CODEVAR", "", &CFormInterface::SetPropCodeVar);
  AppendProperty(PROP_FIELD, "DATEVAR", "", &CFormInterface::SetPropDateVar);
  AppendProperty(PROP_FIELD, "TIMEVAR", "", &CFormInterface::SetPropTimeVar);
  AppendProperty(PROP_FIELD, "OPENVAR", "", &CFormInterface::SetPropOpenVar);
  AppendProperty(PROP_FIELD, "HIGHVAR", "", &CFormInterface::SetPropHighVar);
  AppendProperty(PROP_FIELD, "LOWVAR", "", &CFormInterface::SetPropLowVar);
  AppendProperty(PROP_FIELD, "CLOSEVAR", "", &CFormInterface::SetPropCloseVar);
  AppendProperty(PROP_FIELD, "VOLVAR", "", &CFormInterface::SetPropVolVar);
  AppendProperty(PROP_FIELD, "MONEYVAR", "", &CFormInterface::SetPropMoneyVar);
  AppendProperty(PROP_FIELD, "PREVCLOSEVAR", "", &CFormInterface::SetPropPrevCloseVar);
  AppendProperty(PROP_REAL, "PRICEMULTIPLIER", &CFormInterface::GetPropPriceMultiplier,
                 &CFormInterface::SetPropPriceMultiplier);
  AppendProperty(PROP_REAL, "PRICEUNIT", &CFormInterface::GetPropPriceUnit, &CFormInterface::SetPropPriceUnit);
}

int CFormInterface::Init(IFormCtrl* form, orvex::XmlNode, CShChart* chart) {
  m_pForm = form;
  m_pChart = chart;
  IScript* script = form ? form->GetScript() : nullptr;
  if (script && !script->IsInitialized()) SetPropA("DEFDATA", "table.csv");
  return TRUE;
}

int CFormInterface::UpdateFromFields() { return FALSE; }

int CFormInterface::UpdateRealTime(int) { return FALSE; }

void CFormInterface::CopyFrom(CFormInterface* other) {
  if (!other || other == this) return;
  if (other->m_pDataSet) {
    if (!m_pDataSet) m_pDataSet = new CDataSet;
    m_pDataSet->Copy(*other->m_pDataSet);
  }
  CopyProp(other);
  m_strCode = other->m_strCode;
}

CString CFormInterface::GetCode() { return m_strCode; }

CString CFormInterface::GetReqCode() {
  const int dot = m_strCodeVar.Find('.');
  return dot < 0 ? m_strCodeVar : m_strCodeVar.Left(dot);
}

void CFormInterface::SetDataSet(CDataSet* data) {
  if (data == m_pDataSet) return;
  delete m_pDataSet;
  m_pDataSet = data;
}

CString CFormInterface::GetPropDefData() { return m_strDefData; }
void CFormInterface::SetPropDefData(const CString& text) { m_strDefData = text; }
CString CFormInterface::GetPropLogData() { return m_strLogData; }
void CFormInterface::SetPropLogData(const CString& text) { m_strLogData = text; }
CString CFormInterface::GetPropTermType() { return CString::Formatted("%d", m_nTermType); }
void CFormInterface::SetPropTermType(const CString& text) { m_nTermType = vantrel::ToInt(text); }
CString CFormInterface::GetPropTick() { return CString::Formatted("%d", m_nTick); }
void CFormInterface::SetPropTick(const CString& text) { m_nTick = vantrel::ToInt(text); }
CString CFormInterface::GetPropPriceMultiplier() { return CString::Formatted("%f", m_dPriceMultiplier); }
void CFormInterface::SetPropPriceMultiplier(const CString& text) { m_dPriceMultiplier = std::strtod(text, nullptr); }
CString CFormInterface::GetPropPriceUnit() { return CString::Formatted("%f", m_dPriceUnit); }
void CFormInterface::SetPropPriceUnit(const CString& text) { m_dPriceUnit = std::strtod(text, nullptr); }
