// CSysTradeOrderProp: an order parameter record kept for the chart dialogs, which construct and
// copy it; nothing in the chart fills or reads it.
#pragma once

#include "platform/cstring.h"

class CSysTradeOrderProp {
 public:
  CSysTradeOrderProp() = default;
  CSysTradeOrderProp(const CSysTradeOrderProp&) = default;
  CSysTradeOrderProp& operator=(const CSysTradeOrderProp&) = default;
  virtual ~CSysTradeOrderProp() = default;

  CString m_strText1;
  CString m_strText2;
  int m_nValue[7] = {2, 10, 10, 0, 0, 0, 0};
};
