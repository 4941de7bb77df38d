#include "data/SeriesStore.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "data/ResultSeries.h"

namespace vantrel {

namespace {

constexpr std::size_t kMostArrays = 64;

// An array handed in, with as many elements as it had then: its storage holds at least that many.
struct Spare {
  CSeries array;
  INT_PTR size = 0;
};

class CSeriesStore {
 public:
  // Trades `series` for the smallest spare that holds `count` elements without wasting more than
  // as much again; false when there is none.
  bool Trade(CSeries& series, INT_PTR count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t best = m_spares.size();
    for (std::size_t i = 0; i < m_spares.size(); ++i) {
      const INT_PTR size = m_spares[i].size;
      if (size >= count && size / 2 <= count && (best == m_spares.size() || size < m_spares[best].size)) best = i;
    }
    if (best == m_spares.size()) return false;
    Spare& spare = m_spares[best];
    m_bytes -= Bytes(spare.size);
    std::swap(series, spare.array);
    // The series' own storage stays in the store when it is worth keeping, its room included.
    spare.array.TakeRoom();
    spare.size = spare.array.GetSize();
    if (spare.size >= kSeriesStoreMinimum) {
      m_bytes += Bytes(spare.size);
      Trim();
    } else {
      m_spares.erase(m_spares.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return true;
  }

  void Keep(CSeries& series) {
    series.TakeRoom();
    const INT_PTR size = series.GetSize();
    if (Bytes(size) > kSeriesStoreBytes) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_spares.push_back(Spare{std::move(series), size});
    m_bytes += Bytes(size);
    Trim();
  }

  INT_PTR Arrays() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<INT_PTR>(m_spares.size());
  }

  INT_PTR HeldBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
  }

 private:
  static INT_PTR Bytes(INT_PTR size) { return size * static_cast<INT_PTR>(sizeof(double)); }

  // Drops the oldest spares past the store's bounds (the lock is held).
  void Trim() {
    std::size_t drop = 0;
    while (drop < m_spares.size() && (m_bytes > kSeriesStoreBytes || m_spares.size() - drop > kMostArrays))
      m_bytes -= Bytes(m_spares[drop++].size);
    m_spares.erase(m_spares.begin(), m_spares.begin() + static_cast<std::ptrdiff_t>(drop));
  }

  std::mutex m_mutex;
  std::vector<Spare> m_spares;  // oldest first
  INT_PTR m_bytes = 0;
};

// Never destroyed: charts left at exit still hand their series in after static destruction.
CSeriesStore& Store() {
  static CSeriesStore* store = new CSeriesStore;
  return *store;
}

}  // namespace

void SizeForWrite(CSeries& series, INT_PTR count) {
  if (count <= 0) {
    series.RemoveAll();
    return;
  }
  if (series.GetSize() < count && count >= kSeriesStoreMinimum) Store().Trade(series, count);
  series.SetSize(count);
}

void ReleaseSeries(CSeries& series) {
  if (series.Storage() >= kSeriesStoreMinimum) Store().Keep(series);
  series.RemoveAll();
}

INT_PTR SeriesStoreArrays() { return Store().Arrays(); }
INT_PTR SeriesStoreBytes() { return Store().HeldBytes(); }

}  // namespace vantrel

INT_PTR CResultSeries::Show(const CSeries& source) {
  const INT_PTR before = m_pShown == &source ? m_nShownSize : -1;
  if (!m_pShown) vantrel::ReleaseSeries(m_own);
  m_pShown = &source;
  m_nShownSize = source.GetSize();
  return before;
}

CSeries& CResultSeries::Own() {
  if (m_pShown) {
    const CSeries& shown = *m_pShown;
    m_pShown = nullptr;
    vantrel::SizeForWrite(m_own, shown.GetSize());
    if (!shown.IsEmpty()) std::memcpy(m_own.GetData(), shown.GetData(), static_cast<std::size_t>(shown.GetSize()) * sizeof(double));
  }
  return m_own;
}

void CResultSeries::Release() {
  m_pShown = nullptr;
  vantrel::ReleaseSeries(m_own);
}
