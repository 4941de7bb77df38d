#include "ProgramWatch.h"

namespace brevant {

ProgramWatch::Step ProgramWatch::OnTick(bool designerFound, bool browserFound) {
  if (designerFound || browserFound) {
    m_seen = true;
    return Step::kNone;
  }
  if (!m_seen) return Step::kNone;
  m_misses = 0;
  return Step::kRecheck;
}

ProgramWatch::Step ProgramWatch::Recheck(bool browserFound) {
  if (m_misses >= kRechecks) return Step::kClose;
  if (browserFound) return Step::kResume;
  ++m_misses;
  return Step::kWait;
}

}  // namespace brevant
