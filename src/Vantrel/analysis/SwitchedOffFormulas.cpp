#include "analysis/SwitchedOffFormulas.h"

#include "ScriptBudget.h"

namespace vantrel {

namespace {

// Switched-off statements kept per chart; each cost a slice of time, so the bound is rarely met.
constexpr std::size_t kMaxSwitchedOff = 256;

// The load under way, or 0 when none is.
unsigned long long LoadUnderWay() {
  return CScriptBudget::InPass() && !CScriptBudget::InUpdate() ? CScriptBudget::PassNumber() : 0;
}

}  // namespace

bool CSwitchedOffFormulas::IsSwitchedOff(const std::string& statement, bool& told) {
  told = false;
  const auto found = m_statements.find(statement);
  if (found == m_statements.end()) return false;
  const unsigned long long load = LoadUnderWay();
  told = load && found->second != load;
  if (told) found->second = load;
  return true;
}

void CSwitchedOffFormulas::SwitchOff(const std::string& statement) {
  if (m_statements.size() >= kMaxSwitchedOff && !m_statements.count(statement)) m_statements.erase(m_statements.begin());
  m_statements[statement] = LoadUnderWay();
}

}  // namespace vantrel
