// The chart towards its data: binding the request items to fields of the form's data sources,
// following those sources, forwarding their updates and real-time pushes to the sheets, the
// script events the chart's objects raise, the Y-axis groups of indicators, and the private
// messages of graphs and tools.
#include "ChartMessages.h"
#include "Feedwell.h"
#include "Field.h"
#include "Memory/MemoryImpl.h"
#include "ShChart.h"
#include "Sheet.h"
#include "SubFrame.h"
#include "XMLParser.h"
#include "data/FormInterface.h"
#include "graphs/GraphBase.h"
#include "platform/path.h"

#include <cstdio>

namespace {

const CFormInterface::Binding kPriceBindings[] = {CFormInterface::CODE, CFormInterface::DATE,  CFormInterface::TIME,
                                                  CFormInterface::OPEN, CFormInterface::HIGH,  CFormInterface::LOW,
                                                  CFormInterface::CLOSE, CFormInterface::VOL,  CFormInterface::MONEY};
const char* const kItemNames[] = {"CODEVAR", "DATEVAR", "TIMEVAR", "OPENVAR", "HIGHVAR",
                                  "LOWVAR",  "CLOSEVAR", "VOLVAR",  "MONEYVAR"};

}  // namespace

void CShChart::FindBindables() {
  for (INT_PTR i = 0; i < m_arrBindKeys.GetSize(); ++i) AddBindable(m_arrBindKeys[i], 0);
  CCtrlBindableBase::FindBindables();
  FollowRequestSources();
}

int CShChart::SetBind(const char* item, IField* field) {
  AddBindable(item, 0);
  ReDraw();
  CCtrlBindableBase::SetBind(item, field);
  if (field && item) SetPropA(ItemPath(item), field->GetFieldFullName());
  return 1;
}

// A bindable item counts its sheet and request by list position, while a bracket in a property
// path names an index: a sheet whose index is not its position (one added after another was
// deleted) is reached by position, in parentheses.
CString CShChart::ItemPath(const CString& item) {
  int sheet = -1, request = -1, used = 0;
  if (std::sscanf(item, "SHEET[%d].REQUEST[%d].%n", &sheet, &request, &used) != 2 || used <= 0) return item;
  return CString::Formatted("SHEET(%d).REQUEST(%d).", sheet, request) + item.Mid(used);
}

// A field dropped on the chart in the form designer binds to one request variable of the sheet
// under the point: the nine of each of its requests, sheet and request by list position.
CString CShChart::FindBindablesByPoint(CPoint& point) {
  CPoint at = point;
  if (m_hCtrlWnd && m_hWnd && m_hCtrlWnd != m_hWnd) ::MapWindowPoints(m_hCtrlWnd, m_hWnd, &at, 1);
  const int i = GetSheetIdx(at);
  if (i < 0) return CString();
  CString items;
  for (int j = 0; j < GetSheet(i)->GetFormInterfaceCnt(); ++j)
    for (const char* name : kItemNames) {
      if (!items.IsEmpty()) items += ",";
      items += CString::Formatted("SHEET[%d].REQUEST[%d].%s", i, j, name);
    }
  return items;
}

void CShChart::FollowRequestSources() {
  for (int i = 0; i < GetSheetCnt(); ++i) {
    CSheet* sheet = GetSheet(i);
    for (int j = 0; j < sheet->GetFormInterfaceCnt(); ++j) {
      CFormInterface* request = sheet->GetFormInterface(j);
      for (int b = 0; b < static_cast<int>(std::size(kPriceBindings)); ++b) {
        IField* field = request->GetField(kPriceBindings[b]);
        if (!field) continue;
        const CString item = CString::Formatted("SHEET[%d].REQUEST[%d].", i, j) + kItemNames[b];
        if (GetBind(item) == field) continue;
        AddBindable(item, 0);
        CCtrlBindableBase::SetBind(item, field);
      }
    }
  }
}

int CShChart::DeleteBind(IFeedwell* source) {
  for (int i = 0; i < GetSheetCnt(); ++i)
    for (int j = 0; j < GetSheet(i)->GetFormInterfaceCnt(); ++j) GetSheet(i)->GetFormInterface(j)->ReleaseSource(source);
  return CCtrlBindableBase::DeleteBind(source);
}

void CShChart::CallEvent(const CString& name, const CString& argument) {
  if (!m_hWnd) return;
  CString value = argument;
  EventCall(name, nullptr, "s", &value);
}

void CShChart::ReadYAxisGrp() {
  m_mapYAxisGrp.RemoveAll();
  CXMLParser parser;
  if (!parser.Open(orvex::path::Join(CMemoryImpl::GetI18NDir(), "ChartYAxisGrp.xml"), 1)) return;
  const orvex::XmlNode root = parser.GetRoot();
  if (root.GetNodeName().CompareNoCase("YAXISGRP") != 0) return;
  for (orvex::XmlNode group = root.GetFirstChild(); !group.IsNull(); group = group.GetNextSibling()) {
    if (group.GetNodeType() != orvex::XML_NODE_ELEMENT || group.GetNodeName().CompareNoCase("GROUP") != 0) continue;
    CString id = "0";
    for (const orvex::XmlNode& attr : group.GetAttributes())
      if (attr.GetNodeName().CompareNoCase("ID") == 0) id = attr.GetNodeValue();
    for (orvex::XmlNode item = group.GetFirstChild(); !item.IsNull(); item = item.GetNextSibling())
      if (item.GetNodeType() == orvex::XML_NODE_ELEMENT && item.GetNodeName().CompareNoCase("ITEM") == 0)
        m_mapYAxisGrp.SetAt(item.GetText(), id);
  }
}

CString CShChart::GetYAxisGrp(const CString& name) {
  CString id;
  if (!m_mapYAxisGrp.Lookup(name, id)) m_mapYAxisGrp.SetAt(name, CString());
  return id;
}
