/*
 * Order settings are turned into display texts for a host dialog, and the order form is run to
 * change them. OnModalOrderset lets the CChartOrderInfo run the form and then refreshes the edits
 * through OrderPropToDlg, which uses the name functions and MaskPassword. The class holds no
 * state; the settings belong to the caller.
 */
#include "SysTradeOrderSet.h"

#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "UtilFunc.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "platform/mfc.h"
#include "systrade/ChartOrderInfo.h"

namespace {

// The value is the index into the names: for a buy price type 2 gives "Best Offer", while -1 or 3
// gives an empty string.
CString NameOf(int value, std::initializer_list<const char*> names) {
  if (value < 0 || value >= static_cast<int>(names.size())) return CString();
  return CMemoryImpl::I18N(names.begin()[value]);
}

}  // namespace

CString CSysTradeOrderSet::GetBuyTypeString(int type) { return NameOf(type, {"Spot Price", "Best Bid", "Best Offer"}); }

CString CSysTradeOrderSet::GetSellTypeString(int type) { return GetBuyTypeString(type); }

CString CSysTradeOrderSet::GetOrderPosString(int position) {
  return NameOf(position, {"all position", "buy/exit", "sell/exit"});
}

CString CSysTradeOrderSet::GetTimeTypeString(int time) { return NameOf(time, {"On Time", "Next Candle"}); }

CString CSysTradeOrderSet::GetApplyString(int apply) { return NameOf(apply, {"Just Test", "Apply"}); }

// Continuation bytes, of the form 10xxxxxx, are not counted: a character stored as C3 A9 gives one
// asterisk, not two.
CString CSysTradeOrderSet::MaskPassword(const CString& password) {
  CString mask;
  for (const char byte : password.view())
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) mask += '*';  // one per UTF-8 character
  return mask;
}

CString CSysTradeOrderSet::MakeArgs(const CChartOrderInfo& info) { return info.MakeFormArgs(); }

BOOL CSysTradeOrderSet::ParseReturnValue(const CString& answer, CChartOrderInfo& info) {
  return info.TakeFormAnswer(answer);
}

void CSysTradeOrderSet::OrderPropToDlg(const CChartOrderInfo& info, CWnd* dialog) {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  const struct {
    int id;
    CString text;
  } shown[] = {
      {kAccountEdit, info.GetAccountText()},
      {kPasswordEdit, MaskPassword(info.m_strPassword)},
      {kVolumeEdit, CString::Formatted("%d", info.m_nVolume)},
      {kBuyPriceEdit, GetBuyTypeString(info.m_nBuyPriceType)},
      {kSellPriceEdit, GetSellTypeString(info.m_nSellPriceType)},
      {kPositionEdit, GetOrderPosString(info.m_nOrderPosition)},
      {kOrderTimeEdit, GetTimeTypeString(info.m_nOrderTime)},
      {kOrderTypeEdit, info.m_strOrderType},
      {kApplyEdit, GetApplyString(info.m_nApply)},
  };
  for (const auto& item : shown) dialog->SetDlgItemText(item.id, item.text);
}

BOOL CSysTradeOrderSet::OnModalOrderset(IApplication* application, CWnd* dialog, CChartOrderInfo& info) {
  const int taken = info.RunOrderForm(application, nullptr, "System Trading Order Config");
  // A negative result leaves the display alone, zero refreshes it but still returns FALSE, and
  // only a positive one reports that settings were taken.
  if (taken >= 0) OrderPropToDlg(info, dialog);
  return taken > 0;
}
