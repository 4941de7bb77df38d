#include "analysis/FormulaBudget.h"

#include <algorithm>

#include "Memory/MemoryImpl.h"
#include "ShChart.h"

namespace vantrel {

namespace {

// An update takes a twentieth of what a load may take: pushes come several times a second, and a
// push the screen takes longer than its channel waits is lost.
constexpr long kUpdateParts = 20;
// Once the budget is spent, every formula still has a slice: a cheap one after a costly one is
// drawn, and only what needs more is switched off. The slice is small beside the budget, so that
// a chart of many costly graphs still loads in little more than the budget itself.
constexpr long kLeastSliceParts = 100;
constexpr long kLeastSliceMs = 100;
// Switched-off statements kept per chart; each cost a slice of time, so the bound is rarely met.
constexpr std::size_t kMaxSwitchedOff = 256;

long Milliseconds(std::chrono::steady_clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace

CFormulaBudget::CPass::CPass(CShChart* chart, Kind kind) : m_budget(chart ? &chart->GetFormulaBudget() : nullptr) {
  if (!m_budget || m_budget->m_depth++ > 0) return;
  const long limit = CMemoryImpl::GetScriptTimeLimitMs();
  m_budget->m_kind = kind;
  m_budget->m_budgetMs = kind == Load ? limit : std::max(1L, limit / kUpdateParts);
  if (limit <= 0) m_budget->m_budgetMs = 0;
  m_budget->m_spent = {};
  if (kind == Load) m_budget->m_toldInLoad.clear();
}

CFormulaBudget::CPass::~CPass() {
  if (m_budget) --m_budget->m_depth;
}

long CFormulaBudget::NextSliceMs() const {
  if (!m_depth || m_budgetMs <= 0) return -1;
  const long least = std::max(kLeastSliceMs, m_budgetMs / kLeastSliceParts);
  return std::max(m_budgetMs - Milliseconds(m_spent), least);
}

void CFormulaBudget::Spend(std::chrono::steady_clock::duration elapsed) {
  if (m_depth) m_spent += elapsed;
}

bool CFormulaBudget::IsSwitchedOff(const std::string& statement, bool& told) {
  told = false;
  if (!m_switchedOff.count(statement)) return false;
  told = m_depth && m_kind == Load && m_toldInLoad.insert(statement).second;
  return true;
}

CString CFormulaBudget::SwitchOff(const std::string& statement, long sliceMs) {
  if (m_switchedOff.size() >= kMaxSwitchedOff) m_switchedOff.erase(m_switchedOff.begin());
  m_switchedOff.insert(statement);
  if (m_depth && m_kind == Load) m_toldInLoad.insert(statement);
  const long limit = CMemoryImpl::GetScriptTimeLimitMs();
  if (sliceMs < 0 || (limit > 0 && sliceMs >= limit))
    return CString::Formatted("its formula ran past the script time limit of %g s", limit / 1000.0);
  return CString::Formatted("its formula ran past what was left of the %g s the chart's formulas may take together for %s",
                            m_budgetMs / 1000.0, m_kind == Load ? "a load" : "a price update");
}

}  // namespace vantrel
