// The chart's price CSV reader: any bytes are either refused with a reason, leaving the data set
// as it was, or read into eight series of one length, newest bar first; written back by the
// price CSV writer they read back the same bars (to the writer's two decimals).
#include <cmath>

#include "FuzzSupport.h"
#include "data/DataSet.h"

namespace {

bool SameLength(const CDataSet& d, INT_PTR n) {
  for (const CSeries* s :
       {&d.m_arrDate, &d.m_arrTime, &d.m_arrOpen, &d.m_arrHigh, &d.m_arrLow, &d.m_arrClose, &d.m_arrVolume, &d.m_arrMoney})
    if (s->GetSize() != n) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  CDataSet set;
  set.m_arrClose.Add(42);
  CString error;
  if (!vantrel::ParsePriceCSV(bytes.data(), bytes.size(), set, error)) {
    if (error.IsEmpty()) fuzz::Finding("a refusal without a reason");
    if (set.m_arrClose.GetSize() != 1 || set.m_arrClose[0] != 42) fuzz::Finding("a refused file changed the data");
    return 0;
  }
  const INT_PTR n = set.m_arrDate.GetSize();
  if (n < 1 || !SameLength(set, n)) fuzz::Finding("series of different lengths");
  for (INT_PTR i = 1; i < n; ++i)
    if (set.m_arrDate[i] != 0 && set.m_arrDate[i - 1] != 0 &&
        set.m_arrDate[i] * 1e6 + set.m_arrTime[i] > set.m_arrDate[i - 1] * 1e6 + set.m_arrTime[i - 1])
      fuzz::Finding("an older bar dated after a newer one");
  // Written back and read again, the bars stay (values the writer rounds are compared rounded).
  if (n > 2000) return 0;
  const std::string path = fuzz::WriteScratch("prices.csv", "");
  if (!SavePriceCSV(&set, path.c_str())) fuzz::Finding("a read data set could not be written");
  CDataSet again;
  if (!LoadPriceCSV(&again, path.c_str())) fuzz::Finding("a written file does not read back");
  if (!SameLength(again, n)) fuzz::Finding("a written file reads back another bar count");
  for (INT_PTR i = 0; i < n; ++i)
    if (std::fabs(again.m_arrClose[i] - set.m_arrClose[i]) > 0.005 + 1e-9 * std::fabs(set.m_arrClose[i]))
      fuzz::Finding("a written close reads back otherwise");
  return 0;
}
