// The time a chart's formulas may take together. Chart files are exchanged between users, so their
// formulas are input: however many graphs a chart has, its formulas take at most one budget for a
// load (prices of a code, a template, a file) and a smaller one for an update (a push), across
// every graph of every sheet. A formula that its time stops, its own script time limit or what the
// chart's budget left it, is switched off for that chart: it is not run again at the next push or
// load, its lines are emptied, and the chart's screen says which graph and why.
#pragma once

#include <chrono>
#include <set>
#include <string>

#include "platform/cstring.h"

class CShChart;

namespace vantrel {

class CFormulaBudget {
 public:
  enum Kind { Load, Update };

  // One pass over the chart's formulas; a pass opened while one is open belongs to that one.
  class CPass {
   public:
    CPass(CShChart* chart, Kind kind);
    ~CPass();
    CPass(const CPass&) = delete;
    CPass& operator=(const CPass&) = delete;

   private:
    CFormulaBudget* m_budget;
  };

  // The time the next formula of the open pass may take, in milliseconds; negative when it has
  // only the script time limit (no pass is open, or the limit is off).
  long NextSliceMs() const;
  // A formula of the open pass ran for `elapsed`.
  void Spend(std::chrono::steady_clock::duration elapsed);

  // Whether the statement is switched off on this chart. The first time in a load, a switched-off
  // graph is named again (`told` true): whoever loads a chart learns why a graph stays empty.
  bool IsSwitchedOff(const std::string& statement, bool& told);
  // Switches the statement off; the text says why, naming the time it ran past when it was given
  // `sliceMs` (NextSliceMs).
  CString SwitchOff(const std::string& statement, long sliceMs);

 private:
  int m_depth = 0;
  Kind m_kind = Load;
  long m_budgetMs = 0;
  std::chrono::steady_clock::duration m_spent{};
  std::set<std::string> m_switchedOff;
  std::set<std::string> m_toldInLoad;
};

}  // namespace vantrel
