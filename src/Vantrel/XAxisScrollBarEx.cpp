#include "XAxisScrollBarEx.h"

#include "ChartMath.h"

CXAxisScrollBarEx::CXAxisScrollBarEx() {
  m_nObjType = SHOBJ_XAXIS_SCROLLBAREX;
  SetName("SCROLLBAREX");
  InitProperty();
}

CXAxisScrollBarEx::~CXAxisScrollBarEx() = default;

int CXAxisScrollBarEx::ReadDataHook(orvex::XmlNode node) {
  if (node.GetNodeType() == orvex::XML_NODE_ELEMENT && node.GetNodeName().CompareNoCase("XAXISIDX") == 0) {
    const CString text = node.GetText();
    SetPropXAxisIdx(text);
    ModifyProperty(PROP_INT, "XAXISIDX", CString::Formatted("%d", vantrel::ToInt(text)));
    CalcRect();
    return 0;
  }
  if (!CShObject::ReadDataHook(node)) return 0;
  CalcRect();
  return 1;
}
