// CChartOrderInfo: the order parameters (account, volume, price kinds, which signals trade and
// when) that the system-trading graph and the order lines hand to the form's script with
// "OnBuySignal" and "OnSellSignal".
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CWnd;
class IApplication;

class CChartOrderInfo {
 public:
  // The order form the user edits the parameters in, and the dialog that runs it.
  static constexpr const char* kOrderForm = "SystemOrderSet.xml";
  static constexpr const char* kFormDialogId = "Thessal.FormDialog.1";

  enum PriceType { kSpotPrice, kBestBid, kBestOffer };
  enum OrderPosition { kAllPosition, kBuyExit, kSellExit };
  enum OrderTime { kOnTime, kNextCandle };

  CChartOrderInfo() = default;
  CChartOrderInfo(const CChartOrderInfo&) = default;
  CChartOrderInfo& operator=(const CChartOrderInfo&) = default;
  virtual ~CChartOrderInfo() = default;

  CString GetAccountText() const { return m_strAccount; }
  CString GetAccount() const { return m_strAccount; }

  // The order form's argument text "account,password,volume,buy,sell,position,time,apply", with
  // the password's place empty: the password never leaves the record as text.
  CString MakeFormArgs() const;
  // Takes the form's answer in the same layout. The last six parts are the numbers and the
  // account the first, so commas in a password survive; an empty password keeps the one held.
  // FALSE, and nothing changed, for fewer than eight parts.
  BOOL TakeFormAnswer(const CString& answer);
  // The order form in the application's form dialog, captioned `title`: 1 when the user's
  // answer was taken, 0 when the form was cancelled or answered nothing usable, -1 when it could
  // not be opened.
  int RunOrderForm(IApplication* application, CWnd* parent, const char* title);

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
