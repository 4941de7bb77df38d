// CChartOrderInfo: the order parameters (account, volume, price kinds, which signals trade and
// when) that the system-trading graph and the order lines hand to the form's script with
// "OnBuySignal" and "OnSellSignal".
#pragma once

#include "platform/cstring.h"

class CChartOrderInfo {
 public:
  enum PriceType { kSpotPrice, kBestBid, kBestOffer };
  enum OrderPosition { kAllPosition, kBuyExit, kSellExit };
  enum OrderTime { kOnTime, kNextCandle };

  CChartOrderInfo() = default;
  CChartOrderInfo(const CChartOrderInfo&) = default;
  CChartOrderInfo& operator=(const CChartOrderInfo&) = default;
  virtual ~CChartOrderInfo() = default;

  CString GetAccountText() const { return m_strAccount; }
  CString GetAccount() const { return m_strAccount; }

  CString m_strAccount;
  CString m_strCode;
  CString m_strPassword;
  int m_nVolume = 0;
  int m_nBuyPriceType = kSpotPrice;
  int m_nSellPriceType = kSpotPrice;
  int m_nOrderPosition = kAllPosition;
  int m_nOrderTime = kOnTime;
  CString m_strOrderType = "IOK";
  int m_nApply = 0;
};
