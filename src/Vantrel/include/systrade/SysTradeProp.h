// CSysTradeProp: one trading strategy (a system): four Python condition texts, five named integer
// arguments, four stop-loss rules and a note, read from and written to its strategy file. Strategy
// files are code for the sheet's Python engine, so they are only ever named inside the strategy
// folder; LoadStrategy and SaveStrategy take a strategy name and refuse anything else.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"
#include "platform/xmlnode.h"

class CFile;

class CSysTradeProp {
 public:
  static constexpr int kArgCount = 5;
  // Stop-loss entries by index.
  enum StopLoss { kMinimumChange, kMaximumLoss, kProfitTarget, kProfitRisk, kStopLossCount };

  CSysTradeProp();
  CSysTradeProp(const CSysTradeProp&) = default;
  CSysTradeProp& operator=(const CSysTradeProp&) = default;
  virtual ~CSysTradeProp() = default;

  // The whole strategy file (byte-order mark, declaration, SYSTEM element); the Python texts are
  // stripped of surrounding white space first. FALSE when a write failed.
  BOOL WriteXML(CFile& file);
  // Fills the object from the SYSTEM element of a strategy file; what the element lacks stays
  // as it was. FALSE for a null node.
  BOOL ReadXML(const orvex::XmlNode& system);

  CString m_strName;
  // 1: a system strategy of the installation; 0: the user's own.
  int m_nKind = 1;
  CString m_strArgName[kArgCount];
  int m_nArgValue[kArgCount] = {};
  int m_nArgMin[kArgCount] = {};
  int m_nArgMax[kArgCount] = {};
  int m_nArgStep[kArgCount] = {};
  CString m_strPythonBuy;
  CString m_strPythonBuySett;
  CString m_strPythonSell;
  CString m_strPythonSellSett;
  CString m_strNote;
  int m_nStopLossUse[kStopLossCount] = {};
  double m_dStopLossValue[kStopLossCount] = {};
  int m_nStopLossValueType[kStopLossCount] = {};
  int m_nStopLossPeriod[kStopLossCount] = {};
};

namespace vantrel {

// The strategy folder: the user's chart folder + "/SystemTrading/Strategy".
CString StrategyDir();
// The file of the strategy `name` (name + ".xml" in the strategy folder); empty when the name is
// not one bare file name.
CString StrategyPath(const CString& name);
// Reads the strategy `name` into `prop` (its name included). A name outside the folder or a file
// that is missing, damaged or no strategy is refused with a message box; `prop` is then untouched.
BOOL LoadStrategy(const CString& name, CSysTradeProp& prop);
// Writes `prop` as the file of its name, through a temporary file so that a failed write leaves
// the old file as it was; a message box says why when it fails.
BOOL SaveStrategy(CSysTradeProp& prop);

}  // namespace vantrel
