/*
 * Hands a chart's order settings to a form as comma-separated text and takes them back from the
 * form's answer. The parts are the account, the password and six numbers. Every number is checked
 * before the first member is written, so a refused answer changes nothing.
 */
#include "systrade/ChartOrderInfo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Memory/MemoryImpl.h"
#include "Quillon/Log.h"
#include "UtilFunc.h"
#include "api/Application.h"
#include "api/ComDialog.h"
#include "platform/mfc.h"

namespace {

constexpr int kArgCount = 8;
constexpr int kNumberCount = 6;

// The part's leading decimal number; false when it does not fit an int, which the record's
// fields are: a volume of 2147483648 must not become another number.
bool Decimal(const CString& text, int* value) {
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise refuse a
  // good number.
  errno = 0;
  const long long number = std::strtoll(text.GetString(), nullptr, 10);
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}

}  // namespace

CString CChartOrderInfo::MakeFormArgs() const {
  // The second part is the password's place and is sent empty.
  return CString::Formatted("%s,%s,%d,%d,%d,%d,%d,%d", m_strAccount.GetString(), "", m_nVolume, m_nBuyPriceType,
                            m_nSellPriceType, m_nOrderPosition, m_nOrderTime, m_nApply);
}

BOOL CChartOrderInfo::TakeFormAnswer(const CString& answer) {
  CStringArray parts;
  const int count = CUtilFunc::GetArgs(answer, parts, ',');
  if (count < kArgCount) return FALSE;
  // Numbers are counted from the end because a password may contain commas. In
  // "acc,a,b,1,2,3,4,5,6" there are nine parts, so the numbers start at 3 and parts 1 and 2 join
  // again to "a,b".
  const int firstNumber = count - kNumberCount;
  int values[kNumberCount] = {};
  for (int i = 0; i < kNumberCount; ++i) {
    if (Decimal(parts[firstNumber + i], &values[i])) continue;
    ORVEX_LOG(CLog::Warning, "Order settings refused: %s is not a number an order can hold", parts[firstNumber + i].c_str());
    return FALSE;
  }
  CStringArray password;
  for (int i = 1; i < firstNumber; ++i) password.Add(parts[i]);
  m_strAccount = parts[0];
  const CString typed = CUtilFunc::JoinStr(password, ',');
  // An empty password part keeps the one already held.
  if (!typed.IsEmpty()) m_strPassword = typed;
  int* const numbers[kNumberCount] = {&m_nVolume,        &m_nBuyPriceType, &m_nSellPriceType,
                                      &m_nOrderPosition, &m_nOrderTime,    &m_nApply};
  for (int i = 0; i < kNumberCount; ++i) *numbers[i] = values[i];
  return TRUE;
}

// Returns -1 when no form could be run, 0 when it was cancelled or its answer refused, and 1 when
// the settings were taken.
int CChartOrderInfo::RunOrderForm(IApplication* application, CWnd* parent, const char* title) {
  if (!application) return -1;
  const CString path = CString::Formatted("%s/%s", CMemoryImpl::GetFormDir().GetString(), kOrderForm);
  IComDialog* form = application->RunFormDialogFile(path, parent);
  if (!form) return -1;
  form->SetValueString("Args", MakeFormArgs());
  form->SetValueString("Title", title);
  int taken = 0;
  if (form->DoModalDlg() != IDCANCEL) {
    CString answer;
    form->GetValueString("ReturnValue", answer);
    taken = TakeFormAnswer(answer) ? 1 : 0;
  }
  // The form is destroyed only after its answer has been read, and on the cancelled path too.
  application->DestroyComDialog(kFormDialogId, form, 1);
  return taken;
}
