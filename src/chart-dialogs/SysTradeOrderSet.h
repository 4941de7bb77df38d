// CSysTradeOrderSet: the "Order Info." box of the system trading dialog: the order settings that
// go with a strategy on the chart, shown read-only, and "Order Set...", which edits them in the
// form "SystemOrderSet.xml". The password never leaves the order record as text: the box shows
// it masked, and the form gets its place empty (an empty place in the answer keeps it).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CChartOrderInfo;
class CWnd;
class IApplication;

class CSysTradeOrderSet {
 public:
  // The display edits of the host dialog, and its "Order Set..." button.
  enum Control {
    kAccountEdit = 21163,
    kPasswordEdit,
    kVolumeEdit,
    kBuyPriceEdit,
    kSellPriceEdit,
    kPositionEdit,
    kOrderTimeEdit,
    kOrderTypeEdit,
    kApplyEdit,
    kOrderSetButton = 21386,
  };
  static constexpr const char* kFormDialogId = "Thessal.FormDialog.1";
  static constexpr const char* kFormFile = "SystemOrderSet.xml";

  // Names of the settings' values, translated; "" for a value without a name.
  static CString GetBuyTypeString(int type);
  static CString GetSellTypeString(int type);
  static CString GetOrderPosString(int position);
  static CString GetTimeTypeString(int time);
  static CString GetApplyString(int apply);
  // One mask character per character of the password.
  static CString MaskPassword(const CString& password);

  // The form's argument text "account,password,volume,buy,sell,position,time,apply", with the
  // password's place empty.
  static CString MakeArgs(const CChartOrderInfo& info);
  // Takes the form's answer in the same layout into `info`. The last six parts are the numbers
  // and the account the first, so commas in a password survive; an empty password keeps the one
  // held. FALSE, and nothing changed, for fewer than eight parts.
  static BOOL ParseReturnValue(const CString& answer, CChartOrderInfo& info);

  // Fills the display edits of `dialog` from the settings.
  static void OrderPropToDlg(const CChartOrderInfo& info, CWnd* dialog);
  // "Order Set...": runs the form modally; when it ends with OK its answer changes `info` and the
  // display. TRUE when the settings were taken.
  static BOOL OnModalOrderset(IApplication* application, CWnd* dialog, CChartOrderInfo& info);
};
