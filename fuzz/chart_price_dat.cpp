// The chart's DAT price reader: any bytes are either refused with a reason before anything is
// allocated, leaving the data set as it was, or read into seven series of the header's row count.
#include "FuzzSupport.h"
#include "data/DataSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDataSet set;
  set.m_arrClose.Add(42);
  CString error;
  if (!vantrel::ParsePriceDAT(data, size, set, error)) {
    if (error.IsEmpty()) fuzz::Finding("a refusal without a reason");
    if (set.m_arrClose.GetSize() != 1 || set.m_arrClose[0] != 42) fuzz::Finding("a refused file changed the data");
    return 0;
  }
  const INT_PTR n = set.m_arrDate.GetSize();
  if (size < 8 || static_cast<std::size_t>(n) * 4 > size) fuzz::Finding("more bars than the file could hold");
  for (const CSeries* s : {&set.m_arrOpen, &set.m_arrHigh, &set.m_arrLow, &set.m_arrClose,
                                          &set.m_arrVolume, &set.m_arrMoney})
    if (s->GetSize() != n) fuzz::Finding("series of different lengths");
  if (!set.m_arrTime.IsEmpty()) fuzz::Finding("a DAT file has no times");
  return 0;
}
