#include "SysTradeOrderSet.h"

#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "UtilFunc.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "platform/mfc.h"
#include "systrade/ChartOrderInfo.h"

namespace {

constexpr int kArgCount = 8;
constexpr int kNumberCount = 6;

CString NameOf(int value, std::initializer_list<const char*> names) {
  if (value < 0 || value >= static_cast<int>(names.size())) return CString();
  return CMemoryImpl::I18N(names.begin()[value]);
}

int Decimal(const CString& text) { return static_cast<int>(std::strtol(text.GetString(), nullptr, 10)); }

}  // namespace

CString CSysTradeOrderSet::GetBuyTypeString(int type) { return NameOf(type, {"Spot Price", "Best Bid", "Best Offer"}); }

CString CSysTradeOrderSet::GetSellTypeString(int type) { return GetBuyTypeString(type); }

CString CSysTradeOrderSet::GetOrderPosString(int position) {
  return NameOf(position, {"all position", "buy/exit", "sell/exit"});
}

CString CSysTradeOrderSet::GetTimeTypeString(int time) { return NameOf(time, {"On Time", "Next Candle"}); }

CString CSysTradeOrderSet::GetApplyString(int apply) { return NameOf(apply, {"Just Test", "Apply"}); }

CString CSysTradeOrderSet::MaskPassword(const CString& password) {
  CString mask;
  for (const char byte : password.view())
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) mask += '*';  // one per UTF-8 character
  return mask;
}

CString CSysTradeOrderSet::MakeArgs(const CChartOrderInfo& info) {
  return CString::Formatted("%s,%s,%d,%d,%d,%d,%d,%d", info.m_strAccount.GetString(), "", info.m_nVolume,
                            info.m_nBuyPriceType, info.m_nSellPriceType, info.m_nOrderPosition, info.m_nOrderTime,
                            info.m_nApply);
}

BOOL CSysTradeOrderSet::ParseReturnValue(const CString& answer, CChartOrderInfo& info) {
  CStringArray parts;
  const int count = CUtilFunc::GetArgs(answer, parts, ',');
  if (count < kArgCount) return FALSE;
  const int firstNumber = count - kNumberCount;
  CStringArray password;
  for (int i = 1; i < firstNumber; ++i) password.Add(parts[i]);
  info.m_strAccount = parts[0];
  const CString typed = CUtilFunc::JoinStr(password, ',');
  if (!typed.IsEmpty()) info.m_strPassword = typed;
  int* const numbers[kNumberCount] = {&info.m_nVolume,        &info.m_nBuyPriceType, &info.m_nSellPriceType,
                                      &info.m_nOrderPosition, &info.m_nOrderTime,    &info.m_nApply};
  for (int i = 0; i < kNumberCount; ++i) *numbers[i] = Decimal(parts[firstNumber + i]);
  return TRUE;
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
  if (!application) return FALSE;
  const CString path = CString::Formatted("%s/%s", CMemoryImpl::GetFormDir().GetString(), kFormFile);
  IComDialog* form = application->RunFormDialogFile(path, nullptr);
  if (!form) return FALSE;
  form->SetValueString("Args", MakeArgs(info));
  form->SetValueString("Title", "System Trading Order Config");
  BOOL taken = FALSE;
  if (form->DoModalDlg() != IDCANCEL) {
    CString answer;
    form->GetValueString("ReturnValue", answer);
    taken = ParseReturnValue(answer, info);
    OrderPropToDlg(info, dialog);
  }
  application->DestroyComDialog(kFormDialogId, form, 1);
  return taken;
}
