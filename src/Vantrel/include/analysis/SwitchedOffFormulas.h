// The formulas a chart has switched off. Chart files are exchanged between users, so their
// formulas are input: they run on the time budget that the scripts of all screens share
// (ScriptBudget.h), and a formula whose time ran out is switched off for that chart: it is not
// run again at the next push or load, its lines are emptied, and the chart's screen says which
// graph and why, and again once at each later load.
#pragma once

#include <map>
#include <string>

namespace vantrel {

class CSwitchedOffFormulas {
 public:
  // Whether the statement is switched off on this chart. The first time in a load, a switched-off
  // graph is named again (`told` true): whoever loads a chart learns why a graph stays empty.
  bool IsSwitchedOff(const std::string& statement, bool& told);
  void SwitchOff(const std::string& statement);

 private:
  // Each statement with the number of the last load pass that named it (ScriptBudget.h).
  std::map<std::string, unsigned long long> m_statements;
};

}  // namespace vantrel
